// Jumps over a stretch of trials whose bases are each the last one plus the
// step (exact bases, or bases that come back from their mortgage short of
// the first tie) and whose totals move strictly: the jump grows while the
// amount is not passed, then bisects back to the first trial that passes it.
//
// Contract: either the state is left as it was (false), or it stands on the
// trial that stepping one trial after the other reaches after the same
// number of steps, with the same bits, and no trial before it would have
// ended the phase.
#pragma once

#include "screens/qualify/jump_proof.h"
#include "screens/qualify/search_state.h"
#include "screens/qualify/tie_free_steps.h"

namespace qm::qualify {

// `jumpStart` is where the growing starts, a hint kept between attempts:
// certainty tends to run out at a like distance.
template <class Op, bool IncludeCosts>
bool JumpAhead(SearchState& s, const JumpProof& proof, const TieFreeSteps& ties, Real step, const Target& target,
               Count& jumpStart);

}  // namespace qm::qualify
