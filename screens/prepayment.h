// What the two prepayment screens share: the rate of return label's text.
#pragma once

#include "core/i18n.h"
#include <optional>
#include <string>

#include "core/regional.h"
#include "loan/amortization.h"
#include "loan/real.h"
#include "plan/plan.h"

namespace qm {

// A loan amount so tiny (a denormal) that its payment rounds to nothing and
// even the run without prepayment never ends.
inline constexpr const char* kLoanTooSmall = N_("Loan Amount is too small to be paid off");

// The two runs a prepayment screen's Calculate made, with what it made them
// from: enough to run them again month by month. Filled once both runs are
// done; a calculation that ends earlier leaves it as it was.
struct PrepaymentRuns {
    Real loan = 0;         // L, as converted
    Real monthlyRate = 0;  // i
    Real payment = 0;      // PI
    Real prepay = 0;       // p of the run with prepayment (Prepayment Target: the amount found)
    Count prepayStart = 0; // k
    Count startIndex = 0;  // S
    Count termMonths = 0;  // n
    Real withoutPrepay = 0;  // the prepayment passed to the run without (it starts at kNoPrepaymentStart)
    RunResult without{};
    RunResult with{};
};

// A failed check: its message and the field it is about (both screens name
// the loan fields alike).
struct CheckFailure {
    std::string message;
    const char* field;
};

// The loan checks both prepayment screens make, with the same texts. Each
// gives the first failed check, or nothing. The screens run the first set,
// their own date checks, then the limits.
std::optional<CheckFailure> LoanEntryCheck(Real loan, Real rateFraction, long long termMonths, Count startMonth,
                                           Count startYear);
std::optional<CheckFailure> LoanLimitCheck(Real loan, Real rateFraction, long long termMonths,
                                           const RegionalSettings& settings);

// A prepayment screen's loan and prepayment as a payoff plan of one monthly
// extra: the loan and rate as typed (read exactly, in the regional
// settings), the term, start and first prepaid payment its calculation used.
// Empty when a text does not read (it converted, so it does).
std::optional<plan::Plan> PrepaymentPlan(const PrepaymentRuns& runs, std::string_view loanText,
                                         std::string_view rateText, const plan::Decimal& prepay,
                                         const RegionalSettings& settings);
// A typed decimal as a plan's decimal text.
std::optional<plan::Decimal> PlanDecimal(std::string_view text, const RegionalSettings& settings);

// RateRet: the rate in percent as fixed text (6 significant digits, 3
// decimals), "Return would be negative", or "Return over 100,000 percent".
std::string RateOfReturnText(Real interestSaved, Real prepayAmount, Count prepayments,
                             const RegionalSettings& settings);

}  // namespace qm
