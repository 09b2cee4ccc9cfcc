#include "screens/qualify/base_stretches.h"

#include <algorithm>
#include <cmath>

#include "screens/qualify/backoff.h"

namespace qm::qualify {

namespace {

// Stretches stepped in integers, each priced at its end, while each part of
// it stays in the binades it starts in and short of the amount: a step costs
// a fraction of one in floating point. The steps taken (0: none), or -1
// where the first stretch passes the amount or is not certainly monotone.
template <class Op, bool IncludeCosts>
Count integerStretches(const SearchState& s, BaseSteps& baseSteps, const JumpProof& proof, Real step,
                       const Target& target, const Trial& first, Real& at, bool& crossing)
{
    const Count most = std::min(kLongStretch, s.room());
    Count done = 0;
    at = s.base;
    Trial atTrial = first, last;
    while (done < most) {
        const Count length = std::min(kStretch, most - done);
        Real to = 0;
        if (!baseSteps.run(at, step, length, to)) {
            crossing = done == 0 && baseSteps.crossesChange();
            break;
        }
        priceTrial<Op, IncludeCosts>(to, s.params, last);
        if (!proof.strict(at, to, step, atTrial, last) || target.passed(last.total)) {
            if (done == 0)
                return -1;
            break;
        }
        at = to;
        atTrial = last;
        done += length;
    }
    return done;
}

// One stretch stepped in floating point: where it ends, and how many steps
// (fewer than asked where it stops at the binade the mortgage joins).
template <class Op, bool IncludeCosts>
Real floatStretch(const SearchState& s, Real step, bool crossing, Count& length)
{
    // The operations of borrow(), on values kept in registers.
    const Real pf = s.params.pointsFraction;
    const Real closing = static_cast<Real>(s.params.closingCosts);
    Real to = s.base, c = s.costs, m = s.mortgage;
    // Where the integers stopped short of the mortgage falling into the
    // base's binade, only up to there: jumps take over beyond it.
    const Real joins = IncludeCosts && crossing && step < 0 && s.base > 0 && std::isfinite(s.base)
                           ? std::ldexp(Real{1}, exponentOf(s.base) + 1)
                           : Real{0};
    const bool stopWhereJoins = s.mortgage >= joins && joins > 0;
    for (Count j = 0; j < length; ++j) {
        // Mortgage less costs nearly always gives the base back; the next
        // base then need not wait for it, and the steps overlap.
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
    return to;
}

}  // namespace

template <class Op, bool IncludeCosts>
Count StepBasesAlone(SearchState& s, BaseSteps& baseSteps, const JumpProof& proof, Real step, const Target& target,
                     Count& pricedAhead)
{
    Trial first, last;
    priceTrial<Op, IncludeCosts>(s.base, s.params, first);
    bool crossing = false;
    if (IncludeCosts && s.allows(kIntegerBaseSteps)) {
        Real at = 0;
        const Count done =
            integerStretches<Op, IncludeCosts>(s, baseSteps, proof, step, target, first, at, crossing);
        if (done < 0) {
            pricedAhead = std::min(kStretch, s.room());
            return 0;
        }
        if (done > 0) {
            Evaluate<Op, IncludeCosts>(s, at);
            s.trials += done;
            s.baseSteps += done;
            s.integerSteps += done;
            return done;
        }
    }
    Count length = std::min(kStretch, s.room());
    if (!s.allows(kBaseStretches)) {
        pricedAhead = length;
        return 0;
    }
    const Real to = floatStretch<Op, IncludeCosts>(s, step, crossing, length);
    priceTrial<Op, IncludeCosts>(to, s.params, last);
    if (!proof.strict(s.base, to, step, first, last) || target.passed(last.total)) {
        pricedAhead = length;
        return 0;
    }
    Evaluate<Op, IncludeCosts>(s, to);
    s.trials += length;
    s.baseSteps += length;
    return length;
}

template Count StepBasesAlone<PlainOps, false>(SearchState&, BaseSteps&, const JumpProof&, Real, const Target&, Count&);
template Count StepBasesAlone<PlainOps, true>(SearchState&, BaseSteps&, const JumpProof&, Real, const Target&, Count&);
template Count StepBasesAlone<CheckedOps, false>(SearchState&, BaseSteps&, const JumpProof&, Real, const Target&,
                                                 Count&);
template Count StepBasesAlone<CheckedOps, true>(SearchState&, BaseSteps&, const JumpProof&, Real, const Target&,
                                                Count&);

}  // namespace qm::qualify
