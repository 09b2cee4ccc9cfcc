// Exact integer arithmetic on remainders, for the affordability search's
// proof that no trial of a stretch rounds its base away: where amounts are
// whole numbers of a small unit, a trial's amounts rise by a fixed number of
// units per step, and what matters is their remainder modulo a power of two.
#pragma once

#include <cstdint>

namespace qm::qualify {

__extension__ typedef unsigned __int128 Wide;
__extension__ typedef __int128 SignedWide;

// x rounded to the nearest multiple of 2^k, a tie to the even multiple, as
// a floating-point operation rounds onto a grid of 2^k units; k <= 0 leaves
// a whole number as it is. Needs x + 2^k below 2^128.
inline Wide RoundToGrid(Wide x, int k)
{
    if (k <= 0)
        return x;
    const Wide half = Wide{1} << (k - 1);
    const Wide rest = x & ((Wide{1} << k) - 1);
    Wide q = x >> k;
    if (rest > half || (rest == half && (q & 1) != 0))
        ++q;
    return q << k;
}

namespace detail {

// a y = quotient x by + rest with rest < by, without forming the product
// (it may need 192 bits). Needs a < by <= 2^127.
struct QuotientRest {
    Wide quotient, rest;
};
inline QuotientRest MulDivided(Wide a, std::uint64_t y, Wide by)
{
    QuotientRest r{0, 0};
    for (int bit = 63; bit >= 0; --bit) {
        r.quotient <<= 1;
        r.rest <<= 1;
        if (r.rest >= by) {
            r.rest -= by;
            ++r.quotient;
        }
        if ((y >> bit) & 1) {
            r.rest += a;
            if (r.rest >= by) {
                r.rest -= by;
                ++r.quotient;
            }
        }
    }
    return r;
}

// The least x in [0, limit] with l <= (a x) mod m <= r, or limit + 1.
// Where no multiple of a lies in [l, r] the answer is the first y for which
// [l + m y, r + m y] holds one: a question of the same form with modulus a
// and multiplier m mod a, so the moduli fall as in Euclid's algorithm.
inline Wide FirstMultipleIn(Wide a, Wide m, Wide l, Wide r, std::uint64_t limit)
{
    const Wide none = Wide{limit} + 1;
    if (l == 0)
        return 0;
    if (a == 0)
        return none;
    // Every x that lands in [l, r] has a x >= l.
    const Wide k = l / a + (l % a != 0);
    if (k > limit)
        return none;
    if (a * k <= r)  // below 2 m: no overflow
        return k;
    // l mod a >= 1 and r - l < a here, so the window for y does not wrap.
    const Wide y = FirstMultipleIn(m % a, a, a - r % a, a - l % a, limit);
    if (y > limit)
        return none;
    // x = ceil((l + m y) / a), with m = q a + s: q y + ceil((l + s y) / a).
    const Wide q = m / a;
    const std::uint64_t yy = static_cast<std::uint64_t>(y);
    if (yy > 0 && q > Wide{limit} / yy)
        return none;
    const QuotientRest sy = MulDivided(m % a, yy, a);
    const Wide tail = l + sy.rest;  // below m + a
    const Wide x = q * yy + sy.quotient + tail / a + (tail % a != 0);
    return x > limit ? none : x;
}

}  // namespace detail

// The least k in [0, limit] with l <= (a k + b) mod m <= r, or limit + 1
// when there is none. Needs 0 < m <= 2^127, a < m, b < m, l <= r < m.
inline Wide FirstHit(Wide a, Wide b, Wide m, Wide l, Wide r, std::uint64_t limit)
{
    // Shift the window by -b: where it then wraps past 0 it holds b itself.
    const Wide low = l >= b ? l - b : l + (m - b);
    const Wide high = r >= b ? r - b : r + (m - b);
    if (low > high)
        return 0;
    return detail::FirstMultipleIn(a, m, low, high, limit);
}

// The remainders x modulo n = 2^bits that, rounded onto 2^productGrid units
// and the result onto 2^costsGrid units, give n/2 modulo n: [low, high].
// The two roundings are monotone and move x by less than the coarser grid,
// so the remainders form one interval around n/2. Needs both grids at most
// n/2 (so that rounding commutes with adding multiples of n) and bits <= 127.
struct Window {
    Wide low, high;
};
inline Window HalfWindow(int bits, int productGrid, int costsGrid)
{
    const Wide n = Wide{1} << bits;
    const Wide half = n / 2;
    const int coarser = productGrid > costsGrid ? productGrid : costsGrid;
    const Wide span = Wide{1} << (coarser > 0 ? coarser : 0);
    const auto rounded = [&](Wide x) { return RoundToGrid(RoundToGrid(x, productGrid), costsGrid); };
    Window w{};
    // The least x that rounds to half or above.
    Wide below = half > span ? half - span : 0, above = half;
    if (rounded(below) >= half) {
        w.low = below;
    } else {
        while (above - below > 1) {
            const Wide middle = below + (above - below) / 2;
            (rounded(middle) >= half ? above : below) = middle;
        }
        w.low = above;
    }
    // The greatest x that rounds to half or below.
    below = half;
    above = half + span < n ? half + span : n - 1;
    if (rounded(above) <= half) {
        w.high = above;
    } else {
        while (above - below > 1) {
            const Wide middle = below + (above - below) / 2;
            (rounded(middle) <= half ? below : above) = middle;
        }
        w.high = below;
    }
    return w;
}

}  // namespace qm::qualify
