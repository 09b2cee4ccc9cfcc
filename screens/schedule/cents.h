// The lender's whole-cent arithmetic, as the schedule's callers knew it: it
// lives with the payoff plans, whose lender's model uses it (plan/decimal.h).
#pragma once

#include "plan/decimal.h"

namespace qm::schedule {

using plan::CentsOf;
using plan::ExactDecimal;
using plan::MonthlyInterestCents;
using plan::ReadExactDecimal;
using plan::ToCents;

}  // namespace qm::schedule
