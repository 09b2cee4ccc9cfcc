#include "screens/qualify/affordability.h"

#include <algorithm>
#include <cmath>
#include <cfloat>
#include <cstdint>
#include <cstring>

#include "loan/fault.h"
#include "screens/qualify/base_steps.h"
#include "screens/qualify/residues.h"

namespace qm::qualify {

namespace {

// Yearly insurance rates charged on the house price.
constexpr Real kFireInsuranceRate = 0.0022L;
constexpr Real kMortgageInsuranceRate = 0.0018L;
// From this downpayment on no mortgage insurance is charged.
constexpr Count kNoMortgageInsuranceFrom = 20;

// std::ilogb and whether the value is a power of two, read from the stored
// form for normal values: the drift analysis asks for thousands of them per
// attempt, and the library calls cost more than the analysis around them.
struct StoredForm {
    std::uint64_t mantissa;  // the integer bit included
    int biased;              // the exponent: 0 below the normal range, 0x7fff not finite
};
StoredForm storedForm(Real x)
{
    unsigned char raw[sizeof(Real)];
    std::memcpy(raw, &x, sizeof raw);
    StoredForm f{};
    std::memcpy(&f.mantissa, raw, sizeof f.mantissa);
    f.biased = (raw[8] | raw[9] << 8) & 0x7fff;
    return f;
}
int exponentOf(Real x)
{
    const StoredForm f = storedForm(x);
    return f.biased != 0 && f.biased != 0x7fff ? f.biased - 16383 : std::ilogb(x);
}
bool powerOfTwo(Real x)
{
    const StoredForm f = storedForm(x);
    if (f.biased != 0 && f.biased != 0x7fff)
        return f.mantissa == std::uint64_t{1} << 63;
    return x != 0 && std::isfinite(x) && std::fabs(x) == std::ldexp(Real{1}, std::ilogb(x));
}

constexpr Real kStepDown = 2000;
constexpr Real kStepUp = 10;

// The operations of a trial, plain or through the fault checks.
struct PlainOps {
    static Real add(Real a, Real b) { return a + b; }
    static Real sub(Real a, Real b) { return a - b; }
    static Real mul(Real a, Real b) { return a * b; }
    static Real div(Real a, Real b) { return a / b; }
};
struct CheckedOps {
    static Real add(Real a, Real b) { return fp::add(a, b); }
    static Real sub(Real a, Real b) { return fp::sub(a, b); }
    static Real mul(Real a, Real b) { return fp::mul(a, b); }
    static Real div(Real a, Real b) { return fp::div(a, b); }
};

// A trial in two halves: what the base amount borrows, then what that
// mortgage costs a month. The second half depends on the mortgage and the
// costs alone, so the search carries only those two (and the total) from
// step to step and prices the final trial's monthly parts again at the end:
// the same operations on the same values give the same results.
template <class Op, bool IncludeCosts>
[[gnu::always_inline]] inline void borrow(Real base, const SearchParams& params, Trial& trial)
{
    trial.pointsAndClosing = IncludeCosts ? Op::add(Op::mul(base, params.pointsFraction),
                                                    static_cast<Real>(params.closingCosts))
                                          : Real{0};
    trial.mortgage = Op::add(base, trial.pointsAndClosing);
}

template <class Op>
[[gnu::always_inline]] inline void priceMonthly(const SearchParams& params, Trial& trial)
{
    trial.principalInterest = Op::mul(Op::mul(trial.mortgage, kOneThousandth), params.paymentPerThousand);
    const Count financedPercent = 100 - params.downpaymentPercent;
    trial.housePrice = Op::div(Op::sub(trial.mortgage, trial.pointsAndClosing),
                               Op::mul(static_cast<Real>(financedPercent), kOneHundredth));
    trial.taxes = params.annualTax > 0
                      ? Op::mul(static_cast<Real>(params.annualTax), kOneTwelfth)
                      : Op::mul(Op::mul(Op::mul(trial.housePrice, params.assessmentFraction), params.millageFraction),
                                kOneTwelfth);
    trial.fireInsurance = Op::mul(Op::mul(trial.housePrice, kFireInsuranceRate), kOneTwelfth);
    trial.mortgageInsurance = params.downpaymentPercent < kNoMortgageInsuranceFrom
                                  ? Op::mul(Op::mul(trial.housePrice, kMortgageInsuranceRate), kOneTwelfth)
                                  : Real{0};
    trial.total = Op::add(Op::add(Op::add(trial.principalInterest, trial.taxes), trial.fireInsurance),
                          trial.mortgageInsurance);
}

template <class Op, bool IncludeCosts>
[[gnu::always_inline]] inline void priceTrial(Real base, const SearchParams& params, Trial& trial)
{
    borrow<Op, IncludeCosts>(base, params, trial);
    priceMonthly<Op>(params, trial);
}

// The search's result from its last trial, its monthly parts priced again
// from its mortgage and costs. Out of line: the exits' code would otherwise
// crowd the registers of the search's loop.
[[gnu::noinline]] SearchResult finishSearch(const SearchParams& params, SearchEnd end, Real costs, Real mortgage,
                                            Real total, Count trials, Count stepDowns)
{
    fp::overflowChecked(total);
    SearchResult result;
    result.end = end;
    result.stepDowns = stepDowns;
    result.stepUps = trials - 1 - stepDowns;
    result.final.pointsAndClosing = costs;
    result.final.mortgage = mortgage;
    priceMonthly<PlainOps>(params, result.final);
    return result;
}

// When the search may jump. A stretch of steps can be taken in one jump when
// two things are certain for every trial in it: its base amount is the last
// one plus the step, exactly (no rounding anywhere between trials), and its
// total moves strictly the way the step goes (so no step inside ends the
// search early). Then the trials' totals are a strictly monotone sequence, and
// the first one that reaches the amount available is found by bisection over
// the step count, pricing only a few of them.
class Jumps {
public:
    Jumps(const SearchParams& params, bool includeCosts) : params_(params), includeCosts_(includeCosts)
    {
        const Real pf = params.pointsFraction;
        const Count financedPercent = 100 - params.downpaymentPercent;
        // With the costs in the loan, base x points is exact on a whole
        // stretch only for points fractions of a single bit (0, 1/4, -1, ...).
        int exponent = 0;
        const Real mantissa = std::frexp(pf, &exponent);
        pointsExact_ = !includeCosts || pf == 0 || std::fabs(mantissa) == 0.5L;
        pointsGrid_ = pf == 0 ? Real{1} : std::ldexp(Real{1}, exponent - 1);
        if (pf > 0 && std::isfinite(pf)) {
            pointsMantissa_ = static_cast<std::uint64_t>(std::ldexp(mantissa, 64));
            pointsExponent_ = exponent;
        }
        // With exact bases every part of the total is linear in the base, and
        // so is the total; its slope is the sum of the parts' slopes.
        const Real financed = static_cast<Real>(financedPercent) * kOneHundredth;
        const Real perPrice = financedPercent > 0 ? 1 / financed : 0;
        const Real perMortgage = kOneThousandth * params.paymentPerThousand;
        const Real payment = includeCosts ? (1 + pf) * perMortgage : perMortgage;
        const Real taxes =
            params.annualTax > 0 ? 0 : params.assessmentFraction * params.millageFraction * kOneTwelfth * perPrice;
        const Real insurance = (kFireInsuranceRate + (params.downpaymentPercent < kNoMortgageInsuranceFrom
                                                          ? kMortgageInsuranceRate
                                                          : 0)) *
                               kOneTwelfth * perPrice;
        slope_ = payment + taxes + insurance;
        priceParts_ = std::fabs(taxes) + std::fabs(insurance);
        const Real parts = (includeCosts ? 1 + std::fabs(pf) : 1) * std::fabs(perMortgage) + std::fabs(taxes) +
                           std::fabs(insurance);
        // The slope must be positive beyond doubt: far above the rounding of
        // the sum of its parts.
        enabled_ = financedPercent > 0 && std::isfinite(parts) && std::isfinite(pf) && slope_ > std::ldexp(parts, -40);
        // Rounding bases are vouched for here only for points above 0.
        stepsExact_ = pointsExact_ || pf > 0;
    }

