#include "screens/qualify/drift_jumps.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace qm::qualify {

namespace {

// The remainders are kept modulo 2^(shift + 2) in 128 bits, and a sum of two
// of them must not wrap: shift + 2 + 1 bits at most.
constexpr int kFewestDriftShift = 2;
constexpr int kMostDriftShift = 124;
static_assert(kMostDriftShift + 2 + 1 <= 8 * static_cast<int>(sizeof(Wide)), "a sum of two remainders must fit");

// comesBack's slack. A rounding to nearest moves a value by at most half a
// unit of its last place, 2^(ilogb - 64); each rounding is covered by two
// units, 2^(ilogb + kSlackUnitExponent), four times over. The rounding of
// 1 + points moves base x (1 + points) by at most 2^-64 of it, covered by
// 2^kOnePlusSlackExponent of the base while |1 + points| <= 2^kLog2MostOnePlus,
// which comesBack checks.
constexpr int kSlackUnitExponent = -62;
constexpr int kOnePlusSlackExponent = -60;
constexpr int kLog2MostOnePlus = 4;
static_assert(kSlackUnitExponent >= 1 - kSignificandBits, "each slack term must cover a half unit twice");
static_assert(kOnePlusSlackExponent - kLog2MostOnePlus >= -kSignificandBits,
              "the slack must cover the rounding of 1 + points times the base");

// Inline, as the checks of every stretch's trials call them in their loops.
inline bool inside(Real x) { return x != 0 && std::isfinite(x) && !powerOfTwo(x); }
inline bool sameBinade(Real a, Real b)
{
    return inside(a) && inside(b) && (a < 0) == (b < 0) && exponentOf(a) == exponentOf(b);
}

}  // namespace

DriftJumps::DriftJumps(const SearchParams& params, bool includeCosts) : params_(params)
{
    const Real pf = params.pointsFraction;
    if (!includeCosts || pf == 0 || !std::isfinite(pf))
        return;
    int exponent = 0;
    const Real mantissa = std::frexp(std::fabs(pf), &exponent);
    mantissa_ = static_cast<std::uint64_t>(std::ldexp(mantissa, 64));
    shift_ = 64 - exponent;  // the product's unit is the base's unit / 2^shift_
    negative_ = pf < 0;
    enabled_ = shift_ >= kFewestDriftShift && shift_ <= kMostDriftShift;
    mask_ = (Wide{1} << (shift_ + 2)) - 1;
}

bool DriftJumps::repeats(Stretch& s) const
{
    // Every trial is rounded on the grids of the first; the amounts of one
    // residue move monotonically, so its two ends vouch for it.
    const Borrowed at = borrowed(s.baseOf(0));
    const auto onGrids = [&](Count k) {
        const Borrowed b = borrowed(s.baseOf(k));
        return sameBinade(at.product, b.product) && sameBinade(at.costs, b.costs) &&
               sameBinade(at.mortgage, b.mortgage);
    };
    SignedWide limit = s.periods;
    for (int i = 0; i < s.period && limit > 0; ++i)
        if (!onGrids(i) || !residue(s, i, at, limit))
            return false;
    for (int i = 0; i < s.period && limit > 0; ++i)
        while (limit > 0 && !onGrids(static_cast<Count>(i + s.period * limit)))
            limit /= 2;
    s.periods = static_cast<Count>(limit);
    return limit > 0;
}

