// A payoff plan: a loan and any number of events (extra payments of every
// kind, recasts, rate changes, an adjustable rate, mortgage insurance), run
// month by month in two models:
//   - exact: extended precision, operation by operation, on the same month
//     rule as the screens' amortization run (loan/amortization.h);
//   - lender's: whole cents, interest rounded half up, every recomputed
//     payment rounded half up to the cent.
// Every view (the plan window's table, totals and chart, the CSV, the
// printout, quillmere-calc plan) reads a PlanResult. The engine knows no
// screen: a screen hands its loan and prepayment down as a Plan.
//
// How it is computed (plan.cpp, prepared.cpp, plan_months.h):
//  - Prepare checks the plan once and reads every decimal exactly: the exact
//    model takes each value correctly rounded to extended (never through a
//    double), forms the monthly rate as the screens do (rate x one hundredth,
//    then x one twelfth) and every payment with LevelPayment; the lender's
//    takes whole cents half up and the rate as written. Explicit rate changes
//    and the adjustable rate's dates become one list of new rates by payment;
//    the adjustable rate's sums, rounding (ties up) and caps are exact
//    decimal, in fixed point.
//  - Each run is the screens' month loop (loan/amortization.h) with a plan
//    month policy: the rule of the last month, the extras after the regular
//    payment and their cap at what is left are the loop's, so a plan of one
//    monthly extra is the screens' run bit for bit. The policy recomputes the
//    payment before a payment that carries a new rate or follows a recast
//    (over the term's months left), gives each month's extras, and in the
//    lender's model forms the interest in exact decimal on whole cents.
//  - The run without extras keeps the rate changes; it is run first, since
//    the insurance's automatic end follows it. Premiums do not change the
//    balance, so they are added to the rows after the runs.
//  - A run is not cut at the term. One that can no longer pay principal once
//    nothing in the plan changes any more, or that reaches kMaxRunMonths or
//    overflows, never ends: the plan is refused with that message.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/message.h"
#include "loan/amortization.h"
#include "loan/real.h"

namespace qm::plan {

// A decimal number exactly as written in a plan, in the C locale ("84.45",
// "4.5", "-0.25"): both models read it exactly, never through a binary double.
struct Decimal {
    std::string text;
    bool operator==(const Decimal&) const = default;
};

struct Loan {
    Decimal amount;          // the balance before payment 1
    Decimal rate;            // annual rate in percent
    Count term = 360;        // months, 1 to 600
    Count firstPayment = 0;  // month index (year x 12 + month) of payment 1
    bool operator==(const Loan&) const = default;
};

enum class ExtraKind {
    Monthly,   // amount with every payment from `from` to `to` (payment numbers)
    Yearly,    // amount with the payment in calendar month `month`, years `from` to `to`
    Once,      // amount with payment `payment`; `recast` recomputes the payment after it
    TwoWeeks,  // half the regular payment every 14 days: the third half of a month is an extra
};

struct Extra {
    ExtraKind kind = ExtraKind::Monthly;
    Decimal amount;           // not used by TwoWeeks
    Count from = 1;           // Monthly: payment number; Yearly: calendar year
    std::optional<Count> to;  // inclusive; absent: to the end
    Count month = 1;          // Yearly: calendar month, 1 to 12
    Count payment = 1;        // Once
    bool recast = false;      // Once
    bool operator==(const Extra&) const = default;
};

// From payment `payment` on, the new annual rate; the payment is recomputed
// over the months left (term - payment + 1).
struct RateChange {
    Count payment = 1;
    Decimal rate;
    bool operator==(const RateChange&) const = default;
};

// At most one per plan, and not together with rate changes.
struct Adjustable {
    Count firstChange = 61;
    Count every = 12;
    std::vector<Decimal> index;  // the n-th change uses index[n]; the last repeats
    Decimal margin;
    std::optional<Decimal> firstCap, periodicCap, lifetimeCap;  // absent: no cap
    std::optional<Decimal> floor;                                // absent: the margin
    Decimal roundTo{"0.125"};
    bool operator==(const Adjustable&) const = default;
};

struct Insurance {
    Decimal propertyValue;  // the property's original value
    Decimal monthly;        // the premium paid with each payment while it lasts
    bool operator==(const Insurance&) const = default;
};

struct Plan {
    std::string name;
    Loan loan;
    std::vector<Extra> extras;
    std::vector<RateChange> rateChanges;
    std::optional<Adjustable> adjustable;
    std::optional<Insurance> insurance;
    bool operator==(const Plan&) const = default;
};

// At most this many events (extras, rate changes) in one plan.
inline constexpr std::size_t kMaxEvents = 1000;

enum class Model { Exact, Lender };
enum class Run { WithExtras, WithoutExtras };

// One payment. Exact rows hold dollars in extended precision; the lender's
// rows hold whole cents (integers, exact in extended precision).
struct PlanRow {
    Count number;      // payment number, from 1
    Count monthIndex;  // year x 12 + month
    Count rateStep;    // index into PlanRun::rateSteps of the rate in force
    Real payment;      // principal and interest; in the last month the balance plus its interest
    Real interest;
    Real principal;    // payment - interest
    Real prepayment;   // every extra applied with this payment
    Real insurance;    // the premium paid with this payment
    Real balance;      // after the payment and its extras
};

// The rate and the regular payment from a payment on.
struct RateStep {
    Count fromPayment;
    Decimal rate;  // annual percent, exact
    Real payment;  // the regular payment from there (cents in the lender's model)
};

struct PlanRun {
    Model model = Model::Exact;
    Run which = Run::WithExtras;
    std::vector<PlanRow> rows;
    std::vector<RateStep> rateSteps;  // the first is from payment 1, the one row 1 pays
    Real totalInterest = 0;    // exact: summed month by month in the run's own order
    Real totalPrepayment = 0;
    Real totalInsurance = 0;
    Real totalPaid = 0;        // payments, extras and premiums
    Count months = 0;
    Count endIndex = 0;        // month index of the last payment
    RunOutcome outcome = RunOutcome::PaidOff;  // NeverPaidOff: the run never ends, and has no rows

