// The two searches stepped literally, one evaluation per grid step, as their
// rules are written: the references the program's searches (which jump over
// stretches they can vouch for) must agree with bit for bit. Test-only.
#pragma once

#include <vector>

#include "loan/fault.h"
#include "loan/formulas.h"
#include "loan/rate_of_return.h"
#include "screens/qualify/affordability.h"

namespace qm::test {

// Every trial priced in turn, every operation checked.
inline qualify::SearchResult LiteralAffordabilitySearch(const qualify::SearchParams& p)
{
    using namespace qualify;
    SearchResult r;
    Trial& t = r.final;
    Count trials = 1;
    EvaluateTrial(fp::mul(fp::div(p.available, p.paymentPerThousand), 1000), p, t);
    const auto step = [&](Real by) {
        const Real previous = t.total;
        EvaluateTrial(fp::add(fp::sub(t.mortgage, t.pointsAndClosing), by), p, t);
        ++trials;
        return previous;
    };
    const auto done = [&](SearchEnd end, bool steppingUp) {
        r.end = end;
        if (!steppingUp)
            r.stepDowns = trials - 1;
        r.stepUps = trials - 1 - r.stepDowns;
        r.singleSteps = trials - 1;
        return r;
    };
    while (t.total > p.available) {
        if (trials == kMaxTrials)
            return done(SearchEnd::TooManyTrials, false);
        const Real previous = step(-2000);
        if (!(t.total < previous))
            return done(SearchEnd::CostDoesNotRise, false);
    }
    if (t.total == p.available)
        return done(SearchEnd::Reached, false);
    r.stepDowns = trials - 1;
    while (t.total < p.available) {
        if (trials == kMaxTrials)
            return done(SearchEnd::TooManyTrials, true);
        const Real previous = step(10);
        if (!(t.total > previous))
            return done(SearchEnd::CostDoesNotRise, true);
    }
    return done(SearchEnd::Reached, true);
}

// Every grid rate in turn, with no shortcut for a single deposit; when
// `evaluatedRates` is given it receives each rate evaluated, in order.
inline RateOfReturn LiteralRateOfReturn(Real g, Real p, Count n, std::vector<Real>* evaluatedRates = nullptr)
{
    Real r = kReturnStart;
    Real f = 0;
    const auto step = [&](Real by) {
        r = fp::add(r, by);
        if (evaluatedRates)
            evaluatedRates->push_back(r);
        f = AnnuityFutureValue(p, MonthlyRate(r), n);
    };
    while (f < g) {
        step(kReturnCoarseStep);
        if (f < g && r > kReturnRateLimit)
            return {ReturnOutcome::OverLimit, 0};
    }
    if (f != g) {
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

}  // namespace qm::test
