#include "screens/qualify/base_steps.h"

#include <algorithm>
#include <cmath>

#include "screens/qualify/residues.h"

namespace qm::qualify {

namespace {

// A table of 2^kMostIndexBits x 2 drifts is made for each shape; more bits
// (points far below 1 percent) would cost more to make than the steps save.
constexpr int kMostIndexBits = 10;

// The bases' binades stepped. At most 2^63: the base's last place is then at
// most 1, so whole closing costs are whole numbers of its units. At least
// 2^10: a binade below holds at most 2^10 / 10 = 102 steps up, fewer than a
// table costs to make.
constexpr int kMostBaseExponent = 63;
constexpr int kFewestBaseExponent = 10;
static_assert(kMostBaseExponent - 63 <= 0, "whole closing costs must be whole units of the base's last place");

// Points fractions of 2^-40 and above: the product's unit w is then at least
// u / 2^104, so the remainders, 2^(g + 2) with g = 64 - exponent, fit the
// 126 bits prepare() allows (remainderBits).
constexpr int kFewestPointsExponent = -40;
constexpr int kMostRemainderBits = 126;
static_assert(64 - kFewestPointsExponent + 2 <= kMostRemainderBits, "the remainders of the smallest points must fit");

// A step of s units moves the remainder by (s + drift) x (M + 2^g) << shift;
// |s| below 2^62 keeps s + drift and the bases' bounds in signed 128 bits
// with room for count steps of up to 2^30.
constexpr Real kMostStepUnits = 0x1p62L;
constexpr std::int64_t kMostSteps = std::int64_t{1} << 30;
static_assert(62 + 30 + 1 < 127, "the farthest base of a run must fit signed 128 bits");

// Whole closing costs up to 10^15 (under 2^50): in units of the smallest
// base's last place (2^(63 - kFewestBaseExponent)) they stay under 2^103.
constexpr Real kMostClosingCosts = 1e15L;
static_assert(50 + 63 - kFewestBaseExponent < 127, "the closing costs in units must fit signed 128 bits");

// The steps' loop, on its own: where it lies in the code decides how well
// the processor's front end feeds it, so it does not move with the code
// around it.
struct DriftLoop {
    std::uint64_t low[3], high[3];  // what a step adds, by drift + 1
    std::uint64_t halfCell, cellMask, indexMask;
    int indexShift;
    std::uint64_t parityLow, parityHigh;
    const std::int8_t* drifts;
};

// The sum of the drifts of `count` steps from the remainder high:low.
[[gnu::noinline, gnu::aligned(64)]] std::int64_t driftOver(const DriftLoop& c, std::uint64_t high, std::uint64_t low,
                                         std::int64_t count)
{
    const DriftLoop loop = c;
    std::int64_t drift = 0;
    // The base's last bit: the step is even, so a drift flips it.
    std::uint64_t parity = ((low & loop.parityLow) | (high & loop.parityHigh)) != 0;
    for (std::int64_t j = count; j > 0; --j) {
        std::uint64_t cell = (high + loop.halfCell) >> loop.indexShift;
        // A product exactly halfway between two of its grid's values goes
        // to the even one.
        if ((high & loop.cellMask) == loop.halfCell && low == 0) [[unlikely]]
            cell = (cell & 1) != 0 ? (cell - 1) & loop.indexMask : cell;
        const int d = loop.drifts[cell * 2 + parity];
        // Branches rather than a lookup: the drifts come in patterns the
        // processor predicts, and the next step need not wait for this one's.
        std::uint64_t addLow, addHigh;
        if (d == 1) {
            addLow = loop.low[1];
            addHigh = loop.high[1];
        } else if (d == 0) {
            addLow = loop.low[0];
            addHigh = loop.high[0];
            --drift;
            parity ^= 1;
        } else {
            addLow = loop.low[2];
            addHigh = loop.high[2];
            ++drift;
            parity ^= 1;
        }
        const std::uint64_t sumLow = low + addLow;
        high += addHigh + (sumLow < low);
        low = sumLow;
    }
    return drift;
}

}  // namespace

int BaseSteps::remainderBits(const Shape& s) const
{
    return std::max(s.mortgage + 1, 64 - exponent_ + 2);
}

BaseSteps::BaseSteps(Real pointsFraction, Real closingCosts)
    : pointsFraction_(pointsFraction), closing_(closingCosts)
{
    if (!(pointsFraction > 0) || !std::isfinite(pointsFraction) || !std::isfinite(closingCosts) ||
        std::trunc(closingCosts) != closingCosts || std::fabs(closingCosts) > kMostClosingCosts)
        return;
    int exponent = 0;
    const Real mantissa = std::frexp(pointsFraction, &exponent);
    mantissa_ = static_cast<std::uint64_t>(std::ldexp(mantissa, 64));
    exponent_ = exponent;
    trailingZeros_ = __builtin_ctzll(mantissa_);
    usable_ = exponent_ <= 0 && exponent_ >= kFewestPointsExponent;
}

bool BaseSteps::prepare(const Shape& s)
{
    if (haveTable_ && tableShape_ == s)
        return true;
    haveTable_ = false;
    const int g = 64 - exponent_;  // the base's unit u in units w
    // Remainders modulo 2^k: four units u, so that drifts of one unit up
    // and down differ, and twice the mortgage's unit for its ties.
    const int k = remainderBits(s);
    const int indexBits = k - s.product;
    // The base, a multiple of 2^g, is added to the product and the costs
    // before they are rounded here: below g, it leaves their ties alone.
    if (s.product < 1 || s.costs >= g || s.product >= g || s.mortgage < g || s.mortgage > g + 1 || k > kMostRemainderBits ||
        indexBits < 1 || indexBits > kMostIndexBits)
        return false;
    const Wide mask = (Wide{1} << k) - 1;
    const SignedWide closingUnits = static_cast<SignedWide>(std::ldexp(closing_, 63 - s.e));
    const Wide closing = (static_cast<Wide>(closingUnits) << g) & mask;
    const std::size_t cells = std::size_t{1} << indexBits;
    drifts_.assign(cells * 2, 0);
    for (std::size_t q = 0; q < cells; ++q) {
        // Base plus costs, for every sum in the cell of the product's grid.
        const Wide sum = RoundToGrid(((static_cast<Wide>(q) << s.product) + closing) & mask, s.costs) & mask;
        const Wide mortgage = RoundToGrid(sum, s.mortgage) & mask;
        const Wide error = (mortgage - sum) & mask;
        for (int parity = 0; parity < 2; ++parity) {
            // Mortgage less costs is the base plus the error, rounded to the
            // base's grid: a tie goes to the even neighbour.
            const Wide base = static_cast<Wide>(parity) << g;
            const Wide drift = (RoundToGrid((base + error) & mask, g) - base) & mask;
            std::int8_t d;
            if (drift == 0)
                d = 1;
            else if (drift == Wide{1} << g)
                d = 2;
            else if (drift == ((Wide{0} - (Wide{1} << g)) & mask))
                d = 0;
            else
                return false;
            drifts_[q * 2 + static_cast<std::size_t>(parity)] = d;
        }
    }
    tableShape_ = s;
    haveTable_ = true;
    return true;
}

bool BaseSteps::run(Real from, Real step, std::int64_t count, Real& to)
{
    crosses_ = false;
    if (!usable_ || !(from > 0) || !std::isfinite(from) || !std::isfinite(step) || count < 1 || count > kMostSteps)
        return false;
    const int e = std::ilogb(from);
    // Whole closing costs are then whole numbers of units of the base's last place.
    if (e < kFewestBaseExponent || e > kMostBaseExponent)
        return false;
    const Real units = std::ldexp(step, 63 - e);
    if (std::trunc(units) != units || !(std::fabs(units) >= 2) || !(std::fabs(units) < kMostStepUnits))
        return false;
    const std::int64_t s = static_cast<std::int64_t>(units);
    if (s % 2 != 0)
        return false;
    const std::uint64_t b0 = static_cast<std::uint64_t>(std::ldexp(from, 63 - e));
    // A step moves the base by s and a drift of at most one unit: every
    // base lies between the first and these.
    const SignedWide far = static_cast<SignedWide>(b0) + static_cast<SignedWide>(count) * (s < 0 ? s - 1 : s + 1);
    const SignedWide low = s < 0 ? far : static_cast<SignedWide>(b0);
    const SignedWide high = s < 0 ? static_cast<SignedWide>(b0) : far;
    // Mortgage less costs lies within two units of the base: still in its binade.
    if (low < (SignedWide{1} << 63) + 2 || high > (SignedWide{1} << 64) - 3) {
        crosses_ = true;
        return false;
    }
    // The amounts rise with the base: those of the two ends bound every trial's.
    Shape shape{};
    shape.e = e;
    bool first = true;
    for (const SignedWide b : {low, high}) {
        const Real base = std::ldexp(static_cast<Real>(static_cast<std::uint64_t>(b)), e - 63);
        const Real product = base * pointsFraction_;
        const Real costs = product + closing_;
        const Real mortgage = base + costs;
        if (!(product > 0) || !(costs > 0) || !std::isnormal(product) || !std::isnormal(costs) ||
            !std::isfinite(mortgage))
            return false;
        // Each grid in units w = u x 2^(exponent_ - 64).
        const int offset = 64 - exponent_ - e;
        const Shape here{e, std::ilogb(product) + offset, std::ilogb(costs) + offset, std::ilogb(mortgage) + offset};
        if (!first && !(here == shape)) {
            crosses_ = true;
            return false;
        }
        shape = here;
        first = false;
    }
    if (!prepare(shape))
        return false;
    const std::int64_t drift = sumOfDrifts(shape, s, b0, count);
    const std::uint64_t last = static_cast<std::uint64_t>(static_cast<SignedWide>(b0) +
                                                          static_cast<SignedWide>(count) * s + drift);
    to = std::ldexp(static_cast<Real>(last), e - 63);
    return true;
}

std::int64_t BaseSteps::sumOfDrifts(const Shape& shape, std::int64_t s, std::uint64_t b0, std::int64_t count) const
{
    const int k = remainderBits(shape);
    const int shift = 128 - k;  // the remainder kept in the top k bits
    const int indexBits = k - shape.product;
    const int indexShift = 64 - indexBits;
    const std::uint64_t halfCell = std::uint64_t{1} << (indexShift - 1);
    const std::uint64_t cellMask = (std::uint64_t{1} << indexShift) - 1;
    const std::uint64_t indexMask = (std::uint64_t{1} << indexBits) - 1;
    const Wide perBase = static_cast<Wide>(mantissa_) + (Wide{1} << (64 - exponent_));
    // The base's last bit is bit trailingZeros_ of the sum.
    const int parityBit = shift + trailingZeros_;
    const std::uint64_t parityLow = parityBit < 64 ? std::uint64_t{1} << parityBit : 0;
    const std::uint64_t parityHigh = parityBit < 64 ? 0 : std::uint64_t{1} << (parityBit - 64);
    Wide increments[3];
    for (int d = -1; d <= 1; ++d)
        increments[d + 1] = (static_cast<Wide>(static_cast<SignedWide>(s + d)) * perBase) << shift;
    DriftLoop loop{};
    for (int d = 0; d < 3; ++d) {
        loop.low[d] = static_cast<std::uint64_t>(increments[d]);
        loop.high[d] = static_cast<std::uint64_t>(increments[d] >> 64);
    }
    loop.halfCell = halfCell;
    loop.cellMask = cellMask;
    loop.indexMask = indexMask;
    loop.indexShift = indexShift;
    loop.parityLow = parityLow;
    loop.parityHigh = parityHigh;
    loop.drifts = drifts_.data();
    const Wide sum = (static_cast<Wide>(b0) * perBase) << shift;
    return driftOver(loop, static_cast<std::uint64_t>(sum >> 64), static_cast<std::uint64_t>(sum), count);
}

}  // namespace qm::qualify
