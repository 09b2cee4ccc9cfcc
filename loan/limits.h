// The largest loan, rate and term anything here computes: the screens check
// them with their own texts (screens/loan_limits.h), the payoff plans with theirs.
#pragma once

#include "loan/real.h"

namespace qm {

inline constexpr Count kTermLimitMonths = 600;
// A rate fraction above this is refused; 50 x one hundredth is exactly 0.5 and passes.
inline constexpr Real kRateLimit = 0.5L;
inline constexpr Real kLoanLimit = 99999999;

}  // namespace qm
