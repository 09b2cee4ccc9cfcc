// The loan limits that Qualify and the two prepayment screens check alike,
// with the texts they show.
#pragma once

#include "loan/amortization.h"
#include "loan/real.h"

namespace qm {

inline constexpr Count kTermLimitMonths = 600;
inline constexpr const char* kTermLimitCheck = "Term limit is 50 years";

// A rate fraction above this is refused; 50 x one hundredth is exactly 0.5 and passes.
inline constexpr Real kRateLimit = 0.5L;
inline constexpr const char* kRateLimitCheck = "Interest Rate limit is 50 percent";

inline constexpr Real kLoanLimit = 99999999;
inline constexpr const char* kLoanLimitCheck = "Loan Amount limit is $99,999,999";

static_assert(kNoPrepaymentStart > kTermLimitMonths, "a run without prepayment must never reach its start");

}  // namespace qm
