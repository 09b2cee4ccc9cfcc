// The month-by-month run of a level-payment loan with an optional fixed
// prepayment, until the balance is exactly 0.
//
// There is one month loop. A caller that wants to see each month passes an
// observer; without one the loop compiles to plain extended arithmetic with
// the fault checks at its exit (see runMonths below). The month rule is the
// loop's; what may differ from month to month (the extra payment, a new rate
// and payment, how interest is formed) comes from a month policy. The screens'
// runs use FixedPrepayment, which compiles to the plain loop; the payoff
// plans (plan/plan_months.h) use the same loop for both of their models, the
// lender's whole cents included.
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

// The month policy of the screens' runs: the rate and payment never change,
// interest is i x the balance, and p is paid with every payment from k on.
// A month policy answers, for payment m:
//   start(m, b, i, pi)  before m's interest: may set a new rate i and payment pi;
//   interest(i, b)      the month's interest on the balance b;
//   extra(m, pi)        what is paid beyond pi with payment m (the loop caps it);
//   mayStall(m)         whether a month that pays no principal from here on
//                       proves the loan never ends (nothing later changes).
struct FixedPrepayment {
    Real p;
    Count k;
    static constexpr bool kChanges = false;  // start() never changes anything
    void start(Count, Real, Real&, Real&) const {}
    static Real interest(Real i, Real b) { return i * b; }
    // 0 until payment k, then p (m only grows).
    Real extra(Count m, Real) const { return m >= k ? p : Real{0}; }
    static constexpr bool mayStall(Count) { return true; }
};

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
//
// The lender's model of the payoff plans runs through this same loop with
// whole cents held in Real (exact below 2^64): its policy forms the interest
// in exact decimal, and its payments are whole cents, so every subtraction
// here is exact and the month rule is the same, to the comparison.
template <class Months, class Observer>
[[gnu::always_inline]] inline RunResult runMonths(Real balance, Real i, Real pi, Count s, Months& months,
                                                  Observer& observe)
{
    constexpr bool observed = !std::is_same_v<std::remove_cvref_t<Observer>, NoMonthObserver>;
    Real b = balance;
    Real total = 0;
    Real rest = 0;
    Count m = 0;
    RunOutcome outcome = RunOutcome::PaidOff;
    for (;;) {
        if constexpr (std::remove_cvref_t<Months>::kChanges)
            months.start(m + 1, b, i, pi);
        const Real interest = months.interest(i, b);
        ++m;
        Real principal;
        bool stalled = false;
        const bool last = pi >= b;
        Real q = 0;
        if (last) {
            principal = b + interest;  // the last month: the prepayment is not used
        } else {
            q = months.extra(m, pi);
            principal = (pi - interest) + q;
            // Interest only grows from here, so the balance can never fall
            // again (unless the policy has changes still to come).
            stalled = principal <= 0 && months.mayStall(m);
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
    FixedPrepayment months{prepayAmount, prepayStart};
    return detail::runMonths(balance, monthlyRate, payment, startIndex, months, observe);
}

}  // namespace qm
