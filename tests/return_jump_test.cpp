// The rate of return search bisects its coarse grid; every outcome must be
// the one stepping each grid rate gives, to the last bit of the rate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "loan/amortization.h"
#include "loan/fault.h"
#include "loan/formulas.h"
#include "loan/rate_of_return.h"
#include "tests/literal_searches.h"
#include "tests/real_bits.h"

namespace qm {
namespace {

using test::bitsOf;

void expectSame(Real g, Real p, Count n)
{
    SCOPED_TRACE(testing::Message() << "goal " << static_cast<double>(g) << " deposit " << static_cast<double>(p)
                                    << " deposits " << n);
    const RateOfReturn direct = RateOfReturnSearch(g, p, n);
    const RateOfReturn stepped = test::LiteralRateOfReturn(g, p, n);
    EXPECT_EQ(direct.outcome, stepped.outcome);
    EXPECT_EQ(bitsOf(direct.percent), bitsOf(stepped.percent));
}

// The interest that a prepayment saves on a loan, and the number of
// prepayments, as the Prepayment Summary screen forms them.
struct Savings {
    Real goal;
    Count deposits;
};

Savings savingsOf(Real loan, Real percent, Count months, Real prepayment, Count from)
{
    const Real i = MonthlyRate(fp::mul(percent, kOneHundredth));
    const Real payment = LevelPayment(loan, i, months);
    const RunResult without = AmortizationRun(loan, i, payment, 0, 1000, 1);
    const RunResult with = AmortizationRun(loan, i, payment, prepayment, from, 1);
    return {fp::sub(without.totalInterest, with.totalInterest), with.months - from + 1};
}

// The slowest searches known: two prepayments over the longest term at the
// top rate (55,050 percent), and goals that no rate up to the limit reaches.
TEST(ReturnJumps, KnownWorstAndEdgeCasesEqualStepping)
{
    struct Row {
        const char* name;
        Real loan, percent;
        Count months;
        Real prepayment;
        Count from;
    };
    const Row rows[] = {
        {"defaults", 100000, 8.5L, 360, 50, 1},
        {"five prepayments", 100000, 8.5L, 360, 20000, 1},
        {"two prepayments", 100000, 8.5L, 360, 50000, 1},
        {"two prepayments at the top rate", 100000, 50, 600, 50000, 1},
        {"two prepayments of the least loan at the top rate", 2, 50, 600, 1, 1},
        {"a single prepayment", 100000, 8.5L, 360, 100000, 1},
        {"prepayments at 1 percent", 100000, 1, 360, 50, 1},
        {"a negative prepayment", 100000, 8.5L, 360, -50, 1},
        {"the last month", 100000, 8.5L, 360, 50, 360},
        {"largest loan over the longest term", 99999999, 50, 600, 99999999, 599},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Savings s = savingsOf(r.loan, r.percent, r.months, r.prepayment, r.from);
        expectSame(s.goal, r.prepayment, s.deposits);
    }
    // Goals at and around the largest future value below the limit, where
    // the search gives up or reaches on the very last coarse step.
    for (const Count n : {2, 3, 600}) {
        Real r = kReturnStart;
        while (!(r > kReturnRateLimit))
            r = r + kReturnCoarseStep;
        const Real top = AnnuityFutureValue(50, MonthlyRate(r), n);
        for (const Real g : {top, std::nextafter(top, Real{0}), std::nextafter(top, LDBL_MAX)})
            expectSame(g, 50, n);
    }
    // A goal met exactly by a coarse rate, and one a hair either side.
    const Real hit = AnnuityFutureValue(50, MonthlyRate(kReturnStart + 37 * kOneHundredth), 12);
    for (const Real g : {hit, std::nextafter(hit, Real{0}), std::nextafter(hit, LDBL_MAX)})
        expectSame(g, 50, 12);
}

TEST(ReturnJumps, RandomGoalsEqualStepping)
{
    std::mt19937_64 random(20261212);
    auto uniform = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(random); };
    auto logUniform = [&](double lo, double hi) {
        return std::exp(std::uniform_real_distribution<double>(std::log(lo), std::log(hi))(random));
    };
    for (int k = 0; k < 5000; ++k) {
        const Count n = static_cast<Count>(uniform(0, 9) == 0 ? uniform(1, 3) : uniform(2, 600));
        const Real p = static_cast<Real>(uniform(0, 19) == 0 ? -logUniform(1, 1e5) : logUniform(0.01, 1e8));
        // Goals from far below the deposits' sum to far above it: rates from
        // below 0 to beyond the limit.
        const Real g = p * static_cast<Real>(n) * static_cast<Real>(logUniform(0.01, 1e5));
        // A single deposit with a goal just above it steps to the limit in
        // the reference; keep a few of those.
        if (n == 1 && g > p && uniform(0, 19) != 0)
            continue;
        expectSame(g, p, n);
        if (HasFailure())
            return;
    }
    // The Prepayment Summary screen's own goals: random loans and prepayments.
    for (int k = 0; k < 500; ++k) {
        const Count months = static_cast<Count>(uniform(1, 50) * 12);
        const Real loan = static_cast<Real>(uniform(1000, 99999999));
        const Real percent = static_cast<Real>(uniform(1, 5000)) * kOneHundredth;
        const Real prepayment = static_cast<Real>(uniform(1, 99999999)) / 100;
        const Count from = static_cast<Count>(uniform(1, months));
        const Savings s = savingsOf(loan, percent, months, prepayment, from);
        if (s.deposits < 1 || (s.deposits == 1 && s.goal > prepayment))
            continue;
        expectSame(s.goal, prepayment, s.deposits);
        if (HasFailure())
            return;
    }
}

}  // namespace
}  // namespace qm
