// The loan limits that Qualify and the two prepayment screens check alike,
// with the texts they show.
#pragma once

#include "loan/amortization.h"
#include "loan/limits.h"
#include "loan/real.h"

namespace qm {

inline constexpr const char* kTermLimitCheck = "Term limit is 50 years";

inline constexpr const char* kRateLimitCheck = "Interest Rate limit is 50 percent";

inline constexpr const char* kLoanLimitCheck = "Loan Amount limit is $99,999,999";

static_assert(kNoPrepaymentStart > kTermLimitMonths, "a run without prepayment must never reach its start");

}  // namespace qm