    bool enabled() const { return enabled_; }

    // Whether a jump from a trial with this base and mortgage can be
    // certain at all (see baseComesBack): where the mortgage has left the
    // base's binade, the proof of ties need not be tried.
    bool mayJump(Real base, Real mortgage) const
    {
        if (!includeCosts_ || pointsExact_ || !(base > 0) || !std::isfinite(base))
            return true;
        return exponentOf(mortgage) == exponentOf(base) && mortgage > 0;
    }

    // How far a jump from base `from` may go as far as ties go: the index of
    // the first trial whose mortgage less costs could be a tie (up to `most`).
    //
    // While base and mortgage share the binade of unit u, mortgage less
    // costs is the base plus d with |d| <= u/2 and d = -costs modulo u; it
    // rounds back to the base unless |d| = u/2 and the base's last digit is
    // odd (a tie goes to the even neighbour; an even base stays even, as the
    // steps are even multiples of u). With exact bases the product base x
    // points is an integer X_j = (B + j S) M in units w of u / N (points =
    // M 2^(p - 64), N = 2^(64 - p)), and the costs are X_j rounded onto the
    // product's grid, plus whole closing costs (a multiple of u), rounded
    // onto the costs' grid: whether they are u/2 modulo u depends on X_j
    // modulo N alone, which moves by a fixed S M per step. So within a run
    // of trials whose product and costs keep their grids, the first tie is
    // the first j with X_j mod N in a fixed window: found exactly, by
    // Euclid's algorithm, however far away (FirstHit).
    Count tieFreeSteps(Real from, Real step, Count most) const
    {
        if (!includeCosts_ || pointsExact_)
            return most;
        const Real pf = params_.pointsFraction;
        if (pointsMantissa_ == 0 || !(from > 0) || !std::isfinite(from) || most <= 0)
            return 0;
        const int e = std::ilogb(from);
        const int bits = 64 - pointsExponent_;  // N = 2^bits
        if (e < 0 || e > 63 || bits < 2 || bits > 127)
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
                const Wide hit = FirstHit(perStep, start, modulus, window.low, window.high,
                                          static_cast<std::uint64_t>(j1 - j0));
                if (hit <= static_cast<Wide>(j1 - j0))
                    return j0 + static_cast<Count>(hit);
            }
            j0 = j1 + 1;
        }
        return n;
    }

