// The Prepayment Summary calculation, field texts to ordered writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/i18n.h"
#include "loan/amortization.h"
#include "screen_cases.h"
#include "screens/prepayment.h"
#include "screens/presumm/presumm.h"
#include "screens/pretarg/pretarg.h"

namespace qm::presumm {
namespace {

// Expected writes for the default loan with nothing overridden, in the order the screen writes
// them. NmthPay is MthPay plus the default prepayment: 768.91 + 50 = 818.91. TimeSaved is 360 -
// 284 = 76 months. Several rows below are built from this list with with().
const std::vector<Write> kDefaults = {
    {"MthPay", "$768.91"},    {"NmthPay", "$818.91"}, {"IntNoPay", "$176,808.85"}, {"IntWthPay", "$132,300.86"},
    {"IntSaved", "$44,508.00"}, {"TimeSaved", "76"},  {"NewTerm", "284"},          {"NewCcyy", "2019"},
    {"NewMm", "January,"},    {"RateRet", "8.370"},
};

// With nothing prepaid, both payments and both interest totals match and nothing is saved. The
// loan runs its full 360 months, so it ends in May 2025: June 1995 plus 359 months.
const std::vector<Write> kNoPrepayment = {
    {"MthPay", "$768.91"}, {"NmthPay", "$768.91"}, {"IntNoPay", "$176,808.85"}, {"IntWthPay", "$176,808.85"},
    {"IntSaved", "$0.00"}, {"TimeSaved", "0"},     {"NewTerm", "360"},          {"NewCcyy", "2025"},
    {"NewMm", "May,"},     {"RateRet", "0.000"},
};

// Takes the list by value and rewrites the text of every write whose label equals label, so calls
// nest and kDefaults stays untouched. A label that is not in the list leaves the copy as it was.
std::vector<Write> with(std::vector<Write> writes, const char* label, const char* text)
{
    // Changes every matching entry, not only the first.
    for (auto& w : writes)
        if (w.label == label)
            w.text = text;
    return writes;
}

// The final event shared by the rows whose field texts fail to convert.
const FinalEvent kInput = FinalEvent::warning(kInputError);

// Loan of 100000 at 8.5 percent over 30 years from June 1995 unless overridden;
// figures worked out from the amortization rules with US settings.
const ScreenCase kCases[] = {
    {"defaults", {}, kDefaults, std::nullopt},
    {"December of the year before", {{"LnStMm", "5"}},
     with(with(kDefaults, "NewCcyy", "2018"), "NewMm", "December,"), std::nullopt},
    {"no prepayment", {{"PreAmt", "0"}}, kNoPrepayment, std::nullopt},
    {"prepayment from the last month is never used", {{"PreNbr", "360"}},
     with(kNoPrepayment, "NmthPay", "$818.91"), std::nullopt},
    {"prepayment eating the principal never pays off", {{"PreAmt", "-700"}},
     {{"MthPay", "$768.91"}, {"NmthPay", "$68.91"}, {"IntNoPay", "$176,808.85"}},
     FinalEvent::warning(kNeverPaidOff)},
    {"tiny principal each month runs into the month cap", {{"AnnRte", "1e-10"}, {"Trm", "50"}, {"PreAmt", "-166.6666"}},
     {{"MthPay", "$166.67"}, {"NmthPay", "$0.00"}, {"IntNoPay", "$0.00"}}, FinalEvent::warning(kNeverPaidOff)},
    {"denormal loan: even the run without prepayment never ends", {{"LnBal", "66e-4951"}, {"PreAmt", "0"}},
     {{"MthPay", "$0.00"}, {"NmthPay", "$0.00"}}, FinalEvent::warning(kLoanTooSmall)},
    {"rate so small that 1 + i is 1", {{"AnnRte", "1e-17"}}, {}, FinalEvent::arithmetic(FaultKind::DivisionByZero)},

    // Rows whose end month or rate-of-return outcome hangs on one comparison or
    // one rounding; figures from tests/screen_reference.py.
    {"the regular payment covering the balance exactly ends the loan in month 360",
     {{"PreNbr", "359"}, {"PreAmt", "-5.40816268967192298467"}},
     {{"MthPay", "$768.91"}, {"NmthPay", "$763.51"}, {"IntNoPay", "$176,808.85"}, {"IntWthPay", "$176,808.89"},
      {"IntSaved", "($0.04)"}, {"TimeSaved", "0"}, {"NewTerm", "360"}, {"NewCcyy", "2025"}, {"NewMm", "May,"},
      {"RateRet", "-0.010"}},
     std::nullopt},
    {"principal as (payment - interest) + prepayment leaves a last month",
     {{"PreNbr", "17"}, {"PreAmt", "98909.6594921885804084"}},
     {{"MthPay", "$768.91"}, {"NmthPay", "$99,678.57"}, {"IntNoPay", "$176,808.85"}, {"IntWthPay", "$11,981.19"},
      {"IntSaved", "$164,827.67"}, {"TimeSaved", "342"}, {"NewTerm", "18"}, {"NewCcyy", "1996"},
      {"NewMm", "November,"}, {"RateRet", "Return would be negative"}},
     std::nullopt},
    {"every field its own value",
     {{"LnBal", "150000.5"}, {"AnnRte", "6.25"}, {"Trm", "25"}, {"LnStMm", "3"}, {"LnStCcyy", "2001"},
      {"PreAmt", "75.25"}, {"PreNbr", "13"}},
     {{"MthPay", "$989.51"}, {"NmthPay", "$1,064.76"}, {"IntNoPay", "$146,851.71"}, {"IntWthPay", "$123,636.52"},
      {"IntSaved", "$23,215.19"}, {"TimeSaved", "42"}, {"NewTerm", "258"}, {"NewCcyy", "2022"},
      {"NewMm", "August,"}, {"RateRet", "2.140"}},
     std::nullopt},

    {"prepayment number checked before the amount", {{"PreAmt", "200000"}, {"PreNbr", "0"}}, {},
     warning("Prepayment start number must be greater than 0")},
    {"prepayment number beyond the term checked before the amount", {{"PreAmt", "200000"}, {"PreNbr", "361"}}, {},
     warning("Prepayment start number exceeds Term (in months)")},
    {"huge term does not wrap", {{"Trm", "1073741824"}}, {}, warning("Term limit is 50 years")},
    {"prepayment above the loan", {{"PreAmt", "100000.01"}}, {}, warning("Prepayment amount exceeds Loan amount")},
    {"decimal term", {{"Trm", "1.5"}}, {}, kInput},
    {"letters in the loan", {{"LnBal", "abc"}}, {}, kInput},
    {"conversion before checks", {{"LnBal", "0"}, {"PreNbr", "1.5"}}, {}, kInput},
    {"year longer than its field", {{"LnStCcyy", "01995"}}, {}, kInput},
};

// Each row gives a name, overrides on the default field texts, the expected writes and the final
// event, or nullopt for none. For example, LnStMm 5 starts the loan one month earlier, so the
// January 2019 end of kDefaults becomes December 2018.
TEST(PrepaySummaryCalculation, WritesAndMessages)
{
    expectCases(kScreen, kCases);
}

// Cases where only some texts are known independently (from the worked
// figures of the prepayment rules); every label must still be written once,
// in order, with no message.
struct PartialCase {
    // Shown by SCOPED_TRACE, so a failure names its row.
    const char* name;
    // Overrides applied on top of kFields' default texts.
    Overrides in;
    // Writes that must appear somewhere in the output, matched on label and text together.
    std::vector<Write> known;
};

// For example, 20000 a month on top of 768.91 pays off 100000 in five months: four payments make
// about 83,076 and five about 103,845. Paying the whole loan at once leaves one month's interest,
// 100000 x 8.5% / 12 = 708.33, and ends in June 1995, the start month.
const PartialCase kPartialCases[] = {
    {"one-year loan saves less than its prepayments", {{"Trm", "1"}},
     {{"IntSaved", "$23.94"}, {"NewTerm", "12"}, {"RateRet", "Return would be negative"}}},
    {"five prepayments of 20000", {{"PreAmt", "20000"}}, {{"NewTerm", "5"}, {"RateRet", "338.480"}}},
    {"two prepayments of 50000", {{"PreAmt", "50000"}}, {{"NewTerm", "2"}, {"RateRet", "1817.920"}}},
    {"one prepayment of the whole loan", {{"PreAmt", "100000"}},
     {{"IntWthPay", "$708.33"}, {"TimeSaved", "359"}, {"NewTerm", "1"}, {"NewCcyy", "1995"}, {"NewMm", "June,"},
      {"RateRet", "Return over 100,000 percent"}}},
    {"small negative prepayment lengthens the loan", {{"PreAmt", "-10"}},
     {{"NmthPay", "$758.91"}, {"IntNoPay", "$176,808.85"}, {"RateRet", "Return would be negative"}}},
    {"rate 50 passes", {{"AnnRte", "50"}, {"PreAmt", "0"}}, {{"NewTerm", "360"}, {"RateRet", "0.000"}}},
};

// The calculation is called directly, not through expectCases, so only the known texts are
// checked. The label order and the absence of a message are still checked in full.
TEST(PrepaySummaryCalculation, KnownFiguresOfFullCalculations)
{
    for (const auto& c : kPartialCases) {
        SCOPED_TRACE(c.name);
        // Every row uses US regional settings, which fix the "$" and "," formats of the expected
        // texts.
        const Outcome got = PrepaySummaryCalculation(textsWith(kFields, c.in), RegionalSettings::unitedStates());
        EXPECT_FALSE(got.message);
        // ASSERT returns from the whole test on failure, so the rows after the failing one are not
        // run. The check also keeps the index loop below within kResultLabels.
        ASSERT_EQ(got.writes.size(), std::size(kResultLabels));
        for (std::size_t i = 0; i < got.writes.size(); ++i)
            EXPECT_EQ(got.writes[i].label, kResultLabels[i]);
        // std::find relies on Write's equality, so a label carrying a different text counts as
        // missing.
        for (const Write& k : c.known)
            EXPECT_NE(std::find(got.writes.begin(), got.writes.end(), k), got.writes.end())
                << k.label << " should read " << k.text;
    }
}

TEST(PrepaySummaryCalculation, NegativePrepaymentSavesNegativeTime)
{
    // A prepayment of -10 lowers each payment, so the loan takes longer than its term.
    const Outcome got = PrepaySummaryCalculation(textsWith(kFields, {{"PreAmt", "-10"}}), RegionalSettings::unitedStates());
    ASSERT_EQ(got.writes.size(), std::size(kResultLabels));
    // Index 4 is IntSaved in the label order. A negative amount is written in parentheses, as in
    // "($0.04)" above.
    EXPECT_EQ(got.writes[4].text.front(), '(');  // IntSaved below zero
    EXPECT_EQ(got.writes[5].text.front(), '-');  // TimeSaved below zero
    // NewTerm goes past the 360-month term.
    EXPECT_GT(std::stoi(got.writes[6].text), 360);
}

// What the results' help says of the rate of return, held against the
// calculation: it is above the loan's 8.5 percent exactly when the interest
// the loan would still have charged after the new last payment is more than
// the extra payments added up (100 a month gives 9.250), below when less.
TEST(PrepaySummaryCalculation, TheReturnPassesTheLoanRateWhenTheLaterInterestPassesTheExtras)
{
    // The switch from below to above the loan rate lies between a prepayment of 57 and one of 59.
    const struct {
        const char* prepay;
        bool above;
    } cases[] = {{"10", false}, {"50", false}, {"57", false}, {"59", true}, {"100", true}, {"500", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prepay);
        // Filled by the calculation with the loan, rate, payment, prepayment and the run with
        // prepayment. This lets the test replay the run without prepayment.
        PrepaymentRuns runs;
        const Outcome got =
            PrepaySummaryCalculation(textsWith(kFields, {{"PreAmt", c.prepay}}), RegionalSettings::unitedStates(), runs);
        // Without a message, the last write is a numeric rate that std::stold can read, not one of
        // the "Return ..." texts.
        ASSERT_FALSE(got.message);
        const Real rate = std::stold(got.writes.back().text);
        Real later = 0;
        // Replays the loan without prepayment (amount 0, no start) and adds up only the interest
        // of months after the prepaid run's last month.
        AmortizationRun(runs.loan, runs.monthlyRate, runs.payment, 0, kNoPrepaymentStart, runs.startIndex,
                        [&](const MonthRecord& m) {
                            if (m.number > runs.with.months)
                                later += m.interest;
                        });
        // Extra payments run from prepayStart through the last month inclusive. Starting at 1 and
        // ending in month 284 gives 284 of them.
        const Real extras = runs.prepay * static_cast<Real>(runs.with.months - runs.prepayStart + 1);
        // Both comparisons must agree with the same flag, which ties the rate being above 8.5 to
        // the later interest exceeding the extras.
        EXPECT_EQ(rate > 8.5L, c.above) << got.writes.back().text;
        EXPECT_EQ(later > extras, c.above) << static_cast<double>(later) << " vs " << static_cast<double>(extras);
    }
    // The help of both the summary and the target screen must state only the "above" direction.
    for (const std::string help : {tx(kResultsHelp), tx(pretarg::kResultsHelp)}) {
        EXPECT_EQ(help.find("below the loan's rate when"), std::string::npos);
        EXPECT_NE(help.find("above the loan's rate"), std::string::npos);
    }
}

}  // namespace
}  // namespace qm::presumm
