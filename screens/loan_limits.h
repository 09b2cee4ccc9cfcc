// The loan limits that Qualify and the two prepayment screens check alike,
// with the texts they show.
#pragma once

#include <string>

#include "core/format.h"
#include "core/i18n.h"
#include "core/regional.h"
#include "loan/amortization.h"
#include "loan/limits.h"
#include "loan/real.h"

namespace qm {

inline constexpr const char* kTermLimitCheck = N_("Term limit is 50 years");

inline constexpr const char* kRateLimitCheck = N_("Interest Rate limit is 50 percent");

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