    // Whether the trials from base `from` to base `from + step x count` all
    // have exact bases and strictly monotone totals, given that the count is
    // at most tieFreeSteps(from). `first` and `last` are the trials priced at
    // the two ends.
    bool certain(Real from, Real to, Real step, const Trial& first, const Trial& last) const
    {
        // All the bases are multiples of the grid of `from`; they are exact
        // while none leaves the 64 bits of that grid.
        if (!stepsExact_ || from == 0 || !std::isfinite(to))
            return false;
        const int e = std::ilogb(from);
        if (e > 63)
            return false;  // a step of 10 would not be a multiple of the grid
        const Real grid = std::ldexp(Real{1}, e - 63);
        const Real span = std::ldexp(Real{1}, e + 1);
        if (!(std::fabs(to) < span))
            return false;
        if (includeCosts_ && !(pointsExact_ ? costsExact(from, grid) && costsExact(to, grid)
                                            : baseComesBack(from, to, grid, first, last)))
            return false;
        return strict(from, to, step, first, last);
    }

    // Whether the totals of trials whose bases run from `from` to `to`, each
    // the last one's (rounded) base plus the step, move strictly the step's
    // way. Two totals are each within 8 roundings of their values for the
    // exact base (all parts counted by size, the mortgage's three roundings
    // and the base's own rounding too); a step moves the exact total by the
    // slope times the step, far more than that.
    bool strict(Real from, Real to, Real step, const Trial& first, const Trial& last) const
    {
        const Real size = std::fmax(sizeOf(first, from), sizeOf(last, to));
        if (!std::isfinite(size) || !std::isfinite(first.total) || !std::isfinite(last.total))
            return false;
        return slope_ * std::fabs(step) * 0.5L > std::ldexp(size, -50);
    }

private:
    // base x points, + closing costs, + base: each exact, so the mortgage
    // less the costs gives the base back exactly. The operations are linear
    // in the base, so the two ends of a stretch bound every trial inside.
    bool costsExact(Real base, Real grid) const
    {
        const Real productGrid = grid * pointsGrid_;
        const Real product = base * params_.pointsFraction;
        if (!(std::fabs(product) < std::ldexp(productGrid, 64)))
            return false;
        const Real costsGrid = std::fmin(productGrid, Real{1});
        const Real costs = product + static_cast<Real>(params_.closingCosts);
        if (!(std::fabs(costs) < std::ldexp(costsGrid, 64)))
            return false;
        const Real mortgageGrid = std::fmin(grid, costsGrid);
        return std::fabs(base + costs) < std::ldexp(mortgageGrid, 64);
    }

    // Any other points fraction above 0: the mortgage rounds, but while the
    // base and the mortgage share their binade the mortgage less the costs is
    // the base plus at most half a unit of the base's last place, which rounds
    // back to the base unless it is a tie (see tieFreeSteps). The mortgage
    // rises with the base, so the two ends bound the stretch.
    bool baseComesBack(Real from, Real to, Real grid, const Trial& first, const Trial& last) const
    {
        const Real low = std::fmin(from, to), high = std::fmax(from, to);
        const Real binade = std::ldexp(grid, 63);
        return low > binade && high < 2 * binade && std::fmin(first.mortgage, last.mortgage) >= binade &&
               std::fmax(first.mortgage, last.mortgage) < 2 * binade;
    }

    Real sizeOf(const Trial& t, Real base) const
    {
        const Real mortgageRounding =
            includeCosts_ ? (std::fabs(base) * (1 + std::fabs(params_.pointsFraction)) +
                             std::fabs(static_cast<Real>(params_.closingCosts))) *
                                kOneThousandth * std::fabs(params_.paymentPerThousand)
                          : 0;
        // The house price comes from mortgage less costs, rounded to the
        // mortgage's last place, which may be coarser than the base's.
        const Real priceRounding = std::fabs(t.mortgage) * priceParts_;
        return std::fabs(t.principalInterest) + std::fabs(t.taxes) + std::fabs(t.fireInsurance) +
               std::fabs(t.mortgageInsurance) + mortgageRounding + priceRounding;
    }

    const SearchParams& params_;
    bool includeCosts_;
    bool enabled_ = false;
    bool pointsExact_ = true;
    bool stepsExact_ = true;
    Real pointsGrid_ = 1;
    std::uint64_t pointsMantissa_ = 0;  // points above 0 as M 2^(exponent - 64)
    int pointsExponent_ = 0;
    Real slope_ = 0;
    Real priceParts_ = 0;  // the slope's parts that come through the house price

