// The month policy of a payoff plan, in either model, for the one month loop
// of loan/amortization.h (detail::runMonths), where the month rule itself
// lives: the last month, the extras after the regular payment, the cap at
// what is left, the end at exactly 0. This policy says only what the plan
// changes from month to month: the rate and payment (rate changes,
// adjustments, recasts), the month's extras, and how interest is formed.
//
// The lender's model runs the same loop on whole cents held in Real: every
// amount the loop sees is a whole number of cents below 2^62, so its sums and
// differences are exact, and its comparisons are those of the integers.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "loan/formulas.h"
#include "plan/decimal.h"
#include "plan/prepared.h"

namespace qm::plan {

// Whole cents held in Real are exact integers up to 2^64; the interest is
// formed in 64-bit integers, so balances stop well before: a balance past
// this is a run that grows without end, and its interest is made not finite
// so that the loop ends the run with a fault (a loan never paid off).
inline constexpr Real kCentsLimit = 4611686018427387904.0L;  // 2^62
static_assert(kCentsLimit < 9223372036854775807.0L, "the interest's balance must fit 64 bits");

template <bool kCents>
class PlanMonths {
public:
    static constexpr bool kChanges = true;

    PlanMonths(const Prepared& p, bool withExtras, std::vector<RateStep>& steps)
        : p_(p), with_(withExtras), steps_(steps), rate_(&p.rate), i_(p.i)
    {
        // The first payment as the screens form it, from the loan as written
        // (the lender's rounds that payment half up to the cent).
        const Real payment = LevelPayment(p.amount, p.i, p.term);
        payment_ = kCents ? static_cast<Real>(CentsOf(payment)) : payment;
        steps_.push_back({1, Decimal{DecimalText(p.rate)}, payment_});
    }

    Real startBalance() const { return kCents ? static_cast<Real>(p_.amountCents) : p_.amount; }
    Real startRate() const { return i_; }
    Real startPayment() const { return payment_; }
    Count currentStep() const { return static_cast<Count>(steps_.size()) - 1; }

    // Before payment m: a rate change or adjustment at m, or a recast after
    // payment m - 1, recomputes the payment to pay the balance before m off
    // over the term's months left (term - m + 1), even at an unchanged rate.
    void start(Count m, Real b, Real& i, Real& pi)
    {
        bool recompute = false;
        if (nextChange_ < p_.changes.size() && p_.changes[nextChange_].payment == m) {
            const PreparedChange& c = p_.changes[nextChange_++];
            rate_ = &c.rate;
            i_ = c.i;
            recompute = true;
        }
        if (with_ && nextRecast_ < p_.recasts.size() && p_.recasts[nextRecast_] + 1 == m) {
            ++nextRecast_;
            recompute = true;
        }
        if (!recompute || m > p_.term)
            return;
        i = i_;
        const Real payment = LevelPayment(kCents ? dollarsOf(b) : b, i_, p_.term - m + 1);
        pi = kCents ? static_cast<Real>(CentsOf(payment)) : payment;
        // A change at payment 1 takes the loan's own step's place: no row
        // pays that one, and the first step is the payment first made.
        if (m == 1)
            steps_.back() = {m, Decimal{DecimalText(*rate_)}, pi};
        else
            steps_.push_back({m, Decimal{DecimalText(*rate_)}, pi});
    }

    Real interest(Real i, Real b) const
    {
        if constexpr (kCents) {
            if (!(b < kCentsLimit))
                return std::numeric_limits<Real>::infinity();
            return static_cast<Real>(MonthlyInterestCents(static_cast<std::int64_t>(b), *rate_));
        } else {
            return i * b;
        }
    }

    // Every extra of payment m, summed in the plan's order (the first one
    // as it is, so that a plan of one monthly extra is the screens' run).
    Real extra(Count m, Real pi) const
    {
        if (!with_)
            return 0;
        Real q = 0;
        bool any = false;
        const Count index = p_.firstPayment + m - 1;
        for (const PreparedExtra& e : p_.extras) {
            Real a = 0;
            switch (e.kind) {
            case ExtraKind::Monthly:
                if (m < e.from || m > e.to)
                    continue;
                a = kCents ? e.cents : e.amount;
                break;
            case ExtraKind::Yearly: {
                const Count year = PlanYearOf(index);
                if (PlanMonthOf(index) != e.month || year < e.from || year > e.to)
                    continue;
                a = kCents ? e.cents : e.amount;
                break;
            }
            case ExtraKind::Once:
                if (m != e.payment)
                    continue;
                a = kCents ? e.cents : e.amount;
                break;
            case ExtraKind::TwoWeeks:
                if (!thirdHalfIn(index))
                    continue;
                // Half the regular payment; the lender's, half up to the cent.
                a = kCents ? std::floor((pi + 1) * 0.5L) : pi * 0.5L;
                break;
            }
            q = any ? q + a : a;
            any = true;
        }
        return q;
    }

    bool mayStall(Count m) const { return m >= (with_ ? p_.settledWith : p_.settledWithout); }

private:
    // Whether the month holds a third due date of the every-two-weeks
    // payments (every 14 days from the first payment's due date).
    bool thirdHalfIn(Count monthIndex) const
    {
        const long long from = FirstDayOf(monthIndex) - p_.firstDay;
        const long long to = FirstDayOf(monthIndex + 1) - p_.firstDay;
        // Due dates in [from, to): ceil(to / 14) - ceil(from / 14), from >= 0.
        return (to + 13) / 14 - (from + 13) / 14 >= 3;
    }

    // Whole cents as dollars, correctly rounded.
    static Real dollarsOf(Real cents)
    {
        ExactDecimal d = ParseDecimal(std::to_string(static_cast<long long>(cents))).value_or(ExactDecimal{});
        if (!d.digits.empty())
            d.exponent -= 2;
        return RealOf(d).value_or(0);
    }

    const Prepared& p_;
    bool with_;
    std::vector<RateStep>& steps_;
    const ExactDecimal* rate_;
    Real i_;
    Real payment_ = 0;
    std::size_t nextChange_ = 0;
    std::size_t nextRecast_ = 0;
};

}  // namespace qm::plan
