#include "screens/pretarg/required_prepayment.h"

#include <limits>

namespace qm::pretarg {

TargetSearch RequiredPrepayment(Real loan, Real monthlyRate, Real payment, Count prepayStart, Count startIndex,
                                Count target)
{
    int runs = 0;
    auto run = [&](Real p) {
        ++runs;
        return AmortizationRun(loan, monthlyRate, payment, p, prepayStart, startIndex);
    };

    // Phase 1 steps p = 50, 100, ... until a run ends by the target. A
    // larger prepayment never ends a run later (every run starts from the
    // same loan and rounding is monotonic), so the first such multiple of 50
    // is found by doubling and bisection instead: the same p, the same run.
    // A prepayment of the whole loan ends the run in month prepayStart, which
    // the target is not before, so the doubling ends.
    // A run that never pays off ends later than every month.
    auto endOf = [](const RunResult& r) {
        return r.outcome == RunOutcome::NeverPaidOff ? std::numeric_limits<Count>::max() : r.endIndex;
    };
    auto meets = [&](const RunResult& r) { return endOf(r) <= target; };
    auto coarse = [](long long steps) { return static_cast<Real>(steps) * kCoarseStep; };
    long long failing = 0;  // in coarse steps: 0 stands for no run yet
    long long steps = 1;
    RunResult last = run(coarse(steps));
    while (!meets(last)) {
        failing = steps;
        steps *= 2;
        last = run(coarse(steps));
    }
    while (steps - failing > 1) {
        const long long middle = failing + (steps - failing) / 2;
        const RunResult r = run(coarse(middle));
        if (meets(r)) {
            steps = middle;
            last = r;
        } else {
            failing = middle;
        }
    }
    Real p = coarse(steps);

    // Phases 2 and 3 take a handful of runs each and are stepped as they are.
    if (target > endOf(last)) {
        do {
            p = p - kStepBack;
            last = run(p);
        } while (endOf(last) < target);
    }
    if (endOf(last) != target) {
        do {
            p = p + kFineStep;
            last = run(p);
        } while (endOf(last) > target);
    }
    return {p, last, runs};
}

}  // namespace qm::pretarg