    // A search asks for the same few windows again and again.
    Window halfWindow(int bits, int productGrid, int costsGrid) const
    {
        if (!(windowKey_[0] == bits && windowKey_[1] == productGrid && windowKey_[2] == costsGrid)) {
            window_ = HalfWindow(bits, productGrid, costsGrid);
            windowKey_[0] = bits;
            windowKey_[1] = productGrid;
            windowKey_[2] = costsGrid;
        }
        return window_;
    }
    mutable int windowKey_[3] = {0, 0, 0};
    mutable Window window_{};
};

// Where the bases do round between trials (costs in the loan, points of more
// than one bit), they still follow a pattern over long stretches: each step
// adds the step and a drift of -1, 0 or +1 unit of the base's last place,
// and the drifts repeat with a short period. In units of the exact product
// base x points every rounding of a step (the product, the costs, the
// mortgage, mortgage less costs) is then a rounding of a value that moves
// linearly from one period to the next; it rounds the same way while its
// remainder modulo the grid stays strictly inside the half-grid around 0,
// which the two ends of the stretch decide. Only remainders matter, so all
// values are kept modulo four units of the base's last place, exactly, in
// 128-bit integers.
class DriftJumps {
public:
    using Wide = qualify::Wide;
    using SignedWide = qualify::SignedWide;

    DriftJumps(const SearchParams& params, bool includeCosts) : params_(params)
    {
        const Real pf = params.pointsFraction;
        if (!includeCosts || pf == 0 || !std::isfinite(pf))
            return;
        int exponent = 0;
        const Real mantissa = std::frexp(std::fabs(pf), &exponent);
        mantissa_ = static_cast<std::uint64_t>(std::ldexp(mantissa, 64));
        shift_ = 64 - exponent;  // the product's unit is the base's unit / 2^shift_
        negative_ = pf < 0;
        enabled_ = shift_ >= 2 && shift_ <= 124;
        mask_ = (Wide{1} << (shift_ + 2)) - 1;
    }

    bool enabled() const { return enabled_; }

    // The bases of one stretch, as integers in units of their last place.
    // Rounding to nearest is symmetric: bases below 0 are handled by their
    // magnitudes (the costs and the step change sign, which the analysis
    // does not depend on).
    struct Stretch {
        int exponent = 0;         // of the bases' binade
        Real unit = 0;            // of their last place, 2^(exponent - 63)
        bool negative = false;    // the bases' sign
        int period = 0;
        SignedWide perPeriod = 0; // what a period adds to a base
        std::uint64_t first[32];  // the bases of the first period
        Count periods = 0;        // certain for the trials of this many more periods
        Real baseOf(Count k) const
        {
            const SignedWide b = static_cast<SignedWide>(first[k % period]) + perPeriod * (k / period);
            const Real magnitude = static_cast<Real>(static_cast<std::uint64_t>(b)) * unit;
            return negative ? -magnitude : magnitude;
        }
        Count trials() const { return period * (periods + 1); }
    };