// Mortgages below the bases' binade: mortgage less costs is the base within
// a quarter of its last place and rounds back to it, so every step adds the
// step alone (in the binade too, see below). Base plus costs is within the
// costs' roundings of base x (1 + points) + closing costs, which moves
// monotonically with the base: the two ends bound every trial between.
bool DriftJumps::comesBack(Stretch& s) const
{
    const Real onePlus = 1 + params_.pointsFraction;
    if (s.period != 1 || !(std::fabs(onePlus) <= std::ldexp(Real{1}, kLog2MostOnePlus)))
        return false;
    const auto unit = [](Real a, Real b) {
        return std::ldexp(Real{1}, std::ilogb(std::fmax(std::fmax(std::fabs(a), std::fabs(b)), LDBL_MIN)) +
                                       kSlackUnitExponent);
    };
    const Real closing = static_cast<Real>(params_.closingCosts);
    const Real first = s.baseOf(0);
    const Borrowed at = borrowed(first);
    const Real from = first * onePlus + closing;
    // Mortgages in the bases' binade: mortgage less costs is the base within
    // half a unit of its last place; a tie goes to the even neighbour, the
    // base itself when its last digit is even, and it stays even when the
    // step is an even number of units.
    const bool even = s.first[0] % 2 == 0 && s.perPeriod % 2 == 0;
    for (SignedWide limit = s.periods; limit > 0; limit /= 2) {
        const Real last = s.baseOf(static_cast<Count>(limit + 1));
        const Borrowed end = borrowed(last);
        const Real to = last * onePlus + closing;
        const Real slack = unit(at.product, end.product) + unit(at.costs, end.costs) + unit(from, to) +
                           std::ldexp(std::fmax(std::fabs(first), std::fabs(last)), kOnePlusSlackExponent);
        const Real low = std::fmin(from, to) - slack;
        const Real high = std::fmax(from, to) + slack;
        if (sameBinade(low, high) && (std::ilogb(high) < s.exponent || (std::ilogb(high) == s.exponent && even))) {
            s.periods = static_cast<Count>(limit);
            return true;
        }
    }
    return false;
}

// The amounts a trial's base is borrowed with.
inline DriftJumps::Borrowed DriftJumps::borrowed(Real base) const
{
    const Real product = base * params_.pointsFraction;
    const Real costs = product + static_cast<Real>(params_.closingCosts);
    return {product, costs, base + costs};
}

// Rounds `value` (moving by `slope` a period) to the grid 2^k units; limits
// the periods to those where the remainder stays off the ties.
inline bool DriftJumps::round(Wide& value, Wide& slope, int k, SignedWide& limit, SignedWide& remainderSlope) const
{
    remainderSlope = 0;
    if (k <= 0)
        return true;  // every value is a whole number of units
    if (k > shift_ + 1)
        return false;
    const Wide grid = Wide{1} << k;
    const SignedWide half = SignedWide{1} << (k - 1);
    SignedWide r = static_cast<SignedWide>(value & (grid - 1));
    if (r >= half)
        r -= static_cast<SignedWide>(grid);
    SignedWide d = static_cast<SignedWide>(slope & (grid - 1));
    if (d >= half)
        d -= static_cast<SignedWide>(grid);
    if (r == -half) {
        // A tie in every period (half a grid rounded to one of a finer
        // grid): it goes to the even neighbour, the same one every period
        // while a period moves by an even number of grids.
        if (d != 0 || ((slope >> k) & 1) != 0)
            return false;
        if ((((value - static_cast<Wide>(r)) & mask_) >> k) & 1)
            r = half;
    } else if (d > 0)
        limit = std::min(limit, (half - 1 - r) / d);
    else if (d < 0)
        limit = std::min(limit, (r + half - 1) / -d);
    value = (value - static_cast<Wide>(r)) & mask_;
    slope = (slope - static_cast<Wide>(d)) & mask_;
    remainderSlope = d;
    return true;
}

