/*
 * Takes many trials of the affordability search in one jump when the jump proof vouches for them.
 * JumpAhead first checks that the current base comes back exactly from mortgage less costs, that
 * the phase allows tie or exact jumps, and how far tie-free steps reach. certainLength then prices
 * the two ends of ever longer stretches, doubling until certainty fails, the cap is hit or the
 * target is passed. It then bisects to the first count that passes. The landing trial is evaluated
 * and counted, and half the length becomes the next attempt's starting hint.
 */
#include "screens/qualify/exact_jumps.h"

#include <algorithm>

namespace qm::qualify {

namespace {

// The jump's length: the largest certain count up to `most` that has not
// passed the target, grown from `start` by doubling; or the first count that
// passes it, by bisection. 0 when not even one step is certain.
template <class Op, bool IncludeCosts>
Count certainLength(const SearchParams& params, const JumpProof& proof, Real from, Real step, Count start,
                    Count most, const Target& target)
{
    // `first` is priced once at the stretch's start; `last` is reused for every far end and every
    // bisection midpoint.
    Trial first, last;
    priceTrial<Op, IncludeCosts>(from, params, first);
    Count done = 0;
    Count length = start;
    for (;;) {
        const Count tried = std::min(length, most);
        const Real to = from + step * static_cast<Real>(tried);
        priceTrial<Op, IncludeCosts>(to, params, last);
        // On a failure the last certain count that did not pass is kept: from start 4, counts 4
        // and 8 certain and 16 not, the result is 8.
        if (!proof.certain(from, to, step, first, last))
            return done;
        if (target.passed(last.total)) {
            Count below = done;   // not passed there
            Count above = tried;  // passed there
            // `below` never passes and `above` always does, and the totals are strictly monotone
            // over the certain stretch, so exactly one crossing lies between them: with 8 and 16,
            // middles 12, then 10 or 14, and so on.
            while (above - below > 1) {
                const Count middle = below + (above - below) / 2;
                priceTrial<Op, IncludeCosts>(from + step * static_cast<Real>(middle), params, last);
                (target.passed(last.total) ? above : below) = middle;
            }
            return above;
        }
        done = tried;
        // Reaching the cap without passing ends the growth with the cap itself.
        if (tried == most)
            return done;
        length = tried * 2;
    }
}

}  // namespace

template <class Op, bool IncludeCosts>
bool JumpAhead(SearchState& s, const JumpProof& proof, const TieFreeSteps& ties, Real step, const Target& target,
               Count& jumpStart)
{
    const Real from = Op::sub(s.mortgage, s.costs);
    // Bases that do not come back exactly are refused without touching the hint.
    if (from != s.base)
        return false;
    const bool byTies = ties.needed();
    if (!s.allows(byTies ? kTieJumps : kExactJumps) || !ties.mayJump(from, s.mortgage)) {
        jumpStart = 1;
        return false;
    }
    // No further than the first trial whose base may round away.
    const Count most = ties.steps(from, step, s.room());
    if (most == 0) {
        jumpStart = 1;
        return false;
    }
    const Count landed = certainLength<Op, IncludeCosts>(s.params, proof, from, step, jumpStart, most, target);
    // Certainty tends to run out at a like distance, so the next attempt starts from half of this
    // one: 40 gives 20, and 0 or 1 gives 1.
    jumpStart = std::max<Count>(1, landed / 2);
    if (landed == 0)
        return false;
    // The state is priced at the landing base, so it holds exactly the trial that stepping would
    // reach.
    Evaluate<Op, IncludeCosts>(s, from + step * static_cast<Real>(landed));
    s.trials += landed;
    (byTies ? s.tieJumps : s.exactJumps) += landed;
    return true;
}

template bool JumpAhead<PlainOps, false>(SearchState&, const JumpProof&, const TieFreeSteps&, Real, const Target&,
                                         Count&);
template bool JumpAhead<PlainOps, true>(SearchState&, const JumpProof&, const TieFreeSteps&, Real, const Target&,
                                        Count&);
template bool JumpAhead<CheckedOps, false>(SearchState&, const JumpProof&, const TieFreeSteps&, Real, const Target&,
                                           Count&);
template bool JumpAhead<CheckedOps, true>(SearchState&, const JumpProof&, const TieFreeSteps&, Real, const Target&,
                                          Count&);

}  // namespace qm::qualify
