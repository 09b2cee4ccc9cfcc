// The affordability search jumps over stretches of trials; every outcome
// must be the one that stepping trial by trial gives, down to the last bit
// of every amount, the trial counts and the way the search ended.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "loan/fault.h"
#include "loan/formulas.h"
#include "screens/qualify/affordability.h"
#include "tests/literal_searches.h"
#include "tests/real_bits.h"

namespace qm::qualify {
namespace {

using test::bitsOf;

// The field values the search is formed from, as the Qualify screen forms it.
struct Fields {
    Count gross, totalRatio, debt, annualTax, mills, assessment;
    const char* rate;
    const char* points;
    Count years, closingCosts;
    bool include;
    Count downpayment;
};

Real decimal(const std::string& text) { return std::strtold(text.c_str(), nullptr); }

SearchParams paramsOf(const Fields& f)
{
    SearchParams p{};
    p.available = fp::sub(fp::mul(static_cast<Real>(f.gross), fp::mul(static_cast<Real>(f.totalRatio), kOneHundredth)),
                          static_cast<Real>(f.debt));
    p.paymentPerThousand = PaymentPerThousand(MonthlyRate(fp::mul(decimal(f.rate), kOneHundredth)), f.years * 12);
    p.pointsFraction = fp::mul(decimal(f.points), kOneHundredth);
    p.closingCosts = f.closingCosts;
    p.includeCosts = f.include;
    p.annualTax = f.annualTax;
    p.millageFraction = fp::mul(static_cast<Real>(f.mills), kOneThousandth);
    p.assessmentFraction = fp::mul(static_cast<Real>(f.assessment), kOneHundredth);
    p.downpaymentPercent = f.downpayment;
    return p;
}

struct Outcome {
    std::optional<SearchResult> result;
    std::optional<FaultKind> fault;
};

template <class Search>
Outcome runOf(Search&& search)
{
    try {
        return {search(), std::nullopt};
    } catch (const ArithmeticFault& fault) {
        return {std::nullopt, fault.kind};
    }
}

// Same end, counts and bits of every amount of the final trial.
void expectSame(const Outcome& fast, const Outcome& literal)
{
    ASSERT_EQ(fast.fault, literal.fault);
    if (literal.fault)
        return;
    const SearchResult& a = *fast.result;
    const SearchResult& b = *literal.result;
    EXPECT_EQ(a.end, b.end);
    EXPECT_EQ(a.stepDowns, b.stepDowns);
    EXPECT_EQ(a.stepUps, b.stepUps);
    EXPECT_EQ(bitsOf(a.final.pointsAndClosing), bitsOf(b.final.pointsAndClosing));
    EXPECT_EQ(bitsOf(a.final.mortgage), bitsOf(b.final.mortgage));
    EXPECT_EQ(bitsOf(a.final.housePrice), bitsOf(b.final.housePrice));
    EXPECT_EQ(bitsOf(a.final.principalInterest), bitsOf(b.final.principalInterest));
    EXPECT_EQ(bitsOf(a.final.taxes), bitsOf(b.final.taxes));
    EXPECT_EQ(bitsOf(a.final.fireInsurance), bitsOf(b.final.fireInsurance));
    EXPECT_EQ(bitsOf(a.final.mortgageInsurance), bitsOf(b.final.mortgageInsurance));
    EXPECT_EQ(bitsOf(a.final.total), bitsOf(b.final.total));
}

Outcome fastRun(const SearchParams& p) { return runOf([&] { return AffordabilitySearch(p); }); }
Outcome literalRun(const SearchParams& p) { return runOf([&] { return test::LiteralAffordabilitySearch(p); }); }

// The slowest and oddest searches known: the largest inputs the fields
// admit, the trial bound, each way the cost can fail to rise, the edges of
// the tax, insurance and downpayment rules.
TEST(AffordabilityJumps, KnownWorstAndEdgeCasesEqualStepping)
{
    struct Row {
        const char* name;
        Fields f;
        SearchEnd end;
        Count minTrials;  // shows the case is as slow as it is meant to be
    };
    const Row rows[] = {
        {"defaults", {4000, 38, 200, 0, 100, 25, "8.5", "2.5", 30, 2500, false, 5}, SearchEnd::Reached, 156},
        {"costs included", {4000, 38, 200, 0, 100, 25, "8.5", "2.5", 30, 2500, true, 5}, SearchEnd::Reached, 136},
        {"given tax, 20 down", {4000, 38, 200, 3000, 0, 0, "8.5", "2.5", 30, 2500, false, 20}, SearchEnd::Reached, 2},
        {"19 down", {4000, 38, 200, 0, 100, 25, "8.5", "2.5", 30, 2500, false, 19}, SearchEnd::Reached, 2},
        {"nothing available", {4000, 38, 1520, 0, 100, 25, "8.5", "2.5", 30, 2500, false, 5}, SearchEnd::Reached, 1},
        {"debt above the limit", {4000, 38, 2000, 0, 100, 25, "8.5", "2.5", 30, 2500, false, 5}, SearchEnd::Reached, 1},
        {"no debt", {4000, 38, 0, 0, 100, 25, "8.5", "2.5", 30, 2500, false, 5}, SearchEnd::Reached, 2},
        {"largest", {9999999, 99, 0, 0, 100, 25, "0.01", "2.5", 50, 2500, false, 5}, SearchEnd::Reached, 1700000},
        {"largest, extreme", {9999999, 99, -99999, 0, 999, 99, ".00001", "2.5", 50, 2500, false, 99},
         SearchEnd::Reached, 100000},
        {"largest, points 0 in the loan", {9999999, 99, 0, 0, 100, 25, "0.01", "0", 50, 99999, true, 5},
         SearchEnd::Reached, 1700000},
        {"largest, points 12.5 in the loan", {9999999, 99, 0, 0, 100, 25, "0.01", "12.5", 50, 2500, true, 0},
         SearchEnd::Reached, 1000000},
        {"largest, points -50 in the loan", {9999999, 99, 0, 0, 100, 25, "0.01", "-50", 50, 2500, true, 5},
         SearchEnd::Reached, 100000},
        {"largest, points 2.5 in the loan", {9999999, 99, 0, 0, 100, 25, "0.01", "2.5", 50, 2500, true, 5},
         SearchEnd::Reached, 1700000},
        {"largest, points 20 in the loan", {9999999, 99, 0, 0, 100, 25, "0.01", "20", 50, 99999, true, 5},
         SearchEnd::Reached, 1700000},
        {"largest, points 4.98 in the loan", {9999999, 99, 0, 0, 100, 25, "0.01", "4.98", 50, 2500, true, 5},
         SearchEnd::Reached, 1700000},
        {"largest, points .858 in the loan", {9999999, 99, 0, 0, 100, 25, "0.01", ".858", 50, 2500, true, 5},
         SearchEnd::Reached, 1700000},
        // Bases stepped in integers where the mortgage lies a binade above
        // them: drifts that never settle, patterns that keep breaking, and
        // the slowest random inputs (seven binades crossed at 98 down).
        {"largest, points 6.13 in the loan", {9999999, 99, 0, 0, 100, 25, "0.01", "6.13", 50, 2500, true, 5},
         SearchEnd::Reached, 1700000},
        {"largest, points 8.57 in the loan", {9999999, 99, 0, 0, 100, 25, "0.01", "8.57", 50, 2500, true, 5},
         SearchEnd::Reached, 1700000},
        {"points 6.02 in the loan, 98 down", {9171734, 99, 0, 0, 361, 78, "0.2589", "6.02", 50, 93707, true, 98},
         SearchEnd::Reached, 2000000},
        {"points 12.6 in the loan, 98 down", {3856242, 99, 0, 0, 957, 74, "0.3758", "12.6", 50, 90589, true, 98},
         SearchEnd::Reached, 1000000},
        {"points 11.8 in the loan, ties of half a unit",
         {383652, 60, 804, 0, 791, 33, "1.17599", "11.8", 14, 91829, true, 35}, SearchEnd::Reached, 10000},
        {"largest, points -86 in the loan", {9999999, 99, 0, 0, 100, 25, "0.01", "-86", 50, 2500, true, 5},
         SearchEnd::Reached, 1000000},
        {"tax above the amount: loans below 0", {387644, 1, 2914, 817287, 0, 0, "0.00003", "-100", 18, 62307, true, 39},
         SearchEnd::Reached, 100000},
        {"trial bound: points -100 in the loan", {9999999, 99, 0, 3000, 0, 0, "50", "-100", 30, 2500, true, 20},
         SearchEnd::TooManyTrials, kMaxTrials},
        {"trial bound, estimated tax", {9999999, 99, 0, 0, 1, 1, "50", "-100", 50, 99999, true, 99},
         SearchEnd::TooManyTrials, kMaxTrials},
        {"negative millage", {4000, 38, 200, 0, -99, 99, "8.5", "2.5", 30, 2500, false, 5},
         SearchEnd::CostDoesNotRise, 2},
        {"points -999 in the loan", {4000, 38, 200, 0, 100, 99, "8.5", "-999", 30, 2500, true, 5},
         SearchEnd::CostDoesNotRise, 2},
        {"negative tax is estimated", {4000, 38, 200, -5000, 100, 25, "8.5", "2.5", 30, 2500, false, 5},
         SearchEnd::Reached, 2},
        {"negative downpayment", {9999999, 99, 0, 0, 100, 25, "0.01", "2.5", 50, -9, false, -9},
         SearchEnd::Reached, 1000000},
        {"top rate", {9999999, 99, 0, 0, 999, 99, "50", "20", 50, 99999, false, 0}, SearchEnd::Reached, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const SearchParams p = paramsOf(r.f);
        const Outcome fast = fastRun(p);
        const Outcome literal = literalRun(p);
        expectSame(fast, literal);
        ASSERT_TRUE(literal.result);
        EXPECT_EQ(literal.result->end, r.end);
        EXPECT_GE(literal.result->trials(), r.minTrials);
    }
}

// Large searches must jump: only where the certainty runs out (a binade
// boundary of the amounts, near 0) is a trial stepped to.
TEST(AffordabilityJumps, LargeSearchesPriceFewTrialsSingly)
{
    const Fields cases[] = {
        {9999999, 99, 0, 0, 100, 25, "0.01", "2.5", 50, 2500, false, 5},
        {9999999, 99, -99999, 0, 999, 99, ".00001", "2.5", 50, 2500, false, 99},
        {9999999, 99, 0, 3000, 0, 0, "50", "-100", 30, 2500, true, 20},
        {9999999, 99, 0, 0, 100, 25, "0.01", "0", 50, 99999, true, 5},
        // Points in the loan: the bases drift by a unit of their last place
        // now and then, in a pattern that repeats.
        {9999999, 99, 0, 0, 100, 25, "0.01", "2.5", 50, 2500, true, 5},
        {9999999, 99, 0, 0, 100, 25, "0.01", "20", 50, 99999, true, 5},
        {9999999, 99, 0, 0, 100, 25, "0.01", "-86", 50, 2500, true, 5},
        {387644, 1, 2914, 817287, 0, 0, "0.00003", "-100", 18, 62307, true, 39},
    };
    for (const Fields& f : cases) {
        const SearchResult s = AffordabilitySearch(paramsOf(f));
        EXPECT_GT(s.trials(), 100000);
        EXPECT_LT(s.singleSteps + s.baseSteps, 2000) << "of " << s.trials() << " for points " << f.points;
    }
}

// Where the first binade of a search's bases ties: the index of the first
// trial whose mortgage less costs does not give its base back while base and
// mortgage share their binade (the base's last digit was odd), or -1 when the
// bases leave that binade first. Stepped as the reference steps, down.
Count firstTieOfFirstBinade(const SearchParams& p, bool& startOdd)
{
    Trial t;
    Real base = fp::mul(fp::div(p.available, p.paymentPerThousand), 1000);
    const int e = std::ilogb(base);
    startOdd = std::fmod(base, std::ldexp(Real{2}, e - 63)) != 0;
    EvaluateTrial(base, p, t);
    for (Count j = 0; std::ilogb(base) == e && std::ilogb(t.mortgage) == e && t.total > p.available; ++j) {
        const Real back = fp::sub(t.mortgage, t.pointsAndClosing);
        if (back != base)
            return j;
        base = fp::sub(back, 2000);
        EvaluateTrial(base, p, t);
    }
    return -1;
}

// Points of three decimals in the loan: while base and mortgage share a
// binade the base comes back from mortgage less costs unless the costs are
// exactly half a unit of the base's last place modulo that unit (a tie) and
// the base is odd. The remainder of the costs turns round the unit with
// every step, so a tie can come at once, after a few steps or after hundreds
// of thousands, or never; the search must jump up to the first one exactly.
// (Inputs found by stepping the first binade of random ones.)
TEST(AffordabilityJumps, TiesOfPointsInTheLoanEqualStepping)
{
    struct Row {
        const char* name;
        Count gross;
        const char* points;
        Count closingCosts;
        bool startOdd;
        Count firstTie;  // -1: none in the first binade
    };
    const Row rows[] = {
        {"odd, no tie", 9999999, ".858", 2500, true, -1},
        {"odd, no tie, other points", 9012350, ".813", 44888, true, -1},
        {"odd, tie at the first trial", 9147112, ".839", 1500, true, 0},
        {"odd, tie at the second trial", 9130468, ".994", 85625, true, 1},
        {"odd, tie at the fifth trial", 9065492, ".693", 67898, true, 4},
        {"odd, tie after 13420 trials", 9515247, ".299", 85190, true, 13420},
        {"odd, tie after 108141 trials", 9090766, ".649", 79425, true, 108141},
        {"odd, tie at the binade's end", 9260092, ".743", 17203, true, 485357},
        {"odd, tie after 780835 trials", 9980713, ".771", 89748, true, 780835},
        {"even", 9754385, ".949", 11741, false, -1},
        {"even, small points", 9891913, ".142", 5509, false, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const SearchParams p = paramsOf({r.gross, 99, 0, 0, 100, 25, "0.01", r.points, 50, r.closingCosts, true, 5});
        bool startOdd = false;
        EXPECT_EQ(firstTieOfFirstBinade(p, startOdd), r.firstTie);
        EXPECT_EQ(startOdd, r.startOdd);
        const Outcome fast = fastRun(p);
        const Outcome literal = literalRun(p);
        expectSame(fast, literal);
        ASSERT_TRUE(fast.result);
        // Only the stretches where the mortgage lies a binade above the base
        // (under a hundredth of each binade crossed, for these points) and a
        // few trials at each tie and boundary are stepped to.
        const SearchResult& s = *fast.result;
        EXPECT_GT(s.trials(), 1000000);
        EXPECT_LT((s.singleSteps + s.baseSteps) * 20, s.trials())
            << s.singleSteps << " singly and " << s.baseSteps << " by bases alone";
    }
}

// The same for random inputs with points of three decimals in the loan and
// the largest incomes: any rate, term, tax and downpayment.
TEST(AffordabilityJumps, RandomLargeSearchesWithThreeDecimalPointsEqualStepping)
{
    std::mt19937_64 random(20261214);
    auto uniform = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(random); };
    int compared = 0, large = 0;
    long long stepped = 0, trials = 0;
    for (int n = 0; n < 40; ++n) {
        Fields f{};
        f.gross = static_cast<Count>(uniform(1000000, 9999999));
        f.totalRatio = static_cast<Count>(uniform(80, 99));
        f.debt = static_cast<Count>(uniform(0, 9999));
        if (uniform(0, 2) == 0) {
            f.annualTax = static_cast<Count>(uniform(1, 999999));
        } else {
            f.mills = static_cast<Count>(uniform(1, 999));
            f.assessment = static_cast<Count>(uniform(1, 99));
        }
        char rate[32], points[32];
        std::snprintf(rate, sizeof rate, "%.3f", uniform(0, 1) == 0 ? 0.01 : 0.01 * static_cast<double>(uniform(1, 300)));
        std::snprintf(points, sizeof points, ".%03d", static_cast<int>(uniform(1, 999)));
        f.rate = rate;
        f.points = points;
        f.years = static_cast<Count>(uniform(0, 1) == 0 ? 50 : uniform(1, 50));
        f.closingCosts = static_cast<Count>(uniform(0, 7) == 0 ? -uniform(0, 9999) : uniform(0, 99999));
        f.include = true;
        f.downpayment = static_cast<Count>(uniform(-9, 99));
        const SearchParams p = paramsOf(f);
        SCOPED_TRACE(testing::Message() << "input " << n << ": gross " << f.gross << " ratio " << f.totalRatio
                                        << " debt " << f.debt << " tax " << f.annualTax << " mills " << f.mills
                                        << " assessment " << f.assessment << " rate " << f.rate << " points "
                                        << f.points << " years " << f.years << " costs " << f.closingCosts
                                        << " down " << f.downpayment);
        const Outcome fast = fastRun(p);
        const Outcome literal = literalRun(p);
        expectSame(fast, literal);
        if (HasFatalFailure())
            return;
        ++compared;
        if (!fast.result || fast.result->trials() < 100000)
            continue;
        ++large;
        trials += fast.result->trials();
        stepped += fast.result->singleSteps + fast.result->baseSteps;
    }
    EXPECT_EQ(compared, 40);
    EXPECT_GE(large, 20);
    EXPECT_LT(stepped * 20, trials);
    std::printf("[ info ] %d searches with points of three decimals in the loan compared; %lld of the %lld trials of "
                "the %d over 100000 stepped to singly or by bases alone\n",
                compared, stepped, trials, large);
}

// Random inputs of every kind the fields take. Reports how often the search
// could not jump, and how often that was not for points in the loan.
TEST(AffordabilityJumps, RandomInputsEqualStepping)
{
    std::mt19937_64 random(20261212);
    auto uniform = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(random); };
    auto logUniform = [&](double lo, double hi) {
        return std::exp(std::uniform_real_distribution<double>(std::log(lo), std::log(hi))(random));
    };
    // Points whose fraction is a single bit, some of which let costs in the loan jump.
    const char* const exactPoints[] = {"0", "-100", "-50", "-25", "12.5", "6.25", "-200"};
    int compared = 0, stepped = 0, otherStepped = 0, largeStepped = 0, large = 0, singly = 0;
    long long fastSingles = 0, literalTrials = 0, priced = 0, inIntegers = 0;
    for (int n = 0; n < 5200; ++n) {
        Fields f{};
        // One input in four may have the largest incomes: their searches
        // take up to millions of trials, and the reference steps every one.
        const bool largeIncome = uniform(0, 3) == 0;
        f.gross = static_cast<Count>(logUniform(1, largeIncome ? 9999999 : 99999));
        f.totalRatio = static_cast<Count>(uniform(1, 99));
        const long long limit = static_cast<long long>(f.gross) * f.totalRatio / 100;
        f.debt = static_cast<Count>(uniform(0, 9) == 0 ? uniform(-99999, 0) : uniform(0, std::min(limit, 999999LL)));
        switch (uniform(0, 9)) {
        case 0: case 1: case 2:  // a given tax
            f.annualTax = static_cast<Count>(uniform(1, 999999));
            break;
        case 3:  // a negative tax, estimated; now and then a falling estimate
            f.annualTax = static_cast<Count>(uniform(-99999, -1));
            f.mills = static_cast<Count>(uniform(0, 49) == 0 ? -uniform(1, 99) : uniform(1, 999));
            f.assessment = static_cast<Count>(uniform(1, 99));
            break;
        default:
            f.mills = static_cast<Count>(uniform(1, 999));
            f.assessment = static_cast<Count>(uniform(0, 99) == 0 ? -uniform(1, 9) : uniform(1, 99));
        }
        char rate[32], points[32];
        std::snprintf(rate, sizeof rate, "%.5f", logUniform(0.00001, 50));
        if (uniform(0, 2) == 0)
            std::snprintf(points, sizeof points, "%s", exactPoints[uniform(0, 6)]);
        else
            std::snprintf(points, sizeof points, "%.1f", uniform(0, 19) == 0 ? -logUniform(0.1, 999)
                                                                            : logUniform(0.1, 20));
        f.rate = rate;
        f.points = points;
        f.years = static_cast<Count>(uniform(1, 50));
        f.closingCosts = static_cast<Count>(uniform(0, 9) == 0 ? uniform(-9999, 0) : uniform(0, 99999));
        f.include = uniform(0, 1) == 1;
        // Costs in the loan with points of more than one bit: these
        // searches step trial by trial, both ways alike; keep them small.
        const Real pf = fp::mul(decimal(f.points), kOneHundredth);
        int exponent;
        const bool multiBitPoints = f.include && pf != 0 && std::fabs(std::frexp(pf, &exponent)) != 0.5L;
        if (multiBitPoints)
            f.gross = std::min<Count>(f.gross, 99999);
        f.downpayment = static_cast<Count>(uniform(-9, 99));
        if (decimal(f.rate) <= 0)
            continue;
        const SearchParams p = paramsOf(f);
        if (p.available < 0)
            continue;
        SCOPED_TRACE(testing::Message() << "input " << n << ": gross " << f.gross << " ratio " << f.totalRatio
                                        << " debt " << f.debt << " tax " << f.annualTax << " mills " << f.mills
                                        << " assessment " << f.assessment << " rate " << f.rate << " points "
                                        << f.points << " years " << f.years << " costs " << f.closingCosts
                                        << " include " << f.include << " down " << f.downpayment);
        const Outcome fast = fastRun(p);
        const Outcome literal = literalRun(p);
        expectSame(fast, literal);
        if (HasFatalFailure())
            return;
        ++compared;
        if (!literal.result)
            continue;
        const Count trials = literal.result->trials();
        literalTrials += trials;
        fastSingles += fast.result->singleSteps + fast.result->baseSteps;
        priced += fast.result->singleSteps;
        inIntegers += fast.result->integerSteps;
        singly += fast.result->singleSteps > 1000;
        const bool single = fast.result->singleSteps + fast.result->baseSteps > 1000;
        stepped += single;
        otherStepped += single && !multiBitPoints;
        if (trials > 10000) {
            ++large;
            largeStepped += single;
        }
    }
    EXPECT_GE(compared, 5000);
    EXPECT_LT(fastSingles * 4, literalTrials);
    std::printf("[ info ] %d inputs compared; %d of them stepped to over 1000 trials singly or by bases alone (%d "
                "of the %d with over 10000 trials; %d without costs and points of more than one bit in the loan), "
                "%d priced over 1000 singly; %lld trials stepped to (%lld priced singly, %lld by bases in "
                "integers) against %lld stepped\n",
                compared, stepped, largeStepped, large, otherStepped, singly, fastSingles, priced, inIntegers,
                literalTrials);
}

// Random inputs with the points and closing costs in the loan, where the
// bases round between trials: points of one to three decimals, now and then
// below 0, incomes up to the largest. Reports how often the search still
// steps trial by trial or by bases alone.
TEST(AffordabilityJumps, RandomInputsWithPointsInTheLoanEqualStepping)
{
    std::mt19937_64 random(20261213);
    auto uniform = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(random); };
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    auto logUniform = [&](double lo, double hi) { return std::exp(real(std::log(lo), std::log(hi))); };
    int compared = 0, stepped = 0, large = 0, largeStepped = 0, singly = 0;
    long long fastStepped = 0, literalTrials = 0, priced = 0, inIntegers = 0;
    for (int n = 0; n < 400; ++n) {
        Fields f{};
        // One in eight has an income near the largest (a million or more
        // trials, each stepped by the reference).
        f.gross = static_cast<Count>(uniform(0, 7) == 0 ? uniform(9000000, 9999999) : logUniform(100, 400000));
        f.totalRatio = static_cast<Count>(uniform(1, 99));
        f.debt = static_cast<Count>(uniform(0, 4) == 0 ? -uniform(0, 99999) : uniform(0, 999));
        if (uniform(0, 2) == 0) {
            f.annualTax = static_cast<Count>(uniform(1, 999999));
        } else {
            f.mills = static_cast<Count>(uniform(1, 999));
            f.assessment = static_cast<Count>(uniform(1, 99));
        }
        char rate[32], points[32];
        std::snprintf(rate, sizeof rate, "%.5f", logUniform(0.00001, 50));
        switch (uniform(0, 4)) {
        case 0: std::snprintf(points, sizeof points, "%.1f", real(0, 20)); break;
        case 1: std::snprintf(points, sizeof points, "%.2f", real(0, 9.99)); break;
        case 2: std::snprintf(points, sizeof points, ".%03d", static_cast<int>(uniform(1, 999))); break;
        case 3: std::snprintf(points, sizeof points, "%d", static_cast<int>(uniform(0, 20))); break;
        default: std::snprintf(points, sizeof points, "%.1f", -real(0.1, 99.9));
        }
        f.rate = rate;
        f.points = points;
        f.years = static_cast<Count>(uniform(1, 50));
        f.closingCosts = static_cast<Count>(uniform(0, 99999));
        f.include = true;
        f.downpayment = static_cast<Count>(uniform(-9, 99));
        const SearchParams p = paramsOf(f);
        if (p.available < 0)
            continue;
        SCOPED_TRACE(testing::Message() << "input " << n << ": gross " << f.gross << " ratio " << f.totalRatio
                                        << " debt " << f.debt << " tax " << f.annualTax << " mills " << f.mills
                                        << " assessment " << f.assessment << " rate " << f.rate << " points "
                                        << f.points << " years " << f.years << " costs " << f.closingCosts
                                        << " down " << f.downpayment);
        const Outcome fast = fastRun(p);
        const Outcome literal = literalRun(p);
        expectSame(fast, literal);
        if (HasFatalFailure())
            return;
        ++compared;
        if (!literal.result)
            continue;
        const Count trials = literal.result->trials();
        const Count steppedHere = fast.result->singleSteps + fast.result->baseSteps;
        literalTrials += trials;
        fastStepped += steppedHere;
        priced += fast.result->singleSteps;
        inIntegers += fast.result->integerSteps;
        singly += fast.result->singleSteps > 1000;
        stepped += steppedHere > 1000;
        if (trials > 100000) {
            ++large;
            largeStepped += steppedHere > 1000;
        }
    }
    EXPECT_GE(compared, 300);
    EXPECT_GE(large, 20);
    EXPECT_LT(fastStepped * 4, literalTrials);
    std::printf("[ info ] %d inputs with points in the loan compared; %d of them stepped over 1000 trials singly or "
                "by bases alone (%d of the %d with over 100000 trials), %d priced over 1000 singly; %lld trials "
                "stepped to (%lld priced singly, %lld by bases in integers) against %lld\n",
                compared, stepped, largeStepped, large, singly, fastStepped, priced, inIntegers, literalTrials);
}

}  // namespace
}  // namespace qm::qualify

