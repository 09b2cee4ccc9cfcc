// Bases stepped alone in integers against the same steps in floating point,
// as the affordability search takes them: the base after any number of
// steps must be the same to the last bit wherever the integers vouch for it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "loan/fault.h"
#include "screens/qualify/base_steps.h"
#include "tests/real_bits.h"

namespace qm::qualify {
namespace {

using test::bitsOf;

struct Stepped {
    Real base;
    std::int64_t drifts;  // steps whose base was not the last one plus the step
};

// Each base is the last trial's mortgage less its costs, plus the step.
Stepped stepLiterally(Real from, Real step, Real points, Real closing, std::int64_t count)
{
    Real base = from;
    Real costs = fp::add(fp::mul(base, points), closing);
    Real mortgage = fp::add(base, costs);
    std::int64_t drifts = 0;
    for (std::int64_t j = 0; j < count; ++j) {
        const Real back = fp::sub(mortgage, costs);
        drifts += back != base;
        base = fp::add(back, step);
        costs = fp::add(fp::mul(base, points), closing);
        mortgage = fp::add(base, costs);
    }
    return {base, drifts};
}

Real pointsOf(const char* text) { return fp::mul(std::strtold(text, nullptr), kOneHundredth); }

// A base on its binade's grid: 2^e x (1 + fraction), cut to 64 bits.
Real onGrid(Real x)
{
    const int e = std::ilogb(x);
    return std::ldexp(std::nearbyint(std::ldexp(x, 63 - e)), e - 63);
}

// The slowest inputs known: the mortgage a binade above the base, where
// the bases drift in patterns that do not repeat for long; and the
// largest points, where nearly every step drifts.
TEST(BaseSteps, StretchesOfTheSlowestSearchesEqualSteppingLiterally)
{
    struct Row {
        const char* points;
        Real closing;
        Real from;
        Real step;
        std::int64_t count;
        std::int64_t minDrifts;  // shows the stretch drifts as it should
    };
    const Real top = 0x1p32L;
    const Row rows[] = {
        {"6.13", 2500, top - 1000000, -2000, 65536, 20000},
        {"8.57", 2500, top - 1000000, -2000, 65536, 20000},
        {"4.98", 2500, top - 1000000, -2000, 65536, 20000},
        {"4.97", 70040, top - 3000000, -2000, 40000, 10000},
        {"19.99", 2500, top - 1000000, -2000, 65536, 40000},
        {"3.33", 0, top - 2000000, -2000, 50000, 10000},
        {"8.57", 2500, onGrid(top / 1.0857L + 12345), 10, 100000, 20000},
        {"6.13", 99999, onGrid((top - 99999) / 1.0613L + 777), 10, 200000, 20000},
        {".858", 2500, top - 10000, -2000, 4, 0},
        {"2.52", 2500, 0x1p33L - 4000000, -2000, 1500, 100},
        // Mortgage and base in one binade, costs on a grid of half the
        // base's unit: costs of exactly half a unit make both the mortgage
        // and mortgage less costs ties, and the drift of one unit down must
        // not be taken for one up.
        {"11.8", 91829, 0xd.555023c9467599bp+21L, -2000, 4096, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("points ") + r.points + " from " + std::to_string(static_cast<double>(r.from)));
        const Real points = pointsOf(r.points);
        const Stepped literal = stepLiterally(r.from, r.step, points, r.closing, r.count);
        EXPECT_GE(literal.drifts, r.minDrifts);
        BaseSteps steps(points, r.closing);
        Real to = 0;
        ASSERT_TRUE(steps.run(r.from, r.step, r.count, to));
        EXPECT_EQ(bitsOf(to), bitsOf(literal.base));
        // Again from the same object: its table is kept for the same binades.
        Real again = 0;
        ASSERT_TRUE(steps.run(r.from, r.step, r.count, again));
        EXPECT_EQ(bitsOf(again), bitsOf(literal.base));
    }
}

// Where the integers cannot vouch for a stretch they must say so: a base,
// product, costs or mortgage that leaves its binade on the way, points of
// 0 or below, costs as coarse as the base, bases too small.
TEST(BaseSteps, RefusesStretchesWhoseBinadesChange)
{
    struct Row {
        const char* name;
        const char* points;
        Real closing;
        Real from;
        Real step;
        std::int64_t count;
    };
    const Real top = 0x1p32L;
    const Row rows[] = {
        {"base crosses its binade", "6.13", 2500, 0x1p31L + 3000000, -2000, 2000},
        {"base crosses up", "6.13", 2500, top - 30000, 10, 5000},
        {"mortgage falls into the base's binade", "6.13", 2500, top / 1.0613L + 1000000, -2000, 1000},
        {"product crosses its binade", "12.5", 2500, onGrid(0x1p28L / 0.125L + 100000), -2000, 200},
        {"points 0", "0", 2500, top - 1000000, -2000, 100},
        {"points below 0", "-6.13", 2500, top - 1000000, -2000, 100},
        {"costs in the base's binade", "6.13", 500000, 700000, -2, 10},
        {"bases below 1024", "6.13", 0, 1000, -2, 10},
        {"step not on the base's grid", "6.13", 2500, 0x1p70L, -2000, 10},
        {"step of an odd number of units", "6.13", 2500, 0x1.8p40L, -0x3p-23L, 10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        BaseSteps steps(pointsOf(r.points), r.closing);
        Real to = 0;
        EXPECT_FALSE(steps.run(onGrid(r.from), r.step, r.count, to));
    }
}

// Random stretches: points of one to three decimals and of few bits (whose
// products often lie exactly halfway between two values of their grid),
// closing costs now and then below 0, bases of many binades, near the top
// of one (the mortgage above it) or anywhere, both steps of the search.
TEST(BaseSteps, RandomStretchesEqualSteppingLiterally)
{
    std::mt19937_64 random(20261215);
    auto uniform = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(random); };
    const char* const fewBits[] = {"37.5", "18.75", "3.125", "9.375", "43.75", "30", "15", "7.5", "62.5"};
    int compared = 0, drifting = 0, refused = 0;
    for (int n = 0; n < 3000; ++n) {
        char points[32];
        switch (uniform(0, 4)) {
        case 0: std::snprintf(points, sizeof points, "%.2f", static_cast<double>(uniform(1, 1999)) * 0.01); break;
        case 1: std::snprintf(points, sizeof points, ".%03d", static_cast<int>(uniform(1, 999))); break;
        case 2: std::snprintf(points, sizeof points, "%.1f", static_cast<double>(uniform(1, 199)) * 0.1); break;
        case 3: std::snprintf(points, sizeof points, "%s", fewBits[uniform(0, 8)]); break;
        default: std::snprintf(points, sizeof points, "%.3f", static_cast<double>(uniform(1, 49999)) * 0.001);
        }
        const Real pf = pointsOf(points);
        Real closing = static_cast<Real>(uniform(0, 5) == 0 ? -uniform(0, 9999) : uniform(0, 99999));
        const Real step = uniform(0, 1) == 0 ? -2000 : 10;
        const int e = static_cast<int>(uniform(12, 45));
        const Real binade = std::ldexp(Real{1}, e);
        Real from;
        if (uniform(0, 1) == 0) {
            // The mortgage in the binade above: bases from 2^(e+1) / (1 + points) up.
            const Real lowest = 2 * binade / (1 + pf);
            from = lowest + (2 * binade - lowest) * static_cast<Real>(uniform(0, 1 << 20)) / (1 << 20);
        } else {
            from = binade * (1 + static_cast<Real>(uniform(0, 1 << 30)) / (1 << 30));
        }
        from = onGrid(from);
        // Now and then costs nearly as large as the base: on a grid of half
        // its unit or a quarter, where their ties are frequent.
        if (uniform(0, 3) == 0)
            closing = std::floor(from * static_cast<Real>(uniform(25, 49)) / 100 - from * pf);
        const std::int64_t count = uniform(0, 3) == 0 ? uniform(1, 20) : uniform(1, 20000);
        SCOPED_TRACE(testing::Message() << "case " << n << ": points " << points << " closing " << closing
                                        << " step " << step << " from " << std::hexfloat
                                        << static_cast<double>(from) << " count " << count);
        BaseSteps steps(pf, closing);
        Real to = 0;
        if (!steps.run(from, step, count, to)) {
            ++refused;
            continue;
        }
        const Stepped literal = stepLiterally(from, step, pf, closing, count);
        ASSERT_EQ(bitsOf(to), bitsOf(literal.base));
        ++compared;
        drifting += literal.drifts > 0;
    }
    EXPECT_GE(compared, 1000);
    EXPECT_GE(drifting, 500);
    std::printf("[ info ] %d stretches compared, %d of them drifting; %d refused\n", compared, drifting, refused);
}

}  // namespace
}  // namespace qm::qualify
