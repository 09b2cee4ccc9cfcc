// Prepayment Summary hands its loan and prepayment down as a payoff plan.
#pragma once

#include "screens/schedule/schedule.h"

namespace qm::presumm {

// The screen's calculation on `texts`, and unless it ends with a message,
// the loan and the prepayment as typed as a plan of one monthly extra.
schedule::HandedPlan PrepaySummaryPlan(const FieldTexts& texts, const RegionalSettings& settings);

}  // namespace qm::presumm