    bool inCents() const { return model == Model::Lender; }
    Real dollars(Real amount) const { return inCents() ? amount * kOneHundredth : amount; }
    // The payment row 1 makes: the summary's and Compare's payment. The first
    // step's, unless the loan ends with that payment (balance plus interest).
    Real firstPayment() const
    {
        return !rows.empty() ? rows.front().payment : rateSteps.empty() ? Real{0} : rateSteps.front().payment;
    }
};

// Payment numbers; 0 where there is no such payment (no insurance, or the
// balance never falls that far).
struct InsuranceDates {
    Count ends = 0;            // the last payment carrying a premium (78% of the original schedule, or mid-term)
    Count request = 0;         // the first payment after which the balance with extras is at or below 80%
    Count requestWithout = 0;  // the same, in the run without extras
};

// Why a plan cannot be computed: the message names the event or field, its
// events counted from 1 ("Extra payment 3 (every year): ..."), and is shown
// in the user's language; `where` is its key path ("loan.rate", "extra[2].month").
struct PlanError {
    Message message;
    std::string where;
};

struct PlanResult {
    std::optional<PlanError> error;  // then the runs are empty
    Model model = Model::Exact;
    PlanRun with, without;
    std::optional<InsuranceDates> insurance;  // when the plan has insurance

    const PlanRun& run(Run which) const { return which == Run::WithExtras ? with : without; }
};

// The first reason the plan cannot be computed, or nothing.
std::optional<PlanError> CheckPlan(const Plan& plan);

// Checks the plan, then runs it with and without its extras in one model.
// A run that never ends makes the result an error, with no rows.
PlanResult ComputePlan(const Plan& plan, Model model);

// The same two runs, each as it comes: a run that never ends says so in its
// outcome and has no rows, and the other run is kept (the screens' schedule
// shows each run on its own). `error` holds only a plan that fails its checks,
// whose payments cannot be formed, or whose run ends past kLastPlanMonth.
PlanResult ComputeRuns(const Plan& plan, Model model);

// The last month a plan's payments may fall in, December 9999: the plan
// file and the spreadsheet write months with four-digit years.
inline constexpr Count kLastPlanMonth = 9999 * 12 + 12;

// Month indexes (year x 12 + month) and payment numbers.
inline Count PlanYearOf(Count monthIndex) { return (monthIndex - 1) / 12; }
inline Count PlanMonthOf(Count monthIndex) { return (monthIndex - 1) % 12 + 1; }

}  // namespace qm::plan
