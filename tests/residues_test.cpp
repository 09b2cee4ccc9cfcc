// The remainder arithmetic the affordability search proves its jumps with,
// against brute force: every small case, and random large moduli with the
// answer planted at a known distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "screens/qualify/residues.h"

namespace qm::qualify {
namespace {

std::string text(Wide x)
{
    std::string s;
    do {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(x % 10)));
        x /= 10;
    } while (x != 0);
    return s;
}

// Steps k = 0, 1, ... adding a modulo m, as the search would step its trials.
Wide bruteFirstHit(Wide a, Wide b, Wide m, Wide l, Wide r, std::uint64_t limit)
{
    Wide value = b;
    for (std::uint64_t k = 0; k <= limit; ++k) {
        if (value >= l && value <= r)
            return k;
        value = value >= m - a ? value - (m - a) : value + a;
    }
    return Wide{limit} + 1;
}

TEST(Residues, FirstHitEqualsBruteForceOnEverySmallCase)
{
    // Every multiplier (0 and divisors of the modulus included), offset and
    // window, for moduli that are and are not powers of two; limits that cut
    // the search short and limits past every period.
    for (Wide m = 1; m <= 13; ++m)
        for (Wide a = 0; a < m; ++a)
            for (Wide b = 0; b < m; ++b)
                for (Wide l = 0; l < m; ++l)
                    for (Wide r = l; r < m; ++r)
                        for (std::uint64_t limit : {0, 1, 2, 5, 40}) {
                            const Wide expected = bruteFirstHit(a, b, m, l, r, limit);
                            const Wide found = FirstHit(a, b, m, l, r, limit);
                            ASSERT_TRUE(found == expected)
                                << text(found) << " instead of " << text(expected) << " for a " << text(a) << " b " << text(b) << " m " << text(m) << " window ["
                                << text(l) << ", " << text(r) << "] limit " << limit;
                        }
}

TEST(Residues, FirstHitEqualsBruteForceOnLargeModuli)
{
    std::mt19937_64 random(20261217);
    const auto wide = [&](Wide below) {
        const Wide x = (Wide{random()} << 64) | random();
        return below == 0 ? x : x % below;
    };
    int planted = 0, missed = 0;
    for (int n = 0; n < 4000; ++n) {
        const int bits = static_cast<int>(random() % 127) + 1;
        const Wide m = n % 5 == 0 ? wide(Wide{1} << 127) + 1 : Wide{1} << bits;  // odd moduli too
        Wide a = wide(m);
        if (n % 7 == 0)
            a = (m - 1) - wide(1 + m / 1000000);  // steps just short of a full turn
        if (n % 11 == 0)
            a = wide(1 + m / (Wide{1} << 40));  // tiny steps
        const Wide b = wide(m);
        const std::uint64_t limit = 1 + random() % 3000;
        // A window around the value at a planted step, sometimes touching
        // 0 or the top, sometimes a single value, sometimes far too narrow
        // to be hit at all.
        const std::uint64_t at = random() % (limit + 1);
        Wide target = b;
        for (std::uint64_t k = 0; k < at; ++k)
            target = target >= m - a ? target - (m - a) : target + a;
        const Wide width = n % 3 == 0 ? 0 : wide(1 + m / (Wide{1} << (random() % 64)));
        Wide l = target > width ? target - width : 0;
        Wide r = m - 1 - target > width ? target + width : m - 1;
        switch (n % 6) {
        case 0: l = 0; break;
        case 1: r = m - 1; break;
        case 2: l = r = target; break;
        case 3: if (target + 1 < m) l = r = target + 1; break;
        default: break;
        }
        const Wide expected = bruteFirstHit(a, b, m, l, r, limit);
        const Wide found = FirstHit(a, b, m, l, r, limit);
        ASSERT_TRUE(found == expected) << text(found) << " instead of " << text(expected) << " for a " << text(a) << " b " << text(b) << " m " << text(m) << " window [" << text(l) << ", " << text(r)
            << "] limit " << limit;
        planted += expected <= limit && expected > 0;
        missed += expected > limit;
    }
    // Both outcomes occur, and hits beyond the first step.
    EXPECT_GT(planted, 1000);
    EXPECT_GT(missed, 100);
}

TEST(Residues, RoundToGridRoundsToNearestWithTiesToEven)
{
    for (int k = 0; k <= 6; ++k)
        for (Wide x = 0; x < 300; ++x) {
            const double grid = std::ldexp(1.0, k);
            const double expected = std::nearbyint(static_cast<double>(x) / grid) * grid;  // ties to even
            ASSERT_EQ(static_cast<double>(RoundToGrid(x, k)), expected) << "x " << text(x) << " k " << k;
        }
    // Grids finer than the unit leave whole numbers alone; the widest values.
    EXPECT_EQ(text(RoundToGrid(7, -3)), "7");
    const Wide top = (Wide{1} << 127) - 1;
    EXPECT_EQ(text(RoundToGrid(top, 64)), text(Wide{1} << 127));
    EXPECT_EQ(text(RoundToGrid((Wide{1} << 126) + (Wide{1} << 63), 64)), text(Wide{1} << 126));  // a tie, to even
}

TEST(Residues, HalfWindowHoldsExactlyTheRemaindersThatRoundToHalf)
{
    for (int bits = 1; bits <= 11; ++bits) {
        const Wide n = Wide{1} << bits;
        for (int product = -2; product < bits; ++product)
            for (int costs = -2; costs < bits; ++costs) {
                const Window w = HalfWindow(bits, product, costs);
                for (Wide x = 0; x < n; ++x) {
                    // Both roundings by the floating-point unit itself.
                    const double once = std::nearbyint(std::ldexp(static_cast<double>(x), -std::max(product, 0)));
                    const double onProduct = std::ldexp(once, std::max(product, 0));
                    const double twice = std::nearbyint(std::ldexp(onProduct, -std::max(costs, 0)));
                    const double rounded = std::fmod(std::ldexp(twice, std::max(costs, 0)), static_cast<double>(n));
                    const bool half = rounded == static_cast<double>(n / 2);
                    ASSERT_EQ(x >= w.low && x <= w.high, half)
                        << "x " << text(x) << " bits " << bits << " grids " << product << ", " << costs;
                }
            }
    }
}

}  // namespace
}  // namespace qm::qualify
