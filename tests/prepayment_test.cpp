// The loan entry and loan limit checks the two prepayment screens share, run
// against both: same texts, same order, nothing written.
#include <gtest/gtest.h>

#include "screen_cases.h"
#include "screens/prepayment.h"
#include "screens/presumm/presumm.h"
#include "screens/pretarg/pretarg.h"

namespace qm {
namespace {

const FinalEvent kLoan = warning("Loan Amount must be greater than zero");
const FinalEvent kRate = warning("Interest Rate must be greater than zero");
const FinalEvent kTerm = warning("Term must be greater than zero");
const FinalEvent kMonth = warning("Loan start month must be 1 to 12");
const FinalEvent kYear = warning("Loan start year assumed greater than 1950");
const FinalEvent kLoanLimit = warning("Loan Amount limit is $99,999,999");
const FinalEvent kRateLimit = warning("Interest Rate limit is 50 percent");
const FinalEvent kTermLimit = warning("Term limit is 50 years");
const FinalEvent kStart = warning("Prepayment start number must be greater than 0");
const FinalEvent kStartBeyond = warning("Prepayment start number exceeds Term (in months)");

// Single failures at and just past each bound, then pairs of checks that fail
// together, where the earlier check must win.
const ScreenCase kSharedChecks[] = {
    {"loan 0", {{"LnBal", "0"}}, {}, kLoan},
    {"loan -1", {{"LnBal", "-1"}}, {}, kLoan},
    {"loan negative", {{"LnBal", "-100000"}}, {}, kLoan},
    {"rate 0", {{"AnnRte", "0"}}, {}, kRate},
    {"term 0", {{"Trm", "0"}}, {}, kTerm},
    {"month 0", {{"LnStMm", "0"}}, {}, kMonth},
    {"month 13", {{"LnStMm", "13"}}, {}, kMonth},
    {"year 1949", {{"LnStCcyy", "1949"}}, {}, kYear},
    {"loan above the limit by a cent", {{"LnBal", "99999999.01"}}, {}, kLoanLimit},
    {"loan above the limit", {{"LnBal", "100000000"}}, {}, kLoanLimit},
    {"rate just above 50", {{"AnnRte", "50.0000000001"}}, {}, kRateLimit},
    {"rate above 50", {{"AnnRte", "50.01"}}, {}, kRateLimit},
    {"term 51", {{"Trm", "51"}}, {}, kTermLimit},
    {"prepayment number 0", {{"PreNbr", "0"}}, {}, kStart},
    {"prepayment number -1", {{"PreNbr", "-1"}}, {}, kStart},
    {"prepayment number -3", {{"PreNbr", "-3"}}, {}, kStart},
    {"prepayment number beyond the term", {{"PreNbr", "361"}}, {}, kStartBeyond},

    {"checks run in order", {{"LnBal", "0"}, {"AnnRte", "0"}, {"Trm", "0"}}, {}, kLoan},
    {"rate before term", {{"AnnRte", "-1"}, {"Trm", "-1"}}, {}, kRate},
    {"term before start month", {{"Trm", "0"}, {"LnStMm", "0"}}, {}, kTerm},
    {"start month before start year", {{"LnStMm", "13"}, {"LnStCcyy", "1949"}}, {}, kMonth},
    {"entry checks before the loan limit", {{"LnStCcyy", "1949"}, {"LnBal", "100000000"}}, {}, kYear},
    {"loan limit before rate limit", {{"LnBal", "100000000"}, {"AnnRte", "51"}}, {}, kLoanLimit},
    {"rate limit before term limit", {{"AnnRte", "51"}, {"Trm", "51"}}, {}, kRateLimit},
    {"term limit before the prepayment number", {{"Trm", "51"}, {"PreNbr", "0"}}, {}, kTermLimit},
};

class PrepaymentScreens : public testing::TestWithParam<const ScreenDef*> {};

TEST_P(PrepaymentScreens, SharedLoanEntryAndLimitChecks) { expectCases(*GetParam(), kSharedChecks); }

INSTANTIATE_TEST_SUITE_P(Both, PrepaymentScreens, testing::Values(&presumm::kScreen, &pretarg::kScreen),
                         [](const auto& info) { return info.index == 0 ? "Summary" : "Target"; });

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// The figures inside the loan limit and rate of return texts follow the
// regional settings (the words stay English without a catalogue).
TEST(PrepaymentFigures, TheLimitAndTheReturnBoundUseTheRegionalFormat)
{
    const RegionalSettings german{"\u20AC", 3, 8, ".", ","};
    for (const ScreenDef* screen : {&presumm::kScreen, &pretarg::kScreen}) {
        SCOPED_TRACE(screen->id);
        FieldTexts texts = defaultTexts(screen->fields, german);
        texts[static_cast<std::size_t>(fieldIndex(screen->fields, "LnBal"))] = "100000000";
        const Outcome o = screen->calculate(texts, german);
        ASSERT_TRUE(o.message);
        EXPECT_EQ(o.message->text, "Loan Amount limit is 99.999.999 \u20AC");
    }
    // An interest saving far beyond what any rate up to 100,000 percent earns.
    EXPECT_EQ(RateOfReturnText(1e30L, 1, 2, german), "Return over 100.000 percent");
    EXPECT_EQ(RateOfReturnText(1e30L, 1, 2, RegionalSettings::unitedStates()), "Return over 100,000 percent");
}

}  // namespace
}  // namespace qm
