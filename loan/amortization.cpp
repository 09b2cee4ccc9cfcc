#include "loan/amortization.h"

namespace qm {

namespace detail {

void monthOverflow() { raiseFault(FaultKind::Overflow); }

}  // namespace detail

RunResult AmortizationRun(Real balance, Real monthlyRate, Real payment, Real prepayAmount, Count prepayStart,
                          Count startIndex)
{
    NoMonthObserver none;
    return detail::runMonths(balance, monthlyRate, payment, prepayAmount, prepayStart, startIndex, none);
}

}  // namespace qm
