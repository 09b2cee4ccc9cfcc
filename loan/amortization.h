// The month-by-month run of a level-payment loan with an optional fixed
// prepayment, until the balance is exactly 0.
//
// There is one month loop. A caller that wants to see each month passes an
// observer; without one the loop compiles to plain extended arithmetic with
// the fault checks at its exit (see runMonths below).
#pragma once

#include <cstdint>
#include <type_traits>

#include "loan/fault.h"
#include "loan/real.h"

namespace qm {

enum class RunOutcome {
    PaidOff,       // the balance reached exactly 0
    NeverPaidOff,  // a month paid no principal, or the run reached kMaxRunMonths
};

// A balance that falls by a sliver each month would otherwise run for hours
// (and past the range of the month count) before it reached 0 or overflowed.
inline constexpr Count kMaxRunMonths = 100000;

// A first prepaid payment beyond every month a run of the screens' terms
// (at most 600 months) can reach.
inline constexpr Count kNoPrepaymentStart = 1000;

struct RunResult {
    Real totalInterest;  // every month's interest, the last month's included
    Count months;        // m: the number of payments made
    Count endIndex;      // E = m + S - 1: the month index of the last payment
    RunOutcome outcome;
};

// One month of a run as the observer sees it. balance before - principal -
// prepayment = balance after, up to the rounding of the extended operations.
struct MonthRecord {
    Count number;      // the payment number m, from 1
    Count monthIndex;  // S + m - 1
    Real payment;      // the regular payment made: PI, or in the last month the balance plus its interest
    Real interest;     // i x the balance before
    Real principal;    // payment - interest
    Real prepayment;   // the prepayment applied: where it passes what is left, only that; 0 in the last month
    Real balance;      // after the payment
};

// The unobserved run: the loop without any record of its months.
struct NoMonthObserver {
    void operator()(const MonthRecord&) const {}
};

// A run without prepayment passes kNoPrepaymentStart as its prepayStart.
// Throws ArithmeticFault on overflow.
//   balance      the balance before payment 1
//   monthlyRate  i, from MonthlyRate
//   payment      PI, the regular payment of principal and interest
//   prepayAmount p, added to the principal of every payment from prepayStart on
//   prepayStart  k, the number of the first payment that carries p
//   startIndex   S, the month index (year x 12 + month) of payment 1
RunResult AmortizationRun(Real balance, Real monthlyRate, Real payment, Real prepayAmount, Count prepayStart,
                          Count startIndex);

// The same run, handing each month to `observe` before the next one starts.
// The observer sees only finite values: a month whose values overflowed ends
// the run with the fault before it is observed.
template <class Observer>
RunResult AmortizationRun(Real balance, Real monthlyRate, Real payment, Real prepayAmount, Count prepayStart,
                          Count startIndex, Observer&& observe);

namespace detail {

[[noreturn]] void monthOverflow();

// The month loop. Its operations are plain extended operations; faults are
// found from values, where they can no longer escape:
//  - every month's interest is added into the total, and a total that is not
//    finite stays so (inf + finite, inf + -inf, NaN + anything);
//  - a principal that is not finite makes the rest not finite (the balance it
//    is taken from is finite), and so does a subtraction that overflows;
//  - a rest that is not finite either ends the run in its own month (-inf and
//    NaN fail rest > 0 and leave the balance 0; a principal of -inf counts as
//    stalled) or becomes a balance of +inf, whose interest next month is not
//    finite and reaches the total.
// So a run whose total and last rest are finite made no fault, and the checked
// and the plain loop end alike: every fault here is an overflow. An observed
// run checks the rest every month, before the month escapes: an interest that
// is not finite makes the principal, and so the rest, not finite too.
//
// Finiteness is tested through x - x, which is NaN exactly when x is inf or
// NaN: cheaper than comparing magnitudes with the largest extended value,
// which the x87 unit would load from memory each time.
template <class Observer>
[[gnu::always_inline]] inline RunResult runMonths(Real balance, Real i, Real pi, Real p, Count k, Count s,
                                                  Observer& observe)
{
    constexpr bool observed = !std::is_same_v<std::remove_cvref_t<Observer>, NoMonthObserver>;
    Real b = balance;
    Real total = 0;
    Real rest = 0;
    Count m = 0;
    RunOutcome outcome = RunOutcome::PaidOff;
    for (;;) {
        const Real interest = i * b;
        ++m;
        // The month's prepayment: 0 until payment k, then p (m only grows).
        const Real q = m >= k ? p : Real{0};
        Real principal;
        bool stalled = false;
        const bool last = pi >= b;
        if (last) {
            principal = b + interest;  // the last month: the prepayment is not used
        } else {
            principal = (pi - interest) + q;
            // Interest only grows from here, so the balance can never fall again.
            stalled = principal <= 0;
        }
        rest = b - principal;
        total = total + interest;
        // A payment that reaches or passes the balance leaves exactly 0 and
        // ends the run; nothing is carried over or refunded. Written as a
        // branch rather than a select, which would lengthen the chain from
        // one month's balance to the next.
        const bool paidOff = !(rest > 0);
        b = paidOff ? Real{0} : rest;
        if constexpr (observed) {
            const Real restProbe = rest - rest;
            if (restProbe != restProbe) [[unlikely]]
                monthOverflow();
            MonthRecord month;
            month.number = m;
            month.monthIndex = static_cast<Count>(std::int64_t{m} + s - 1);
            month.interest = interest;
            if (last) {
                month.payment = principal;
                month.principal = fp::sub(principal, interest);
                month.prepayment = 0;
            } else {
                month.payment = pi;
                // Finite: had it overflowed, so would the rest checked above.
                month.principal = pi - interest;
                // A prepayment that passes what is left applies only that
                // (the rest is then 0 or below, by at most the prepayment).
                month.prepayment = paidOff ? q + rest : q;
            }
            month.balance = b;
            observe(static_cast<const MonthRecord&>(month));
        }
        if (paidOff)
            break;
        if (stalled || m == kMaxRunMonths) [[unlikely]] {
            outcome = RunOutcome::NeverPaidOff;
            break;
        }
    }
    const Real probe = (total - total) + (rest - rest);
    if (probe != probe) [[unlikely]]
        monthOverflow();
    // Wraps like the 32-bit month arithmetic it stands for.
    const auto endIndex = static_cast<Count>(std::int64_t{m} + s - 1);
    return {total, m, endIndex, outcome};
}

}  // namespace detail

template <class Observer>
RunResult AmortizationRun(Real balance, Real monthlyRate, Real payment, Real prepayAmount, Count prepayStart,
                          Count startIndex, Observer&& observe)
{
    return detail::runMonths(balance, monthlyRate, payment, prepayAmount, prepayStart, startIndex, observe);
}

}  // namespace qm
