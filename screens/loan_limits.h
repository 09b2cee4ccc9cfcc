// The loan limits that Qualify and the two prepayment screens check alike,
// with the texts they show.
#pragma once

#include "core/i18n.h"
#include <string>

#include "core/format.h"
#include "core/regional.h"
#include "loan/amortization.h"
#include "loan/real.h"

namespace qm {

inline constexpr Count kTermLimitMonths = 600;
inline constexpr const char* kTermLimitCheck = N_("Term limit is 50 years");

// A rate fraction above this is refused; 50 x one hundredth is exactly 0.5 and passes.
inline constexpr Real kRateLimit = 0.5L;
inline constexpr const char* kRateLimitCheck = N_("Interest Rate limit is 50 percent");

inline constexpr Real kLoanLimit = 99999999;
inline constexpr long long kLoanLimitWhole = 99999999;
// A template: %s is the limit as a whole amount in the regional currency format.
inline constexpr const char* kLoanLimitCheck = N_("Loan Amount limit is %s");

static_assert(kLoanLimit == kLoanLimitWhole, "the message names the limit checked");

// "Loan Amount limit is $99,999,999" in the user's language and regional format.
inline std::string LoanLimitMessage(const RegionalSettings& settings)
{
    return txf(kLoanLimitCheck, {WholeCurrencyText(kLoanLimitWhole, settings)});
}

static_assert(kNoPrepaymentStart > kTermLimitMonths, "a run without prepayment must never reach its start");

}  // namespace qm
