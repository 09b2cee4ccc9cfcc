// Bases stepped alone. Where jumps keep failing (the bases round between
// trials), the bases are stepped by the same operations as the trials take
// them, a stretch at a time, in integers where base_steps.h vouches for it
// and in floating point otherwise, and only the stretch's last trial is
// priced: if the totals are certainly strictly monotone over it and it does
// not yet reach the amount, no trial inside does.
//
// Contract of StepBasesAlone: either the state is left as it was (0), or it
// stands on the trial that stepping one trial after the other reaches after
// the returned number of steps, with the same bits, and no trial before it
// would have ended the phase.
#pragma once

#include "screens/qualify/base_steps.h"
#include "screens/qualify/jump_proof.h"
#include "screens/qualify/search_state.h"

namespace qm::qualify {

// `pricedAhead` is set where a stretch cannot be taken from here (it passes
// the amount, or its totals are not certainly monotone): the trials to step
// singly before the next attempt.
template <class Op, bool IncludeCosts>
Count StepBasesAlone(SearchState& s, BaseSteps& baseSteps, const JumpProof& proof, Real step, const Target& target,
                     Count& pricedAhead);

// Whether the next `count` bases can be stepped in integers from here: what
// the back-off policy weighs a jump against.
template <bool IncludeCosts>
bool SteppableInIntegers(const SearchState& s, BaseSteps& baseSteps, Real step, Count count)
{
    Real to = 0;
    return IncludeCosts && s.allows(kIntegerBaseSteps) && baseSteps.run(s.base, step, count, to);
}

}  // namespace qm::qualify