    // Whether the drifts of bases b[0..period) repeat for `periods` more
    // periods; lowers `periods` to what can be vouched for.
    bool repeats(Stretch& s) const
    {
        // Every trial is rounded on the grids of the first; the amounts of
        // one residue move monotonically, so its two ends vouch for it.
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

    // Mortgages below the bases' binade: mortgage less costs is the base
    // within a quarter of its last place and rounds back to it, so every
    // step adds the step alone (in the binade too, see below). Base plus costs is within the costs'
    // roundings of base x (1 + points) + closing costs, which moves
    // monotonically with the base: the two ends bound every trial between.
    bool comesBack(Stretch& s) const
    {
        if (s.period != 1)
            return false;
        const auto unit = [](Real a, Real b) {
            return std::ldexp(Real{1}, std::ilogb(std::fmax(std::fmax(std::fabs(a), std::fabs(b)), LDBL_MIN)) - 62);
        };
        const Real onePlus = 1 + params_.pointsFraction;
        const Real closing = static_cast<Real>(params_.closingCosts);
        const Real first = s.baseOf(0);
        const Borrowed at = borrowed(first);
        const Real from = first * onePlus + closing;
        // Mortgages in the bases' binade: mortgage less costs is the base
        // within half a unit of its last place; a tie goes to the even
        // neighbour, the base itself when its last digit is even, and it
        // stays even when the step is an even number of units.
        const bool even = s.first[0] % 2 == 0 && s.perPeriod % 2 == 0;
        for (SignedWide limit = s.periods; limit > 0; limit /= 2) {
            const Real last = s.baseOf(static_cast<Count>(limit + 1));
            const Borrowed end = borrowed(last);
            const Real to = last * onePlus + closing;
            const Real slack = unit(at.product, end.product) + unit(at.costs, end.costs) + unit(from, to) +
                               std::ldexp(std::fmax(std::fabs(first), std::fabs(last)), -60);
            const Real low = std::fmin(from, to) - slack;
            const Real high = std::fmax(from, to) + slack;
            if (sameBinade(low, high) && (std::ilogb(high) < s.exponent || (std::ilogb(high) == s.exponent && even))) {
                s.periods = static_cast<Count>(limit);
                return true;
            }
        }
        return false;
    }

    // The amounts a trial's base is borrowed with, and whether each lies
    // strictly inside the binade it is rounded in.
    struct Borrowed {
        Real product, costs, mortgage;
    };
    Borrowed borrowed(Real base) const
    {
        const Real product = base * params_.pointsFraction;
        const Real costs = product + static_cast<Real>(params_.closingCosts);
        return {product, costs, base + costs};
    }

private:
    static bool inside(Real x) { return x != 0 && std::isfinite(x) && !powerOfTwo(x); }
    static bool sameBinade(Real a, Real b)
    {
        return inside(a) && inside(b) && (a < 0) == (b < 0) && exponentOf(a) == exponentOf(b);
    }

    // Rounds `value` (moving by `slope` a period) to the grid 2^k units;
    // limits the periods to those where the remainder stays off the ties.
    bool round(Wide& value, Wide& slope, int k, SignedWide& limit, SignedWide& remainderSlope) const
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
            // grid): it goes to the even neighbour, the same one every
            // period while a period moves by an even number of grids.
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

    bool residue(const Stretch& s, int i, const Borrowed& at, SignedWide& limit) const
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
        // quarter: the costs add a multiple of the modulus.
        if (!round(value, slope, grid(at.product), limit, dProduct) ||
            !round(value, slope, grid(at.costs), limit, dCosts))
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

    const SearchParams& params_;
    bool enabled_ = false;
    bool negative_ = false;
    std::uint64_t mantissa_ = 0;
    int shift_ = 0;
    Wide mask_ = 0;
};

// A search prices millions of trials. With plain operations it checks a
// trial's total only where a phase ends, which finds every fault as soon as
// checking each operation would: a value that is not finite flows into the
// total (and the base into the next trial) and stays not finite through
// these operations; a total that is not finite always ends its phase (it
// fails the comparison with the amount available or with the previous
// total); and while the divisor is not 0, the first value that is not finite
// is always an overflow. A zero divisor (100 percent down) runs with every
// operation checked instead.
//
// Where it can, the search jumps over stretches of trials (see Jumps); the
// trials it lands on are the ones stepping would price, with the same
// values, and it stops on the same one, for the same reason.
template <class Op, bool IncludeCosts>
SearchResult search(const SearchParams& params)
{
    const Real available = params.available;
    // Only what the next step needs is carried: the mortgage and the costs
    // (the next base amount) and the total, and the base itself for a jump.
    Real base, costs, mortgage, total;
    const auto evaluate = [&](Real b) {
        Trial trial;
        priceTrial<Op, IncludeCosts>(b, params, trial);
        base = b;
        costs = trial.pointsAndClosing;
        mortgage = trial.mortgage;
        total = trial.total;
    };
    Count trials = 1;
    Count stepDowns = 0;
    Count single = 0;
    Count basesOnly = 0;
    Count inIntegersSteps = 0;
    bool steppingUp = false;
    const auto finish = [&](SearchEnd end) {
        SearchResult r =
            finishSearch(params, end, costs, mortgage, total, trials, steppingUp ? stepDowns : trials - 1);
        r.singleSteps = single;
        r.baseSteps = basesOnly;
        r.integerSteps = inIntegersSteps;
        return r;
    };

    const Jumps jumps(params, IncludeCosts);
    // Jumps from the last trial as far as certainty allows, growing the jump
    // while the target is not passed, then halving back to the first trial
    // that passes it. Leaves the state on the trial landed on; false when not
    // even one step is certain.
    Count jumpStart = 1;
    const auto jump = [&](Real step, auto passed) {
        const Real from = Op::sub(mortgage, costs);
        if (from != base)
            return false;
        Trial first, last, good;
        if (!jumps.mayJump(from, mortgage)) {
            jumpStart = 1;
            return false;
        }
        // No further than the first trial whose base may round away.
        const Count most = jumps.tieFreeSteps(from, step, kMaxTrials - trials);
        if (most == 0) {
            jumpStart = 1;
            return false;
        }
        priceTrial<Op, IncludeCosts>(from, params, first);
        Count done = 0;
        Count length = jumpStart;
        Count landed = 0;
        for (;;) {
            const Count tried = std::min(length, most);
            const Real to = from + step * static_cast<Real>(tried);
            priceTrial<Op, IncludeCosts>(to, params, last);
            if (!jumps.certain(from, to, step, first, last))
                break;
            if (passed(last.total)) {
                Count below = done;  // not passed there
                Count above = tried; // passed there
                while (above - below > 1) {
                    const Count middle = below + (above - below) / 2;
                    priceTrial<Op, IncludeCosts>(from + step * static_cast<Real>(middle), params, last);
                    (passed(last.total) ? above : below) = middle;
                }
                landed = above;
                break;
            }
            done = tried;
            good = last;
            if (tried == most)
                break;
            length = tried * 2;
        }
        if (landed == 0)
            landed = done;
        // The next jump starts near this one's length: certainty tends to
        // run out at a like distance.
        jumpStart = std::max<Count>(1, landed / 2);
        if (landed == 0)
            return false;
        evaluate(from + step * static_cast<Real>(landed));
        trials += landed;
        return true;
    };

    // After a failed attempt, step singly for a while before the next one
    // (longer after each failure in a row): where no jump is ever certain,
    // the attempts then cost next to nothing.
    Count pause = 0;
    Count nextPause = 1;
    constexpr Count kShortJump = 64;
    const auto tryJump = [&](Real step, auto passed) {
        if (!jumps.enabled())
            return false;
        if (pause > 0) {
            --pause;
            return false;
        }
        const Count before = trials;
        const bool jumped = jump(step, passed);
        // Short jumps (where certainty keeps running out after a few
        // trials) cost more than the steps they save: back off as after a
        // failure.
        if (jumped && trials - before >= kShortJump) {
            nextPause = 1;
            return true;
        }
        pause = nextPause;
        nextPause = std::min<Count>(nextPause * 2, 1 << 10);
        return jumped;
    };

    const DriftJumps drifts(params, IncludeCosts);
    constexpr int kDriftWindow = 64;
    Count driftPeriod = 0;  // of the last stretch found
    Count driftOffset = 0;  // the trials of its window before it
    // Periods whose stretches could not be vouched for in the bases' binade
    // `failedExponent`, forgotten after a while.
    std::uint64_t failedPeriods = 0;
    int failedExponent = 0;
    int failedCount = 0;
    constexpr int kForgetFailedAfter = 64;
    // Reads the drifts of the next bases, finds the shortest period they
    // repeat with that can be vouched for over many trials, and jumps within
    // the stretch it holds for as jump() does.
    const auto stretchJump = [&](Real step, auto passed) {
        constexpr int kWindow = kDriftWindow;
        constexpr int kLongestPeriod = kWindow / 2;
        const Count room = kMaxTrials - trials;
        if (base == 0 || !std::isfinite(base) || room < 2 * kWindow)
            return false;
        const bool negative = base < 0;
        const int e = std::ilogb(base);
        if (e > 61 || e < 16)
            return false;
        const Real unit = std::ldexp(Real{1}, e - 63);
        const Real low = std::ldexp(Real{1}, e) + 2 * unit;
        const Real high = std::ldexp(Real{1}, e + 1) - 2 * unit;
        DriftJumps::Stretch stretch;
        stretch.exponent = e;
        stretch.unit = unit;
        const Real perUnit = std::ldexp(Real{1}, 63 - e);
        stretch.negative = negative;
        DriftJumps::SignedWide b[kWindow + 1];
        const Real pf = params.pointsFraction;
        const Real closing = static_cast<Real>(params.closingCosts);
        Real to = base, c = costs, m = mortgage;
        for (int k = 0;; ++k) {
            const Real magnitude = negative ? -to : to;
            if (!(magnitude >= low && magnitude <= high))
                return false;
            b[k] = static_cast<DriftJumps::SignedWide>(static_cast<std::uint64_t>(magnitude * perUnit));
            if (k == kWindow)
                break;
            to = Op::add(Op::sub(m, c), step);
            c = Op::add(Op::mul(to, pf), closing);
            m = Op::add(to, c);
        }
        // The shortest period the window repeats with that holds longest,
        // from the window's start or from where it settles: where a stretch
        // has just ended, the window starts with the steps that broke it.
        const Real stepUnits = std::fabs(step) / unit;
        int offset = 0;
        int vouched = 0;
        constexpr int kMostVouched = 3;
        for (int p = 1; p <= kLongestPeriod; ++p) {
            const DriftJumps::SignedWide delta = b[kWindow] - b[kWindow - p];
            int from = kWindow - p;
            while (from > 0 && b[from - 1 + p] - b[from - 1] == delta)
                --from;
            // Settled for long enough to be worth vouching for.
            if (kWindow - from < std::max(2 * p, kWindow / 4))
                continue;
            // Vouching costs a few hundred steps' worth: only for the first
            // few candidates, and not again for a period that failed in this
            // binade lately (the windows between two stretches of one
            // pattern often show the same false periods).
            if (e == failedExponent && (failedPeriods >> p & 1) != 0)
                continue;
            if (++vouched > kMostVouched)
                break;
            // Bases stay inside their binade, clear of its ends.
            const bool shrinking = (step < 0) != negative;
            const Real start = static_cast<Real>(static_cast<std::uint64_t>(b[from])) * unit;
            const Real roomInBinade = shrinking ? start - low : high - start;
            const Real periodsInBinade = std::floor(roomInBinade / (stepUnits + 1) / unit / p) - 2;
            const Real periodsInRoom = static_cast<Real>((room - from) / p - 1);
            const Real periods = std::fmin(periodsInBinade, periodsInRoom);
            if (!(periods >= 1))
                continue;
            for (int k = 0; k < p; ++k)
                stretch.first[k] = static_cast<std::uint64_t>(b[from + k]);
            stretch.period = p;
            stretch.perPeriod = delta;
            stretch.periods = static_cast<Count>(periods);
            if (drifts.comesBack(stretch) || drifts.repeats(stretch)) {
                offset = from;
                break;
            }
            stretch.period = 0;
            if (e != failedExponent || ++failedCount > kForgetFailedAfter) {
                failedExponent = e;
                failedPeriods = 0;
                failedCount = 0;
            }
            failedPeriods |= std::uint64_t{1} << p;
        }
        if (stretch.period == 0)
            return false;
        driftPeriod = stretch.period;
        driftOffset = offset;
        // The trials of the window before the pattern settles, then the stretch.
        const auto baseAt = [&](Count k) {
            if (k >= offset)
                return stretch.baseOf(k - offset);
            const Real magnitude = static_cast<Real>(static_cast<std::uint64_t>(b[k])) * unit;
            return negative ? -magnitude : magnitude;
        };
        const Count length = offset + stretch.trials();
        Trial first, last;
        priceTrial<Op, IncludeCosts>(base, params, first);
        const Real end = baseAt(length);
        if (!(std::fabs(end) >= low && std::fabs(end) <= high))
            return false;
        priceTrial<Op, IncludeCosts>(end, params, last);
        if (!jumps.strict(base, end, step, first, last))
            return false;
        Count landed = length;
        if (passed(last.total)) {
            Count below = 0;
            Count above = length;
            while (above - below > 1) {
                const Count middle = below + (above - below) / 2;
                priceTrial<Op, IncludeCosts>(baseAt(middle), params, last);
                (passed(last.total) ? above : below) = middle;
            }
            landed = above;
        }
        evaluate(baseAt(landed));
        trials += landed;
        return true;
    };

    // Where the bases round between trials: the pattern of their drifts is
    // read from a few steps of the bases alone, then vouched for as far as
    // it holds (see DriftJumps).
    // After a failed attempt, wait for a number of trials (more after each
    // failure in a row): a window across a binade boundary fails until the
    // boundary is passed.
    Count driftResume = 0;
    Count driftNextPause = 1;
    // Where the bases can be stepped in integers (see stepBases), a
    // stretch of them costs about a nanosecond a trial.
    BaseSteps baseSteps(params.pointsFraction, static_cast<Real>(params.closingCosts));
    constexpr Count kLongStretch = 16384;
    const auto inIntegers = [&](Real step) {
        Real to = 0;
        return IncludeCosts && baseSteps.run(base, step, kShortJump, to);
    };
    const auto driftJump = [&](Real step, auto passed) {
        if (!drifts.enabled() || !jumps.enabled() || trials < driftResume)
            return false;
        const Count before = trials;
        const bool jumped = stretchJump(step, passed);
        // An attempt vouches for every trial of a period: a stretch of few
        // periods costs about as much as stepping it, and the attempts back
        // off as after a failure (stepBases then takes over); so do
        // stretches shorter than the bases stepped in integers would take.
        if (jumped && trials - before - driftOffset >= kShortJump * driftPeriod &&
            (trials - before >= kLongStretch || !inIntegers(step))) {
            driftNextPause = 1;
            return true;
        }
        driftResume = trials + driftNextPause;
        driftNextPause = std::min<Count>(driftNextPause * 2, 1 << 12);
        return jumped;
    };

    // Where jumps keep failing (the bases round between trials), the bases
    // are stepped alone, by the same operations as the trials take them,
    // a stretch at a time, and only the stretch's last trial is priced: if
    // the totals are certainly strictly monotone over it and it does not yet
    // reach, no trial inside does. Otherwise the stretch is stepped trial by
    // trial.
    constexpr Count kStretch = 4096;
    Count pricedAhead = 0;  // trials to price one by one before the next stretch
    const auto stepBases = [&](Real step, auto passed) {
        // Only after some failed jumps in a row: a boundary where a jump
        // fails once is crossed by a single step. In integers, after one
        // failure or short stretch of each kind.
        if (!jumps.enabled() || pricedAhead > 0 || nextPause < 2 || (drifts.enabled() && driftNextPause < 16)) {
            if (pricedAhead > 0)
                --pricedAhead;
            return false;
        }
        if ((nextPause < 16 || (drifts.enabled() && driftNextPause < 256)) && !inIntegers(step))
            return false;
        Trial first, last;
        priceTrial<Op, IncludeCosts>(base, params, first);
        bool crossing = false;
        const auto land = [&](Real to, Count length) {
            evaluate(to);
            trials += length;
            basesOnly += length;
            // A pause counts steps; a stretch is thousands of them. After a
            // run of failures (where the mortgage lies in the binade above
            // the base) jumps must be tried again soon after the run ends.
            pause = 0;
            return true;
        };
        // Stepped in integers where that is exact: a step costs a fraction
        // of one in floating point, so a stretch goes on while each part of
        // it stays in the binades it starts in and short of the amount.
        if (IncludeCosts) {
            const Count most = std::min(kLongStretch, kMaxTrials - trials);
            Count done = 0;
            Real at = base;
            Trial atTrial = first;
            while (done < most) {
                const Count length = std::min(kStretch, most - done);
                Real to = 0;
                if (!baseSteps.run(at, step, length, to)) {
                    crossing = done == 0 && baseSteps.crossesChange();
                    break;
                }
                priceTrial<Op, IncludeCosts>(to, params, last);
                if (!jumps.strict(at, to, step, atTrial, last) || passed(last.total)) {
                    if (done == 0) {
                        pricedAhead = length;
                        return false;
                    }
                    break;
                }
                at = to;
                atTrial = last;
                done += length;
            }
            if (done > 0) {
                inIntegersSteps += done;
                return land(at, done);
            }
        }
        Count length = std::min(kStretch, kMaxTrials - trials);
        // The operations of borrow(), on values kept in registers.
        const Real pf = params.pointsFraction;
        const Real closing = static_cast<Real>(params.closingCosts);
        Real to = base, c = costs, m = mortgage;
        // Where the integers stopped short of the mortgage falling into the
        // base's binade, only up to there: jumps take over beyond it.
        const Real joins = IncludeCosts && crossing && step < 0 && base > 0 && std::isfinite(base)
                               ? std::ldexp(Real{1}, exponentOf(base) + 1)
                               : Real{0};
        const bool stopWhereJoins = mortgage >= joins && joins > 0;
        for (Count j = 0; j < length; ++j) {
            // Mortgage less costs nearly always gives the base back; the
            // next base then need not wait for it, and the steps overlap.
            const Real back = Op::sub(m, c);
            if (back == to) [[likely]]
                to = Op::add(to, step);
            else
                to = Op::add(back, step);
            c = IncludeCosts ? Op::add(Op::mul(to, pf), closing) : Real{0};
            m = Op::add(to, c);
            if (stopWhereJoins && m < joins) {
                length = j + 1;
                break;
            }
        }
        priceTrial<Op, IncludeCosts>(to, params, last);
        if (!jumps.strict(base, to, step, first, last) || passed(last.total)) {
            pricedAhead = length;
            return false;
        }
        return land(to, length);
    };

    // The loan whose principal and interest alone use the whole amount.
    evaluate(fp::mul(fp::div(available, params.paymentPerThousand), 1000));
    fp::overflowChecked(total);

    // The next base amount comes from the last trial, never from a kept base:
    // mortgage - costs need not give back the base exactly, and the grid of
    // amounts tried depends on that rounding.
    while (total > available) {
        if (trials == kMaxTrials)
            return finish(SearchEnd::TooManyTrials);
        const auto reached = [&](Real t) { return !(t > available); };
        if (tryJump(-kStepDown, reached) || driftJump(-kStepDown, reached) || stepBases(-kStepDown, reached))
            continue;
        const Real previous = total;
        evaluate(Op::sub(Op::sub(mortgage, costs), kStepDown));
        ++trials;
        ++single;
        if (!(total < previous))
            return finish(SearchEnd::CostDoesNotRise);
    }
    fp::overflowChecked(total);
    if (total == available)
        return finish(SearchEnd::Reached);

    stepDowns = trials - 1;
    steppingUp = true;
    while (total < available) {
        if (trials == kMaxTrials)
            return finish(SearchEnd::TooManyTrials);
        const auto reached = [&](Real t) { return !(t < available); };
        if (tryJump(kStepUp, reached) || driftJump(kStepUp, reached) || stepBases(kStepUp, reached))
            continue;
        const Real previous = total;
        evaluate(Op::add(Op::sub(mortgage, costs), kStepUp));
        ++trials;
        ++single;
        if (!(total > previous))
            return finish(SearchEnd::CostDoesNotRise);
    }
    return finish(SearchEnd::Reached);
}

}  // namespace

void EvaluateTrial(Real base, const SearchParams& params, Trial& trial)
{
    if (params.includeCosts)
        priceTrial<CheckedOps, true>(base, params, trial);
    else
        priceTrial<CheckedOps, false>(base, params, trial);
}

SearchResult AffordabilitySearch(const SearchParams& params)
{
    // Separate loops for the two answers: without costs in the loan they
    // are a constant 0, which frees a register in the loop.
    if (params.downpaymentPercent == 100)
        return params.includeCosts ? search<CheckedOps, true>(params) : search<CheckedOps, false>(params);
    return params.includeCosts ? search<PlainOps, true>(params) : search<PlainOps, false>(params);
}

}  // namespace qm::qualify
