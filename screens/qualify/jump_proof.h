// When the affordability search may jump. A stretch of steps can be taken in
// one jump when two things are certain for every trial in it: its base
// amount is the last one plus the step, exactly (no rounding anywhere between
// trials), and its total moves strictly the way the step goes (so no step
// inside ends the search early). Then the trials' totals are a strictly
// monotone sequence, and the first one that reaches the amount available is
// found by bisection over the step count, pricing only a few of them.
//
// The proof only answers; which stretches to try and when is the search's
// back-off policy (backoff.h).
#pragma once

#include "screens/qualify/affordability.h"

namespace qm::qualify {

// A computed slope must exceed its parts' sizes times 2^kSlopeMarginExponent.
// The slope is a sum of four terms of at most five rounded factors each:
// under 16 roundings, so it lies within 16 x 2^-64 = 2^-60 of the parts'
// sizes of the exact slope. Above 2^-40 of them, the exact slope is positive
// and the computed one within 2^-20 of it, relatively.
inline constexpr int kSlopeMarginExponent = -40;
inline constexpr int kLog2SlopeRoundings = 4;  // 16
static_assert(kSlopeMarginExponent - (kLog2SlopeRoundings - 64) >= 20,
              "the computed slope must stay within 2^-20 of the exact one, which strict() counts on");

// strict(): a step must move the total by more than 2^(kStrictMarginExponent
// + 1) of the trial's size. Each total is within 8 roundings (2^3 x 2^-64)
// of its value for the exact base, so two totals are within 2^-60 of the
// size of the values for exact bases, which move by the exact slope times the
// step; the computed slope is within 2^-20 of that (above), which the halving
// covers. The margin leaves 2^10 over the bound.
inline constexpr int kStrictMarginExponent = -50;
inline constexpr int kLog2TotalRoundings = 3;  // 8
static_assert(kStrictMarginExponent >= 1 + kLog2TotalRoundings - 64,
              "two totals 8 roundings off each could swap within the margin");

class JumpProof {
public:
    JumpProof(const SearchParams& params, bool includeCosts);

    // Whether the totals grow with the base beyond doubt; nothing is
    // vouched for otherwise.
    bool enabled() const { return enabled_; }

    // Whether the trials from base `from` to base `from + step x count` all
    // have exact bases and strictly monotone totals, given that the count is
    // at most TieFreeSteps::steps(from). `first` and `last` are the trials
    // priced at the two ends.
    bool certain(Real from, Real to, Real step, const Trial& first, const Trial& last) const;

    // Whether the totals of trials whose bases run from `from` to `to`, each
    // the last one's (rounded) base plus the step, move strictly the step's
    // way. Two totals are each within 8 roundings of their values for the
    // exact base (all parts counted by size, the mortgage's three roundings
    // and the base's own rounding too); a step moves the exact total by the
    // slope times the step, far more than that.
    bool strict(Real from, Real to, Real step, const Trial& first, const Trial& last) const;

private:
    bool costsExact(Real base, Real grid) const;
    bool baseComesBack(Real from, Real to, Real grid, const Trial& first, const Trial& last) const;
    Real sizeOf(const Trial& t, Real base) const;

    const SearchParams& params_;
    bool includeCosts_;
    bool enabled_ = false;
    bool pointsExact_ = true;
    bool stepsExact_ = true;
    Real pointsGrid_ = 1;
    Real slope_ = 0;
    Real priceParts_ = 0;  // the slope's parts that come through the house price
};

// Whether base x points is exact on a whole stretch of exact bases: with the
// costs in the loan, only for points fractions of a single bit (0, 1/4, -1, ...).
bool PointsExact(const SearchParams& params, bool includeCosts);

}  // namespace qm::qualify
