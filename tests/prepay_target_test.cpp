// The Prepayment Target calculation and its search for the required prepayment.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <random>

#include "loan/formulas.h"
#include "screen_cases.h"
#include "screens/pretarg/pretarg.h"
#include "screens/pretarg/pretarg_plan.h"
#include "screens/pretarg/required_prepayment.h"

namespace qm::pretarg {
namespace {

// The final event for rows whose texts fail to convert.
const FinalEvent kInput = FinalEvent::warning(kInputError);

// Loan of 100000 at 8.5 percent over 30 years from June 1995, target January
// 2019, prepaying from payment 1, unless overridden. Figures from the worked
// examples of the required-prepayment search, US settings.
const ScreenCase kCases[] = {
    {"defaults: the first run of 50 meets the target",
     {},
     {{"MthPay", "$768.91"}, {"IntNoPay", "$176,808.85"}, {"NmthPay", "$818.91"}, {"IntWthPay", "$132,300.86"},
      {"IntSaved", "$44,508.00"}, {"TimeSaved", "76"}, {"NewTerm", "284"}, {"PreReq", "$50.00"},
      {"RateRet", "8.370"}},
     std::nullopt},
    {"June 2005: up to 500, back to 470",
     {{"Targmm", "6"}, {"Targccyy", "2005"}},
     {{"MthPay", "$768.91"}, {"IntNoPay", "$176,808.85"}, {"NmthPay", "$1,238.91"}, {"IntWthPay", "$48,848.37"},
      {"IntSaved", "$127,960.49"}, {"TimeSaved", "239"}, {"NewTerm", "121"}, {"PreReq", "$470.00"},
      {"RateRet", "14.560"}},
     std::nullopt},
    {"April 2025: back to 0, up to 1",
     {{"Targmm", "4"}, {"Targccyy", "2025"}},
     {{"MthPay", "$768.91"}, {"IntNoPay", "$176,808.85"}, {"NmthPay", "$769.91"}, {"IntWthPay", "$175,525.08"},
      {"IntSaved", "$1,283.77"}, {"TimeSaved", "2"}, {"NewTerm", "358"}, {"PreReq", "$1.00"}, {"RateRet", "7.320"}},
     std::nullopt},
    {"target in the month of the only prepayment",
     {{"Targmm", "6"}, {"Targccyy", "1995"}},
     {{"MthPay", "$768.91"}, {"IntNoPay", "$176,808.85"}, {"NmthPay", "$100,718.91"}, {"IntWthPay", "$708.33"},
      {"IntSaved", "$176,100.52"}, {"TimeSaved", "359"}, {"NewTerm", "1"}, {"PreReq", "$99,950.00"},
      {"RateRet", "Return over 100,000 percent"}},
     std::nullopt},
    {"every field its own value",  // figures from tests/screen_reference.py
     {{"LnBal", "150000.5"}, {"AnnRte", "6.25"}, {"Trm", "25"}, {"LnStMm", "3"}, {"LnStCcyy", "2001"},
      {"Targmm", "9"}, {"Targccyy", "2020"}, {"PreNbr", "13"}},
     {{"MthPay", "$989.51"}, {"IntNoPay", "$146,851.71"}, {"NmthPay", "$1,119.51"}, {"IntWthPay", "$111,429.83"},
      {"IntSaved", "$35,421.88"}, {"TimeSaved", "65"}, {"NewTerm", "235"}, {"PreReq", "$130.00"},
      {"RateRet", "2.090"}},
     std::nullopt},
    {"target before the first prepayment", {{"PreNbr", "300"}}, {},
     FinalEvent::warning("Target date is earlier than the first prepayment")},
    {"target before the loan start", {{"Targccyy", "1994"}}, {},
     FinalEvent::warning("Target date is earlier than the first prepayment")},
    {"denormal loan: the run without prepayment never ends", {{"LnBal", "66e-4951"}},
     {{"MthPay", "$0.00"}}, FinalEvent::warning(kLoanTooSmall)},
    {"rate so small that 1 + i is 1", {{"AnnRte", "1E-30"}}, {}, FinalEvent::arithmetic(FaultKind::DivisionByZero)},

    {"target at the term end", {{"Targmm", "5"}, {"Targccyy", "2025"}}, {},
     warning("Target date equal to or greater than Term ending date")},
    {"start year 1950 passes, then the term has ended", {{"LnStCcyy", "1950"}}, {},
     warning("Target date equal to or greater than Term ending date")},
    {"target month 0", {{"Targmm", "0"}}, {}, warning("Target month must be 1 to 12")},
    {"start year before the target month", {{"LnStCcyy", "1949"}, {"Targmm", "0"}}, {},
     warning("Loan start year assumed greater than 1950")},
    {"target month before the target year", {{"Targmm", "13"}, {"Targccyy", "1989"}}, {},
     warning("Target month must be 1 to 12")},
    {"target year before the loan limit", {{"Targccyy", "1989"}, {"LnBal", "100000000"}}, {},
     warning("Target year assumed greater than 1990")},
    {"term limit before the term end", {{"Trm", "51"}, {"Targccyy", "2100"}}, {}, warning("Term limit is 50 years")},
    {"term end before the prepayment number", {{"Targccyy", "2030"}, {"PreNbr", "0"}}, {},
     warning("Target date equal to or greater than Term ending date")},
    {"target month 13", {{"Targmm", "13"}}, {}, warning("Target month must be 1 to 12")},
    {"target year 1989", {{"Targccyy", "1989"}}, {}, warning("Target year assumed greater than 1990")},
    {"letters in the loan", {{"LnBal", "abc"}}, {}, kInput},
    {"empty term", {{"Trm", ""}}, {}, kInput},
    {"decimal prepayment number", {{"PreNbr", "1.5"}}, {}, kInput},
};

// In the June 2005 row, the search raises the prepayment by 50 until the loan ends by the target
// (500). It then lowers it by 10 until the end is no earlier than the target, and 470 lands on the
// target exactly.
TEST(PrepayTargetCalculation, WritesAndMessages)
{
    // In the April 2025 row, 50 ends too early. Stepping down reaches 0, which ends in May 2025,
    // after the target, so steps of 1 give 1.
    expectCases(kScreen, kCases);
}

// The desktop program runs with the toolkit's process locale, a decimal
// comma under German settings: the prepayment handed to the Schedule window's
// plan is the one found (470), never a text the plan reads as nothing.
TEST(PrepayTargetPlan, HandsThePrepaymentWhateverTheProcessLocale)
{
    const auto us = RegionalSettings::unitedStates();
    const FieldTexts texts = textsWith(kFields, {{"Targmm", "6"}, {"Targccyy", "2005"}});
    // Copied into a string, because the pointer setlocale returns can be overwritten by the next
    // call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        // setlocale returns null when the locale is not available on the system.
        if (!std::setlocale(LC_ALL, locale))
            FAIL() << locale << " is not compiled: run through ctest, which compiles it (LOCPATH)";
        const schedule::HandedPlan handed = PrepayTargetPlan(texts, us);
        // The locale is restored before any assertion, so a failing ASSERT cannot leave the
        // process in the German locale.
        std::setlocale(LC_ALL, saved.c_str());
        ASSERT_TRUE(handed.plan) << locale;
        ASSERT_EQ(handed.plan->extras.size(), 1u) << locale;
        // 470 is the prepayment the June 2005 search finds. The text must use a decimal point in
        // both locales.
        EXPECT_EQ(handed.plan->extras[0].amount.text, "470") << locale;
    }
}

// The target screen writes no year, so the same distance to the target must produce identical
// writes.
TEST(PrepayTargetCalculation, MonthIndexesFrom99999OnAreSearchedLikeAnyOther)
{
    // The same loan and the same distance to the target, some 6400 years later.
    const auto us = RegionalSettings::unitedStates();
    const Outcome near = PrepayTargetCalculation(
        textsWith(kFields, {{"LnStCcyy", "1995"}, {"Targmm", "6"}, {"Targccyy", "2005"}}), us);
    const Outcome far = PrepayTargetCalculation(
        textsWith(kFields, {{"LnStCcyy", "8400"}, {"Targmm", "6"}, {"Targccyy", "8410"}}), us);
    // Without this check, an error in the far case could still fail the comparison below.
    ASSERT_FALSE(far.message);
    // Every label and text must match, including PreReq and RateRet.
    EXPECT_EQ(far.writes, near.writes);
}

// The search as the screen's rules state it: one run for every step.
TargetSearch literalStepping(Real loan, Real i, Real payment, Count k, Count start, Count target)
{
    // Counts the amortization runs, so the test can compare the total with the fast search's
    // count.
    int runs = 0;
    auto run = [&](Real p) {
        ++runs;
        return AmortizationRun(loan, i, payment, p, k, start);
    };
    Real p = 0;
    Count end = INT_MAX;  // later than every month: phase 1 always runs
    RunResult last{};
    // Phase 1 raises the prepayment by 50 until the run ends no later than the target month.
    while (target < end) {
        p = p + 50;
        last = run(p);
        end = last.endIndex;
    }
    // Phase 2 runs only if phase 1 overshot. It lowers the prepayment by 10 until the end is no
    // earlier than the target, and the prepayment may reach 0 or below.
    if (target > end) {
        do {
            p = p - 10;
            last = run(p);
            end = last.endIndex;
        } while (!(end >= target));
    }
    // Phase 3 raises by 1 until the end is again no later than the target. For example, 50 ends
    // too early, 40 down to 0 do not, then 1 lands: 1 + 5 + 1 = 7 runs.
    if (end != target) {
        do {
            p = p + 1;
            last = run(p);
            end = last.endIndex;
        } while (!(end <= target));
    }
    // Returns the prepayment left by the last step, that step's run and the run count.
    return {p, last, runs};
}

TEST(RequiredPrepayment, EqualsTheLiteralSteppingOnRandomLoans)
{
    // A fixed seed makes every trial, and any failure, repeat exactly.
    std::mt19937_64 random(20261211);
    auto uniform = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(random); };
    long long fastRuns = 0, literalRuns = 0;
    for (int trial = 0; trial < 5000; ++trial) {
        const Real loan = static_cast<Real>(uniform(100000, 25000000)) / 100;  // 1,000.00 to 250,000.00
        const Real rate = static_cast<Real>(uniform(1, 2000)) * 0.01L * kOneHundredth;  // 0.01 to 20 percent
        // The term is a whole number of years, from 12 to 600 months.
        const Count n = static_cast<Count>(uniform(1, 50) * 12);
        // The month index is year x 12 + month, the same scale as start and target.
        const Count start = static_cast<Count>(uniform(1950, 2030) * 12 + uniform(1, 12));
        const Count k = static_cast<Count>(uniform(1, n));
        // This skips only the case k = n, where the target range start + n - 1 .. start + n - 2 is
        // empty.
        if (start + k - 1 > start + n - 2)
            continue;  // no target lies between the first prepayment and the term end
        // For n = 12 and k = 3, the target falls between start + 2 and start + 10, never in the
        // term's last month.
        const Count target = static_cast<Count>(uniform(start + k - 1, start + n - 2));

        // Both searches get the same rate and level payment, so any difference comes from the
        // search itself.
        const Real i = MonthlyRate(rate);
        const Real payment = LevelPayment(loan, i, n);
        const TargetSearch fast = RequiredPrepayment(loan, i, payment, k, start, target);
        const TargetSearch literal = literalStepping(loan, i, payment, k, start, target);
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": loan " << static_cast<double>(loan) << " rate "
                                        << static_cast<double>(rate) << " n " << n << " k " << k << " target-start "
                                        << target - start);
        // Exact equality is required, not closeness: the fast search must land on the same
        // prepayment and the same run.
        ASSERT_EQ(fast.prepay, literal.prepay);
        ASSERT_EQ(fast.last.totalInterest, literal.last.totalInterest);
        ASSERT_EQ(fast.last.months, literal.last.months);
        ASSERT_EQ(fast.last.endIndex, literal.last.endIndex);
        fastRuns += fast.runs;
        literalRuns += literal.runs;
    }
    // The fast search only has to use fewer runs in total over all trials, not in each one.
    EXPECT_LT(fastRuns, literalRuns);
}

}  // namespace
}  // namespace qm::pretarg