namespace qm::qualify {
namespace {

// Each speed-up alone, the others off, against stepping: the result must be
// stepping's to the last bit (one that lands a trial early or late, or
// stops for another reason, fails), and on the inputs where it does its work
// it must reach most of the trials itself (one that always refuses fails).
struct SpeedUpCounter {
    SpeedUp speedUp;
    const char* name;
    Count SearchResult::*trials;  // the trials it reached
};
const SpeedUpCounter kSpeedUps[] = {
    {kExactJumps, "exact jumps", &SearchResult::exactJumps},
    {kTieJumps, "jumps up to the first tie", &SearchResult::tieJumps},
    {kDriftJumps, "drift jumps", &SearchResult::driftJumps},
    {kBaseStretches, "bases stepped alone in floating point", &SearchResult::baseSteps},
    {kIntegerBaseSteps, "bases stepped alone in integers", &SearchResult::integerSteps},
};

const SpeedUpCounter& counterOf(SpeedUp s)
{
    for (const SpeedUpCounter& c : kSpeedUps)
        if (c.speedUp == s)
            return c;
    std::abort();
}

// Every trial after the first is reached one way, and only by what was on.
void expectCountsAddUp(const SearchResult& r, unsigned on)
{
    EXPECT_EQ(1 + r.singleSteps + r.baseSteps + r.exactJumps + r.tieJumps + r.driftJumps, r.trials());
    EXPECT_LE(r.integerSteps, r.baseSteps);
    for (const SpeedUpCounter& c : kSpeedUps) {
        if ((on & c.speedUp) == 0 && c.speedUp != kBaseStretches) {
            EXPECT_EQ(r.*c.trials, 0) << c.name << " was off";
        }
    }
    if ((on & (kBaseStretches | kIntegerBaseSteps)) == 0) {
        EXPECT_EQ(r.baseSteps, 0);
    }
    if ((on & kBaseStretches) == 0) {
        EXPECT_EQ(r.baseSteps, r.integerSteps);
    }
}

TEST(AffordabilitySpeedUps, EachAloneOnItsOwnInputsEqualsStepping)
{
    struct Row {
        const char* name;
        SpeedUp alone;
        Fields f;
    };
    // The largest incomes, where a search takes one to three million trials.
    const Row rows[] = {
        {"exact: no costs in the loan", kExactJumps, {9999999, 99, 0, 0, 100, 25, "0.01", "2.5", 50, 2500, false, 5}},
        {"exact: extreme tax and downpayment", kExactJumps,
         {9999999, 99, -99999, 0, 999, 99, ".00001", "2.5", 50, 2500, false, 99}},
        {"exact: points 0 in the loan", kExactJumps, {9999999, 99, 0, 0, 100, 25, "0.01", "0", 50, 99999, true, 5}},
        {"exact: loans below 0", kExactJumps,
         {387644, 1, 2914, 817287, 0, 0, "0.00003", "-100", 18, 62307, true, 39}},
        {"ties: points .858, no tie", kTieJumps, {9999999, 99, 0, 0, 100, 25, "0.01", ".858", 50, 2500, true, 5}},
        {"ties: a tie after 108141 trials", kTieJumps, {9090766, 99, 0, 0, 100, 25, "0.01", ".649", 50, 79425, true, 5}},
        {"ties: points 6.13", kTieJumps, {9999999, 99, 0, 0, 100, 25, "0.01", "6.13", 50, 2500, true, 5}},
        {"drifts: points 2.5", kDriftJumps, {9999999, 99, 0, 0, 100, 25, "0.01", "2.5", 50, 2500, true, 5}},
        {"drifts: points 20", kDriftJumps, {9999999, 99, 0, 0, 100, 25, "0.01", "20", 50, 99999, true, 5}},
        {"drifts: points -86", kDriftJumps, {9999999, 99, 0, 0, 100, 25, "0.01", "-86", 50, 2500, true, 5}},
        {"drifts: ties of half a unit", kDriftJumps,
         {383652, 60, 804, 0, 791, 33, "1.17599", "11.8", 14, 91829, true, 35}},
        // Roundings of exactly half a grid in every period, which go to the
        // even neighbour (found among random inputs).
        {"drifts: a tie every period, points .816", kDriftJumps,
         {6526588, 72, 985, 0, 712, 57, "0.02970", ".816", 37, 56448, true, 42}},
        {"drifts: a tie every period, points 9.98", kDriftJumps,
         {3512664, 22, 259, 0, 915, 21, "0.08352", "9.98", 37, 27280, true, 53}},
        {"drifts: a tie every period, points .846", kDriftJumps,
         {308544, 86, 382, 0, 497, 41, "1.09097", ".846", 43, 66575, true, 78}},
        {"drifts: a tie every period, points .27", kDriftJumps,
         {1107138, 39, 421, 0, 210, 13, "0.00042", "0.27", 24, 84090, true, 33}},
        {"drifts: a landing decided by a tie every period, points .677", kDriftJumps,
         {301965, 87, 153, 0, 780, 80, "1.06302", ".677", 47, 77136, true, 21}},
        {"floating point: no costs in the loan", kBaseStretches,
         {9999999, 99, 0, 0, 100, 25, "0.01", "2.5", 50, 2500, false, 5}},
        {"floating point: points 8.57", kBaseStretches, {9999999, 99, 0, 0, 100, 25, "0.01", "8.57", 50, 2500, true, 5}},
        {"floating point: 98 down", kBaseStretches,
         {9171734, 99, 0, 0, 361, 78, "0.2589", "6.02", 50, 93707, true, 98}},
        {"integers: points 6.13", kIntegerBaseSteps, {9999999, 99, 0, 0, 100, 25, "0.01", "6.13", 50, 2500, true, 5}},
        {"integers: points 8.57", kIntegerBaseSteps, {9999999, 99, 0, 0, 100, 25, "0.01", "8.57", 50, 2500, true, 5}},
        {"integers: points 4.98", kIntegerBaseSteps, {9999999, 99, 0, 0, 100, 25, "0.01", "4.98", 50, 2500, true, 5}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const SearchParams p = paramsOf(r.f);
        const Outcome alone = runOf([&] { return AffordabilitySearch(p, r.alone); });
        const Outcome literal = literalRun(p);
        expectSame(alone, literal);
        ASSERT_TRUE(alone.result);
        const SearchResult& s = *alone.result;
        expectCountsAddUp(s, r.alone);
        const SpeedUpCounter& c = counterOf(r.alone);
        // Most of the trials: where it works at all, a speed-up takes all
        // but those near the binade boundaries and the end.
        EXPECT_GT(s.*c.trials * 2, s.trials()) << c.name << " reached " << s.*c.trials << " of " << s.trials();
    }
}

// Random inputs of the kinds each speed-up meets, each speed-up alone and
// all together: stepping's result every time.
TEST(AffordabilitySpeedUps, EachAloneOnRandomInputsEqualsStepping)
{
    std::mt19937_64 random(20261216);
    auto uniform = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(random); };
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    auto logUniform = [&](double lo, double hi) { return std::exp(real(std::log(lo), std::log(hi))); };
    long long reached[std::size(kSpeedUps)] = {};
    int compared = 0;
    for (int n = 0; n < 160; ++n) {
        Fields f{};
        f.gross = static_cast<Count>(uniform(0, 9) == 0 ? uniform(9000000, 9999999) : logUniform(100, 400000));
        f.totalRatio = static_cast<Count>(uniform(1, 99));
        f.debt = static_cast<Count>(uniform(0, 4) == 0 ? -uniform(0, 99999) : uniform(0, 999));
        if (uniform(0, 2) == 0) {
            f.annualTax = static_cast<Count>(uniform(1, 999999));
        } else {
            f.mills = static_cast<Count>(uniform(1, 999));
            f.assessment = static_cast<Count>(uniform(1, 99));
        }
        char rate[32], points[32];
        std::snprintf(rate, sizeof rate, "%.5f", logUniform(0.00001, 50));
        switch (uniform(0, 5)) {
        case 0: std::snprintf(points, sizeof points, "%.1f", real(0, 20)); break;
        case 1: std::snprintf(points, sizeof points, "%.2f", real(0, 9.99)); break;
        case 2: std::snprintf(points, sizeof points, ".%03d", static_cast<int>(uniform(1, 999))); break;
        case 3: std::snprintf(points, sizeof points, "%d", static_cast<int>(uniform(0, 20))); break;
        case 4: std::snprintf(points, sizeof points, "%s", uniform(0, 1) == 0 ? "12.5" : "-100"); break;
        default: std::snprintf(points, sizeof points, "%.1f", -real(0.1, 99.9));
        }
        f.rate = rate;
        f.points = points;
        f.years = static_cast<Count>(uniform(1, 50));
        f.closingCosts = static_cast<Count>(uniform(0, 99999));
        f.include = uniform(0, 3) != 0;
        f.downpayment = static_cast<Count>(uniform(-9, 99));
        const SearchParams p = paramsOf(f);
        if (p.available < 0)
            continue;
        SCOPED_TRACE(testing::Message() << "input " << n << ": gross " << f.gross << " ratio " << f.totalRatio
                                        << " debt " << f.debt << " tax " << f.annualTax << " mills " << f.mills
                                        << " assessment " << f.assessment << " rate " << f.rate << " points "
                                        << f.points << " years " << f.years << " costs " << f.closingCosts
                                        << " include " << f.include << " down " << f.downpayment);
        const Outcome literal = literalRun(p);
        for (std::size_t i = 0; i < std::size(kSpeedUps); ++i) {
            const SpeedUpCounter& c = kSpeedUps[i];
            SCOPED_TRACE(c.name);
            const Outcome alone = runOf([&] { return AffordabilitySearch(p, c.speedUp); });
            expectSame(alone, literal);
            if (HasFatalFailure())
                return;
            if (alone.result) {
                expectCountsAddUp(*alone.result, c.speedUp);
                reached[i] += (*alone.result).*c.trials;
            }
        }
        ++compared;
    }
    EXPECT_GE(compared, 120);
    // Each one did some work on these inputs.
    for (std::size_t i = 0; i < std::size(kSpeedUps); ++i)
        EXPECT_GT(reached[i], 100000) << kSpeedUps[i].name;
    std::printf("[ info ] %d inputs, each speed-up alone; trials reached:", compared);
    for (std::size_t i = 0; i < std::size(kSpeedUps); ++i)
        std::printf(" %s %lld;", kSpeedUps[i].name, reached[i]);
    std::printf("\n");
}

}  // namespace
}  // namespace qm::qualify
