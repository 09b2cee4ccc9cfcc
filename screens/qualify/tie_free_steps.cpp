#include "screens/qualify/tie_free_steps.h"

#include <algorithm>
#include <cmath>

#include "screens/qualify/jump_proof.h"
#include "screens/qualify/trial_pricing.h"

namespace qm::qualify {

namespace {

// The window's modulus N = 2^bits must leave the products (B + j S) M of a
// 64-bit base and a 64-bit mantissa, and HalfWindow's n, within the 128 bits
// of Wide: bits <= 127. Two bits at least, so that half of N is a whole
// number of units w.
constexpr int kFewestModulusBits = 2;
constexpr int kMostModulusBits = 127;
static_assert(kMostModulusBits < 8 * static_cast<int>(sizeof(Wide)), "the modulus must fit the remainders' type");

}  // namespace

TieFreeSteps::TieFreeSteps(const SearchParams& params, bool includeCosts)
    : params_(params), includeCosts_(includeCosts), pointsExact_(PointsExact(params, includeCosts))
{
    const Real pf = params.pointsFraction;
    if (pf > 0 && std::isfinite(pf)) {
        int exponent = 0;
        const Real mantissa = std::frexp(pf, &exponent);
        pointsMantissa_ = static_cast<std::uint64_t>(std::ldexp(mantissa, 64));
        pointsExponent_ = exponent;
    }
}

bool TieFreeSteps::mayJump(Real base, Real mortgage) const
{
    if (!includeCosts_ || pointsExact_ || !(base > 0) || !std::isfinite(base))
        return true;
    return exponentOf(mortgage) == exponentOf(base) && mortgage > 0;
}

Count TieFreeSteps::steps(Real from, Real step, Count most) const
{
    if (!needed())
        return most;
    const Real pf = params_.pointsFraction;
    if (pointsMantissa_ == 0 || !(from > 0) || !std::isfinite(from) || most <= 0)
        return 0;
    const int e = std::ilogb(from);
    const int bits = 64 - pointsExponent_;  // N = 2^bits
    if (e < 0 || e > 63 || bits < kFewestModulusBits || bits > kMostModulusBits)
        return 0;
    const std::uint64_t b0 = static_cast<std::uint64_t>(std::ldexp(from, 63 - e));
    if (b0 % 2 == 0)
        return most;
    // The bases in units u stay strictly inside the binade for n steps.
    const Wide stepUnits = static_cast<Wide>(std::ldexp(std::fabs(step), 63 - e));
    const Wide inside = step > 0 ? ~std::uint64_t{0} - b0 : b0 - (std::uint64_t{1} << 63) - 1;
    const Count n = static_cast<Count>(std::min<Wide>(inside / stepUnits, static_cast<Wide>(most)));
    if (n == 0)
        return 0;
    const Wide modulus = Wide{1} << bits;
    const Wide mask = modulus - 1;
    const Wide perStep = ((step > 0 ? stepUnits : -stepUnits) * pointsMantissa_) & mask;
    const Real closing = static_cast<Real>(params_.closingCosts);
    // The binades of the product and the costs (the costs' sign too): each
    // holds over one run of trials, as both move monotonically.
    struct Grids {
        int product, costs, sign;
        bool operator==(const Grids&) const = default;
    };
    const auto gridsAt = [&](Count j) {
        const Real product = (from + step * static_cast<Real>(j)) * pf;
        const Real costs = product + closing;
        return Grids{exponentOf(product), costs == 0 ? 0 : exponentOf(costs), (costs > 0) - (costs < 0)};
    };
    // Ties matter at trials 0 to n - 1: a jump of n steps lands after them.
    for (Count j0 = 0; j0 < n;) {
        const Grids grids = gridsAt(j0);
        Count j1 = n - 1;
        if (!(gridsAt(j1) == grids)) {
            Count same = j0, other = j1;
            while (other - same > 1) {
                const Count middle = same + (other - same) / 2;
                (gridsAt(middle) == grids ? same : other) = middle;
            }
            j1 = same;
        }
        // The grids in units w; one of u or coarser leaves the costs a
        // multiple of u, which is never a tie; so do costs of 0.
        const int productGrid = grids.product - e + bits;
        const int costsGrid = grids.costs - e + bits;
        if (grids.sign != 0 && productGrid < bits && costsGrid < bits) {
            const Window window = halfWindow(bits, productGrid, costsGrid);
            const Wide base = static_cast<Wide>(b0) + static_cast<Wide>(j0) * (step > 0 ? stepUnits : -stepUnits);
            const Wide start = (base * pointsMantissa_) & mask;
            const Wide hit =
                FirstHit(perStep, start, modulus, window.low, window.high, static_cast<std::uint64_t>(j1 - j0));
            if (hit <= static_cast<Wide>(j1 - j0))
                return j0 + static_cast<Count>(hit);
        }
        j0 = j1 + 1;
    }
    return n;
}

Window TieFreeSteps::halfWindow(int bits, int productGrid, int costsGrid) const
{
    if (!(windowKey_[0] == bits && windowKey_[1] == productGrid && windowKey_[2] == costsGrid)) {
        window_ = HalfWindow(bits, productGrid, costsGrid);
        windowKey_[0] = bits;
        windowKey_[1] = productGrid;
        windowKey_[2] = costsGrid;
    }
    return window_;
}

}  // namespace qm::qualify