inline bool DriftJumps::residue(const Stretch& s, int i, const Borrowed& at, SignedWide& limit) const
{
    const int e = s.exponent;
    const auto grid = [&](Real x) { return exponentOf(x) + shift_ - e; };
    const std::uint64_t b = s.first[i];
    const SignedWide delta = s.perPeriod;
    Wide value = Wide{b} * mantissa_;
    Wide slope = static_cast<Wide>(delta) * mantissa_;
    if (negative_) {
        value = -value;
        slope = -slope;
    }
    value &= mask_;
    slope &= mask_;
    SignedWide dProduct, dCosts, dMortgage, dBack;
    // The closing costs are whole and the bases' last place at most a
    // quarter (kMostDriftExponent): the costs add a multiple of the modulus.
    if (!round(value, slope, grid(at.product), limit, dProduct) || !round(value, slope, grid(at.costs), limit, dCosts))
        return false;
    const Wide costs = value, costsSlope = slope;
    value = ((Wide{b & 3} << shift_) + costs) & mask_;
    slope = ((static_cast<Wide>(delta & 3) << shift_) + costsSlope) & mask_;
    if (!round(value, slope, grid(at.mortgage), limit, dMortgage))
        return false;
    value = (value - costs) & mask_;
    slope = (slope - costsSlope) & mask_;
    if (!round(value, slope, shift_, limit, dBack))
        return false;
    // The base comes back off by the same amount every period.
    return dMortgage + dBack == 0;
}

namespace {

// The bases of the next kDriftWindow steps, stepped alone by the trials'
// own operations, in units of their binade's last place.
struct DriftWindow {
    int e = 0;
    bool negative = false;
    Real unit = 0, low = 0, high = 0;  // the bases stay within [low, high], clear of the binade's ends
    SignedWide b[kDriftWindow + 1];
    Real baseAt(int k) const
    {
        const Real magnitude = static_cast<Real>(static_cast<std::uint64_t>(b[k])) * unit;
        return negative ? -magnitude : magnitude;
    }
};

template <class Op>
bool readWindow(const SearchState& s, Real step, DriftWindow& w)
{
    if (s.base == 0 || !std::isfinite(s.base) || s.room() < 2 * kDriftWindow)
        return false;
    w.negative = s.base < 0;
    w.e = std::ilogb(s.base);
    if (w.e > kMostDriftExponent || w.e < kFewestDriftExponent)
        return false;
    w.unit = std::ldexp(Real{1}, w.e - 63);
    w.low = std::ldexp(Real{1}, w.e) + 2 * w.unit;
    w.high = std::ldexp(Real{1}, w.e + 1) - 2 * w.unit;
    const Real perUnit = std::ldexp(Real{1}, 63 - w.e);
    const Real pf = s.params.pointsFraction;
    const Real closing = static_cast<Real>(s.params.closingCosts);
    Real to = s.base, c = s.costs, m = s.mortgage;
    for (int k = 0;; ++k) {
        const Real magnitude = w.negative ? -to : to;
        if (!(magnitude >= w.low && magnitude <= w.high))
            return false;
        w.b[k] = static_cast<SignedWide>(static_cast<std::uint64_t>(magnitude * perUnit));
        if (k == kDriftWindow)
            return true;
        to = Op::add(Op::sub(m, c), step);
        c = Op::add(Op::mul(to, pf), closing);
        m = Op::add(to, c);
    }
}

// The shortest period the window repeats with that holds longest, from the
// window's start or from where it settles: where a stretch has just ended,
// the window starts with the steps that broke it. `offset`: where it settles.
bool findStretch(const DriftJumps& drifts, const DriftWindow& w, Real step, Count room, FailedPeriods& failed,
                 DriftJumps::Stretch& stretch, int& offset)
{
    // Vouching costs a few hundred steps' worth: only for the first few
    // candidates.
    constexpr int kMostVouched = 3;
    stretch.exponent = w.e;
    stretch.unit = w.unit;
    stretch.negative = w.negative;
    const Real stepUnits = std::fabs(step) / w.unit;
    int vouched = 0;
    for (int p = 1; p <= kLongestDriftPeriod; ++p) {
        const SignedWide delta = w.b[kDriftWindow] - w.b[kDriftWindow - p];
        int from = kDriftWindow - p;
        while (from > 0 && w.b[from - 1 + p] - w.b[from - 1] == delta)
            --from;
        // Settled for long enough to be worth vouching for.
        if (kDriftWindow - from < std::max(2 * p, kDriftWindow / 4))
            continue;
        if (failed.failedLately(w.e, p))
            continue;
        if (++vouched > kMostVouched)
            break;
        // Bases stay inside their binade, clear of its ends.
        const bool shrinking = (step < 0) != w.negative;
        const Real start = static_cast<Real>(static_cast<std::uint64_t>(w.b[from])) * w.unit;
        const Real roomInBinade = shrinking ? start - w.low : w.high - start;
        const Real periodsInBinade = std::floor(roomInBinade / (stepUnits + 1) / w.unit / p) - 2;
        const Real periodsInRoom = static_cast<Real>((room - from) / p - 1);
        const Real periods = std::fmin(periodsInBinade, periodsInRoom);
        if (!(periods >= 1))
            continue;
        for (int k = 0; k < p; ++k)
            stretch.first[k] = static_cast<std::uint64_t>(w.b[from + k]);
        stretch.period = p;
        stretch.perPeriod = delta;
        stretch.periods = static_cast<Count>(periods);
        if (drifts.comesBack(stretch) || drifts.repeats(stretch)) {
            offset = from;
            return true;
        }
        stretch.period = 0;
        failed.fail(w.e, p);
    }
    return false;
}

}  // namespace

