// The required-prepayment search: the whole-dollar extra amount, paid with
// every payment from a chosen payment on, that pays the loan off by a target
// month.
//
// The amount is the one that stepping up by kCoarseStep from 0 until the run
// ends by the target, then back by kStepBack until it ends at or after it,
// then up by kFineStep until it ends by it, arrives at; the steps decide which
// amount of several that meet the target is found.
#pragma once

#include "loan/amortization.h"
#include "loan/real.h"

namespace qm::pretarg {

inline constexpr Real kCoarseStep = 50;
inline constexpr Real kStepBack = 10;
inline constexpr Real kFineStep = 1;

struct TargetSearch {
    Real prepay;     // p: whole dollars
    RunResult last;  // the run with p, the last run of the stepping
    int runs;        // how many runs the search made
};

// Needs target >= the month of payment prepayStart.
TargetSearch RequiredPrepayment(Real loan, Real monthlyRate, Real payment, Count prepayStart, Count startIndex,
                                Count target);

}  // namespace qm::pretarg
