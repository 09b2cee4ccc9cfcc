// What the affordability search carries from trial to trial, shared by the
// search and its speed-ups: the last trial (only what the next step needs),
// the count of trials, and how they were reached.
#pragma once

#include "screens/qualify/affordability.h"
#include "screens/qualify/trial_pricing.h"

namespace qm::qualify {

struct SearchState {
    const SearchParams& params;
    unsigned speedUps = kAllSpeedUps;
    // The last trial: its mortgage and costs (the next base amount), its
    // total, and its base itself for a jump.
    Real base = 0, costs = 0, mortgage = 0, total = 0;
    Count trials = 1;
    Count stepDowns = 0;
    bool steppingUp = false;
    // Trials by the way they were reached; see SearchResult.
    Count singleSteps = 0, baseSteps = 0, integerSteps = 0, exactJumps = 0, tieJumps = 0, driftJumps = 0;

    bool allows(SpeedUp s) const { return (speedUps & s) != 0; }
    Count room() const { return kMaxTrials - trials; }
};

// Prices base `b` into the state: the trial every step and landing ends on.
template <class Op, bool IncludeCosts>
[[gnu::always_inline]] inline void Evaluate(SearchState& s, Real b)
{
    Trial trial;
    priceTrial<Op, IncludeCosts>(b, s.params, trial);
    s.base = b;
    s.costs = trial.pointsAndClosing;
    s.mortgage = trial.mortgage;
    s.total = trial.total;
}

// Where a phase ends: the first trial whose total is no longer above (down)
// or below (up) the amount available.
struct Target {
    Real available;
    bool down;
    bool passed(Real total) const { return down ? !(total > available) : !(total < available); }
};

}  // namespace qm::qualify
