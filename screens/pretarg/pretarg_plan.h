// Prepayment Target hands its loan and the prepayment its search found down
// as a payoff plan.
#pragma once

#include "screens/schedule/schedule.h"

namespace qm::pretarg {

// The screen's calculation on `texts`, and unless it ends with a message,
// the loan as typed and the whole-dollar prepayment it found as a plan of one
// monthly extra.
schedule::HandedPlan PrepayTargetPlan(const FieldTexts& texts, const RegionalSettings& settings);

}  // namespace qm::pretarg
