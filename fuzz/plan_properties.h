// What must hold of every computed plan, in either model: shared by the plan
// fuzz targets.
#pragma once

#include <string>

#include "plan/plan.h"

namespace qm::fuzz {

// Checks the runs of a computed plan; `what` describes the plan in a failure.
// `extrasNotNegative`: every extra amount is at least 0, so the run with
// extras pays no more interest and no later than the run without, unless the
// plan recomputes the payment (a recast, a rate change, an adjustable rate):
// then it may pay later, and in the lender's cents more interest.
void CheckPlanResult(const plan::Plan& p, const plan::PlanResult& r, bool extrasNotNegative, const std::string& what);

}  // namespace qm::fuzz
