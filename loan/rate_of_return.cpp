#include "loan/rate_of_return.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "loan/fault.h"
#include "loan/formulas.h"

namespace qm {

namespace {

constexpr Real kSingleDepositMargin = 0x1p-30L;

// The coarse phase's rates, r(k) = r(k - 1) + 0.01 from the start value,
// each sum rounded: input-independent, so worked out once. Every 64th is
// kept; the others are stepped to from the one below, the same additions.
class CoarseGrid {
public:
    static const CoarseGrid& get()
    {
        static const CoarseGrid grid;
        return grid;
    }

    Real rate(Count k) const
    {
        Real r = kept_[static_cast<std::size_t>(k / kEvery)];
        for (Count j = k / kEvery * kEvery; j < k; ++j)
            r = r + kReturnCoarseStep;
        return r;
    }
    // The first step whose rate is above the limit.
    Count beyondLimit() const { return beyondLimit_; }

private:
    static constexpr Count kEvery = 64;

    CoarseGrid()
    {
        Real r = kReturnStart;
        Count k = 0;
        for (;; ++k, r = r + kReturnCoarseStep) {
            if (k % kEvery == 0)
                kept_.push_back(r);
            if (r > kReturnRateLimit)
                break;
        }
        beyondLimit_ = k;
    }

    std::vector<Real> kept_;
    Count beyondLimit_ = 0;
};

// With two or more deposits of p > 0 the future value rises with the rate;
// from one coarse step to the next by at least 1e-5 of itself even at the
// limit (two deposits), while its rounding stays below 1e-12 of it. The
// values along the coarse grid are therefore strictly increasing, and the
// first that reaches the goal can be found by bisection. Bounded counts and
// deposits keep every value up to the limit finite, so no evaluation the
// stepping would not make can fault.
bool risesAlongTheGrid(Real p, Count n) { return n >= 2 && n <= 2000 && p > 0 && p < 1e1000L; }

}  // namespace

RateOfReturn RateOfReturnSearch(Real interestSaved, Real prepayAmount, Count prepayments)
{
    const Real g = interestSaved;
    Real r = kReturnStart;
    Real f = 0;  // the start rate itself is never evaluated
    const auto valueAt = [&](Real rate) { return AnnuityFutureValue(prepayAmount, MonthlyRate(rate), prepayments); };
    // r - 0.005 is exactly r + (-0.005).
    const auto step = [&](Real by) {
        r = fp::add(r, by);
        f = valueAt(r);
    };

    // One deposit grows to p at every rate, up to the rounding of one
    // logarithm and one exponential: from the first rate phase 1 tries
    // (i >= 0.0101 / 12) the future value lies within 1e-15 of p, relatively.
    // A goal this far above p is therefore reached by no rate, and phase 1
    // would step 100,000 times to the limit only to give up; give up at once.
    if (prepayments == 1 && prepayAmount > 0 && g > prepayAmount * (1 + kSingleDepositMargin))
        return {ReturnOutcome::OverLimit, 0};

    if (f < g && risesAlongTheGrid(prepayAmount, prepayments)) {
        // The first coarse step that reaches the goal, found by doubling and
        // halving instead of evaluating every step up to it.
        const CoarseGrid& grid = CoarseGrid::get();
        const Count last = grid.beyondLimit();
        if (valueAt(grid.rate(last)) < g)
            return {ReturnOutcome::OverLimit, 0};
        Count below = 0;  // short of the goal (the start, with f = 0)
        Count above = 1;
        while (above < last && valueAt(grid.rate(above)) < g) {
            below = above;
            above = std::min(above * 2, last);
        }
        while (above - below > 1) {
            const Count middle = below + (above - below) / 2;
            (valueAt(grid.rate(middle)) < g ? below : above) = middle;
        }
        r = grid.rate(above);
        f = valueAt(r);
    }

    while (f < g) {
        step(kReturnCoarseStep);
        if (f < g && r > kReturnRateLimit)
            return {ReturnOutcome::OverLimit, 0};
    }
    if (f != g) {
        // Down until the future value no longer exceeds the goal: at most one step below 0.
        while (f > g && r > 0)
            step(-kReturnMiddleStep);
        if (f != g) {
            do {
                step(kReturnFineStep);
                if (g > f && r > kReturnRateLimit)
                    return {ReturnOutcome::OverLimit, 0};
            } while (g > f);
        }
    }
    if (r < 0)
        return {ReturnOutcome::Negative, 0};
    return {ReturnOutcome::Rate, fp::mul(fp::sub(r, kReturnStart), 100)};
}

}  // namespace qm
