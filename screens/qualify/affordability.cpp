#include "screens/qualify/affordability.h"

#include "loan/fault.h"
#include "screens/qualify/backoff.h"
#include "screens/qualify/base_stretches.h"
#include "screens/qualify/drift_jumps.h"
#include "screens/qualify/exact_jumps.h"
#include "screens/qualify/search_state.h"
#include "screens/qualify/trial_pricing.h"

namespace qm::qualify {

namespace {

// The search's result from its last trial, its monthly parts priced again
// from its mortgage and costs. Out of line: the exits' code would otherwise
// crowd the registers of the search's loop.
[[gnu::noinline]] SearchResult finishSearch(const SearchState& s, SearchEnd end)
{
    fp::overflowChecked(s.total);
    SearchResult result;
    result.end = end;
    result.stepDowns = s.steppingUp ? s.stepDowns : s.trials - 1;
    result.stepUps = s.trials - 1 - result.stepDowns;
    result.final.pointsAndClosing = s.costs;
    result.final.mortgage = s.mortgage;
    priceMonthly<PlainOps>(s.params, result.final);
    result.singleSteps = s.singleSteps;
    result.baseSteps = s.baseSteps;
    result.integerSteps = s.integerSteps;
    result.exactJumps = s.exactJumps;
    result.tieJumps = s.tieJumps;
    result.driftJumps = s.driftJumps;
    return result;
}

// The speed-ups and the policy that tries them, for one search. Each attempt
// either leaves the state as it was or lands where stepping would.
template <class Op, bool IncludeCosts>
class SpeedUps {
public:
    explicit SpeedUps(SearchState& s)
        : s_(s), proof_(s.params, IncludeCosts), ties_(s.params, IncludeCosts), drifts_(s.params, IncludeCosts),
          baseSteps_(s.params.pointsFraction, static_cast<Real>(s.params.closingCosts))
    {
    }

    // Takes the state ahead by one or more trials, or leaves it (false).
    bool advance(Real step, const Target& target)
    {
        return jump(step, target) || driftJump(step, target) || stepBases(step, target);
    }

private:
    bool jumpsTried() const { return s_.allows(static_cast<SpeedUp>(kExactJumps | kTieJumps)); }
    bool driftsTried() const { return drifts_.enabled() && s_.allows(kDriftJumps); }

    bool jump(Real step, const Target& target)
    {
        if (!proof_.enabled() || !jumpsTried() || !backOff_.jumpDue())
            return false;
        const Count before = s_.trials;
        const bool jumped = JumpAhead<Op, IncludeCosts>(s_, proof_, ties_, step, target, backOff_.jumpStart);
        const bool far = jumped && s_.trials - before >= kShortJump;
        backOff_.jumped(far);
        return jumped;
    }

    // A drift attempt vouches for every trial of a period: a stretch of few
    // periods costs about as much as stepping it, and backs off as a failure
    // does (bases stepped alone then take over); so does a stretch shorter
    // than the bases stepped in integers would take.
    bool driftJump(Real step, const Target& target)
    {
        if (!driftsTried() || !proof_.enabled() || !backOff_.driftDue(s_.trials))
            return false;
        const Count before = s_.trials;
        DriftLanding landing;
        const bool jumped =
            DriftJumpAhead<Op, IncludeCosts>(s_, drifts_, proof_, step, target, failedPeriods_, landing);
        const bool far = jumped && s_.trials - before - landing.offset >= kShortJump * landing.period &&
                         (s_.trials - before >= kLongStretch ||
                          !SteppableInIntegers<IncludeCosts>(s_, baseSteps_, step, kShortJump));
        backOff_.drifted(far, s_.trials);
        return jumped;
    }

    bool stepBases(Real step, const Target& target)
    {
        if (!proof_.enabled() || !s_.allows(static_cast<SpeedUp>(kBaseStretches | kIntegerBaseSteps)) ||
            !backOff_.basesDue(jumpsTried(), driftsTried()))
            return false;
        if (backOff_.onlyInIntegers(jumpsTried(), driftsTried()) &&
            !SteppableInIntegers<IncludeCosts>(s_, baseSteps_, step, kShortJump))
            return false;
        if (StepBasesAlone<Op, IncludeCosts>(s_, baseSteps_, proof_, step, target, backOff_.pricedAhead) == 0)
            return false;
        backOff_.basesLanded();
        return true;
    }

    SearchState& s_;
    const JumpProof proof_;
    const TieFreeSteps ties_;
    const DriftJumps drifts_;
    BaseSteps baseSteps_;
    BackOff backOff_;
    FailedPeriods failedPeriods_;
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
// Where it can, the search jumps over stretches of trials (SpeedUps); the
// trials it lands on are the ones stepping would price, with the same
// values, and it stops on the same one, for the same reason.
template <class Op, bool IncludeCosts>
SearchResult search(const SearchParams& params, unsigned speedUps)
{
    SearchState s{params, speedUps};
    SpeedUps<Op, IncludeCosts> faster(s);
    // The loan whose principal and interest alone use the whole amount.
    Evaluate<Op, IncludeCosts>(s, fp::mul(fp::div(params.available, params.paymentPerThousand), 1000));
    fp::overflowChecked(s.total);

    // The next base amount comes from the last trial, never from a kept base:
    // mortgage - costs need not give back the base exactly, and the grid of
    // amounts tried depends on that rounding.
    const Target down{params.available, true};
    while (s.total > params.available) {
        if (s.trials == kMaxTrials)
            return finishSearch(s, SearchEnd::TooManyTrials);
        if (faster.advance(-kStepDown, down))
            continue;
        const Real previous = s.total;
        Evaluate<Op, IncludeCosts>(s, Op::sub(Op::sub(s.mortgage, s.costs), kStepDown));
        ++s.trials;
        ++s.singleSteps;
        if (!(s.total < previous))
            return finishSearch(s, SearchEnd::CostDoesNotRise);
    }
    fp::overflowChecked(s.total);
    if (s.total == params.available)
        return finishSearch(s, SearchEnd::Reached);

    s.stepDowns = s.trials - 1;
    s.steppingUp = true;
    const Target up{params.available, false};
    while (s.total < params.available) {
        if (s.trials == kMaxTrials)
            return finishSearch(s, SearchEnd::TooManyTrials);
        if (faster.advance(kStepUp, up))
            continue;
        const Real previous = s.total;
        Evaluate<Op, IncludeCosts>(s, Op::add(Op::sub(s.mortgage, s.costs), kStepUp));
        ++s.trials;
        ++s.singleSteps;
        if (!(s.total > previous))
            return finishSearch(s, SearchEnd::CostDoesNotRise);
    }
    return finishSearch(s, SearchEnd::Reached);
}

}  // namespace

void EvaluateTrial(Real base, const SearchParams& params, Trial& trial)
{
    if (params.includeCosts)
        priceTrial<CheckedOps, true>(base, params, trial);
    else
        priceTrial<CheckedOps, false>(base, params, trial);
}

SearchResult AffordabilitySearch(const SearchParams& params, unsigned speedUps)
{
    // Separate loops for the two answers: without costs in the loan they
    // are a constant 0, which frees a register in the loop.
    if (params.downpaymentPercent == 100)
        return params.includeCosts ? search<CheckedOps, true>(params, speedUps)
                                   : search<CheckedOps, false>(params, speedUps);
    return params.includeCosts ? search<PlainOps, true>(params, speedUps) : search<PlainOps, false>(params, speedUps);
}

}  // namespace qm::qualify
