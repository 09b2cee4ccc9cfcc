// A plan checked and read into the values both models run on: every decimal
// read exactly once, every rate change (explicit or adjustable) as a list by
// payment, the recasts, the insurance thresholds. Prepare is the only place
// that decides whether a plan can be computed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/i18n.h"
#include "plan/decimal.h"
#include "plan/plan.h"

namespace qm::plan {

// A month with no end: beyond every payment number a run reaches.
inline constexpr Count kNever = std::numeric_limits<Count>::max();

struct PreparedExtra {
    ExtraKind kind;
    Real amount;  // dollars (exact model)
    Real cents;   // whole cents (lender's model)
    Count from, to;  // Monthly: payment numbers; Yearly: years; inclusive
    Count month;     // Yearly
    Count payment;   // Once
};

// A new rate from a payment on (a rate change or an adjustment).
struct PreparedChange {
    Count payment;
    ExactDecimal rate;  // annual percent
    Real i;             // the monthly rate, as the screens form it
};

struct Prepared {
    Real amount = 0;                // the loan, correctly rounded
    std::int64_t amountCents = 0;   // the loan in whole cents, half up
    ExactDecimal rate;
    Real i = 0;
    Count term = 0;
    Count firstPayment = 0;         // month index of payment 1
    std::vector<PreparedExtra> extras;    // in the plan's order
    std::vector<PreparedChange> changes;  // by payment
    std::vector<Count> recasts;           // payments whose next payment is recomputed, ascending
    bool twoWeeks = false;
    long long firstDay = 0;               // day number of the first payment's due date
    // From this payment on nothing changes any more in the run with and
    // without extras: a month that pays no principal then proves the loan
    // never ends.
    Count settledWith = 1, settledWithout = 1;

    bool insured = false;
    ShareThreshold share78, share80;  // of the property's value
    Real premium = 0;
    std::int64_t premiumCents = 0;
};

// A loan whose payments, over its term or as its runs go, would fall after
// December 9999.
inline constexpr const char* kPastLastMonth = N_(
    "Loan: the payments would run past December 9999, the last month a plan can hold; the first payment must "
    "be earlier or the term shorter");

// Checks the plan and reads it into `out`; the first reason it cannot be
// computed, naming the event or field, or nothing.
std::optional<PlanError> Prepare(const Plan& plan, Prepared& out);

// The day number (days since 1970-01-01) of the first of a month index's month.
long long FirstDayOf(Count monthIndex);

}  // namespace qm::plan
