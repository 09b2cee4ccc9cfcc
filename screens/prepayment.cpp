/*
 * Shared checks and conversions for the two prepayment screens. The entry and limit checks each
 * return the first failing field with its message. PlanDecimal and PrepaymentPlan turn the typed
 * loan and rate, plus a prepayment, into a payoff plan with a single extra. RateOfReturnText
 * formats the outcome of the rate-of-return search.
 */
#include "screens/prepayment.h"

#include "core/format.h"
#include "core/i18n.h"
#include "loan/rate_of_return.h"
#include "plan/decimal.h"
#include "screens/loan_limits.h"

namespace qm {

namespace {

// The rate of return shows at most 6 significant digits with 3 decimals, and the over-limit
// outcome names 100,000 percent.
constexpr int kReturnDigits = 6;
constexpr int kReturnDecimals = 3;
constexpr long long kReturnLimitPercent = 100000;

}  // namespace

// Checks run in field order and stop at the first failure. The !(x > 0) form also rejects a NaN
// amount or rate, which x <= 0 would let through.
std::optional<CheckFailure> LoanEntryCheck(Real loan, Real rateFraction, long long termMonths, Count startMonth,
                                           Count startYear)
{
    if (!(loan > 0))
        return CheckFailure{tx(N_("Loan Amount must be greater than zero")), "LnBal"};
    if (!(rateFraction > 0))
        return CheckFailure{tx(N_("Interest Rate must be greater than zero")), "AnnRte"};
    if (termMonths <= 0)
        return CheckFailure{tx(N_("Term must be greater than zero")), "Trm"};
    if (startMonth < 1 || startMonth > 12)
        return CheckFailure{tx(N_("Loan start month must be 1 to 12")), "LnStMm"};
    if (startYear < 1950)
        return CheckFailure{tx(N_("Loan start year assumed greater than 1950")), "LnStCcyy"};
    return std::nullopt;
}

// The limits are strict: a loan of exactly kLoanLimit, or a term of exactly kTermLimitMonths,
// passes.
std::optional<CheckFailure> LoanLimitCheck(Real loan, Real rateFraction, long long termMonths,
                                           const RegionalSettings& settings)
{
    if (loan > kLoanLimit)
        return CheckFailure{LoanLimitMessage(settings), "LnBal"};
    if (rateFraction > kRateLimit)
        return CheckFailure{tx(kRateLimitCheck), "AnnRte"};
    if (termMonths > kTermLimitMonths)
        return CheckFailure{tx(kTermLimitCheck), "Trm"};
    return std::nullopt;
}

// Reads the typed text exactly under the regional settings, then gives the plan the decimal text
// of that value instead of the text as typed.
std::optional<plan::Decimal> PlanDecimal(std::string_view text, const RegionalSettings& settings)
{
    const std::optional<plan::ExactDecimal> d = plan::ReadExactDecimal(text, settings);
    if (!d)
        return std::nullopt;
    return plan::Decimal{plan::DecimalText(*d)};
}

// The term, start and first prepaid payment come from the runs already made, not from the texts.
// Only the start of the single monthly extra is set.
std::optional<plan::Plan> PrepaymentPlan(const PrepaymentRuns& runs, std::string_view loanText,
                                         std::string_view rateText, const plan::Decimal& prepay,
                                         const RegionalSettings& settings)
{
    const std::optional<plan::Decimal> loan = PlanDecimal(loanText, settings);
    const std::optional<plan::Decimal> rate = PlanDecimal(rateText, settings);
    if (!loan || !rate)
        return std::nullopt;
    plan::Plan p;
    p.loan = {*loan, *rate, runs.termMonths, runs.startIndex};
    plan::Extra extra;
    extra.kind = plan::ExtraKind::Monthly;
    extra.amount = prepay;
    extra.from = runs.prepayStart;
    p.extras.push_back(extra);
    return p;
}

std::string RateOfReturnText(Real interestSaved, Real prepayAmount, Count prepayments,
                             const RegionalSettings& settings)
{
    const RateOfReturn r = RateOfReturnSearch(interestSaved, prepayAmount, prepayments);
    switch (r.outcome) {
    case ReturnOutcome::Negative: return tx(N_("Return would be negative"));
    case ReturnOutcome::OverLimit:
        // %s: the limit, 100,000, grouped the regional way.
        return txf(N_("Return over %s percent"), {GroupedWholeText(kReturnLimitPercent, settings)});
    case ReturnOutcome::Rate: break;
    }
    return FixedText(r.percent, kReturnDigits, kReturnDecimals, settings);
}

}  // namespace qm