template <class Op, bool IncludeCosts>
bool DriftJumpAhead(SearchState& s, const DriftJumps& drifts, const JumpProof& proof, Real step,
                    const Target& target, FailedPeriods& failed, DriftLanding& landing)
{
    DriftWindow w;
    if (!readWindow<Op>(s, step, w))
        return false;
    DriftJumps::Stretch stretch;
    int offset = 0;
    if (!findStretch(drifts, w, step, s.room(), failed, stretch, offset))
        return false;
    landing.period = stretch.period;
    landing.offset = offset;
    // The trials of the window before the pattern settles, then the stretch.
    const auto baseAt = [&](Count k) { return k >= offset ? stretch.baseOf(k - offset) : w.baseAt(static_cast<int>(k)); };
    const Count length = offset + stretch.trials();
    Trial first, last;
    priceTrial<Op, IncludeCosts>(s.base, s.params, first);
    const Real end = baseAt(length);
    if (!(std::fabs(end) >= w.low && std::fabs(end) <= w.high))
        return false;
    priceTrial<Op, IncludeCosts>(end, s.params, last);
    if (!proof.strict(s.base, end, step, first, last))
        return false;
    Count landed = length;
    if (target.passed(last.total)) {
        Count below = 0;
        Count above = length;
        while (above - below > 1) {
            const Count middle = below + (above - below) / 2;
            priceTrial<Op, IncludeCosts>(baseAt(middle), s.params, last);
            (target.passed(last.total) ? above : below) = middle;
        }
        landed = above;
    }
    Evaluate<Op, IncludeCosts>(s, baseAt(landed));
    s.trials += landed;
    s.driftJumps += landed;
    return true;
}

template bool DriftJumpAhead<PlainOps, false>(SearchState&, const DriftJumps&, const JumpProof&, Real, const Target&,
                                              FailedPeriods&, DriftLanding&);
template bool DriftJumpAhead<PlainOps, true>(SearchState&, const DriftJumps&, const JumpProof&, Real, const Target&,
                                             FailedPeriods&, DriftLanding&);
template bool DriftJumpAhead<CheckedOps, false>(SearchState&, const DriftJumps&, const JumpProof&, Real,
                                                const Target&, FailedPeriods&, DriftLanding&);
template bool DriftJumpAhead<CheckedOps, true>(SearchState&, const DriftJumps&, const JumpProof&, Real,
                                               const Target&, FailedPeriods&, DriftLanding&);

}  // namespace qm::qualify
