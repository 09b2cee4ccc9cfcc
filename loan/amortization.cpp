/*
 * Runs a level-payment loan with a fixed prepayment and no month observer through the shared month
 * loop, and raises that loop's overflow fault.
 */
#include "loan/amortization.h"

namespace qm {

namespace detail {

// Every fault the month loop finds is an overflow, so this raises only FaultKind::Overflow.
void monthOverflow() { raiseFault(FaultKind::Overflow); }

}  // namespace detail

RunResult AmortizationRun(Real balance, Real monthlyRate, Real payment, Real prepayAmount, Count prepayStart,
                          Count startIndex)
{
    NoMonthObserver none;
    FixedPrepayment months{prepayAmount, prepayStart};
    return detail::runMonths(balance, monthlyRate, payment, startIndex, months, none);
}

}  // namespace qm
