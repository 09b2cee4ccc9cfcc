// The payoff-plan engine: public figures of the exact model, the one-extra
// plan against the screens' run bit for bit, the rules of every event kind
// where two readings are possible, and the refusals.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/format.h"
#include "loan/amortization.h"
#include "loan/formulas.h"
#include "plan/decimal.h"
#include "plan/plan.h"
#include "tests/real_bits.h"

namespace qm::plan {
namespace {

using test::bitsOf;

const RegionalSettings kUs = RegionalSettings::unitedStates();

Plan loanOf(const char* amount, const char* rate, Count term, Count year = 2026, Count month = 1)
{
    Plan p;
    p.loan = {{amount}, {rate}, term, year * 12 + month};
    return p;
}

Extra monthly(const char* amount, Count from, std::optional<Count> to = std::nullopt)
{
    Extra e;
    e.kind = ExtraKind::Monthly;
    e.amount = {amount};
    e.from = from;
    e.to = to;
    return e;
}

Extra once(const char* amount, Count payment, bool recast = false)
{
    Extra e;
    e.kind = ExtraKind::Once;
    e.amount = {amount};
    e.payment = payment;
    e.recast = recast;
    return e;
}

Extra yearly(const char* amount, Count month, Count from, std::optional<Count> to = std::nullopt)
{
    Extra e;
    e.kind = ExtraKind::Yearly;
    e.amount = {amount};
    e.month = month;
    e.from = from;
    e.to = to;
    return e;
}

std::string money(Real v) { return CurrencyText(v, kUs); }

// 200,000 at 4.5 percent for 30 years, figures published by calculators
// that show the same loan month by month.
TEST(PlanExact, PublicFigures)
{
    Plan base = loanOf("200000", "4.5", 360);
    Plan withMonthly = base;
    withMonthly.extras = {monthly("84.45", 61)};
    Plan withOnce = base;
    withOnce.extras = {once("10000", 61)};

    const PlanResult m = ComputePlan(withMonthly, Model::Exact);
    ASSERT_FALSE(m.error);
    EXPECT_EQ(money(m.with.rateSteps.front().payment), "$1,013.37");
    EXPECT_EQ(m.with.months, 321);
    EXPECT_EQ(money(m.with.totalInterest), "$146,737.89");
    EXPECT_EQ(money(m.without.totalInterest), "$164,813.42");
    EXPECT_EQ(m.without.months, 360);

    const PlanResult o = ComputePlan(withOnce, Model::Exact);
    ASSERT_FALSE(o.error);
    EXPECT_EQ(o.with.months, 332);
    EXPECT_EQ(money(o.with.totalInterest), "$145,751.10");
}

// A plan of one monthly extra is the screens' run, month for month and bit
// for bit, over random loans.
TEST(PlanExact, OneMonthlyExtraIsTheScreensRunBitForBit)
{
    std::mt19937_64 random(2212);
    auto uniform = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(random); };
    for (int n = 0; n < 300; ++n) {
        const std::string amount = std::to_string(uniform(1000, 99999999)) + "." + std::to_string(uniform(10, 99));
        const std::string rate = std::to_string(uniform(0, 29)) + "." + std::to_string(uniform(1, 999));
        const std::string extra = std::to_string(uniform(0, 3000)) + "." + std::to_string(uniform(0, 9));
        const Count term = static_cast<Count>(uniform(1, 600));
        const Count from = static_cast<Count>(uniform(1, term));
        Plan p = loanOf(amount.c_str(), rate.c_str(), term, static_cast<Count>(uniform(1950, 2040)),
                        static_cast<Count>(uniform(1, 12)));
        p.extras = {monthly(extra.c_str(), from)};
        SCOPED_TRACE(amount + " at " + rate + " for " + std::to_string(term) + ", " + extra + " from " +
                     std::to_string(from));

        const Real loan = std::strtold(amount.c_str(), nullptr);
        const Real i = MonthlyRate(std::strtold(rate.c_str(), nullptr) * kOneHundredth);
        const Real pi = LevelPayment(loan, i, term);
        const Real q = std::strtold(extra.c_str(), nullptr);
        std::vector<MonthRecord> screens;
        const RunResult expected =
            AmortizationRun(loan, i, pi, q, from, p.loan.firstPayment, [&](const MonthRecord& m) { screens.push_back(m); });
        const PlanResult r = ComputePlan(p, Model::Exact);
        ASSERT_FALSE(r.error) << r.error->message;
        ASSERT_EQ(r.with.rows.size(), screens.size());
        EXPECT_EQ(bitsOf(r.with.totalInterest), bitsOf(expected.totalInterest));
        EXPECT_EQ(r.with.endIndex, expected.endIndex);
        for (std::size_t k = 0; k < screens.size(); ++k) {
            const PlanRow& a = r.with.rows[k];
            const MonthRecord& b = screens[k];
            ASSERT_TRUE(bitsOf(a.payment) == bitsOf(b.payment) && bitsOf(a.interest) == bitsOf(b.interest) &&
                        bitsOf(a.principal) == bitsOf(b.principal) && bitsOf(a.prepayment) == bitsOf(b.prepayment) &&
                        bitsOf(a.balance) == bitsOf(b.balance) && a.monthIndex == b.monthIndex)
                << "payment " << k + 1;
        }
        const RunResult plain = AmortizationRun(loan, i, pi, 0, kNoPrepaymentStart, p.loan.firstPayment);
        EXPECT_EQ(bitsOf(r.without.totalInterest), bitsOf(plain.totalInterest));
        EXPECT_EQ(r.without.months, plain.months);
    }
}

}  // namespace
}  // namespace qm::plan
