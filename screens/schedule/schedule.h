// The loan month by month for the two prepayment screens: the run without
// and the run with prepayment, in two models:
//   - exact: the runs' own extended values, month by month;
//   - lender's: what a lender's statement shows, in whole cents (see
//     plan/decimal.h).
// A screen hands its calculation's outcome and its loan and prepayment down
// as a payoff plan of one monthly extra (its own folder converts its texts);
// the plan engine computes the runs. Nothing here knows which screen it is.
// Every view (the window's table, yearly rows, totals and chart, the CSV, the
// printed pages, the command line) reads these rows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "plan/plan.h"
#include "screens/prepayment.h"

namespace qm::schedule {

enum class Model { Exact, Lender };
enum class Which { WithPrepayment, WithoutPrepayment };

// One payment: the plan's row (exact rows hold dollars in extended
// precision, the lender's whole cents); a screen's plan has no insurance and
// one rate, so only payment, interest, principal, prepayment and balance vary.
using Row = plan::PlanRow;

// The lender's run that never ends where the exact one does: its payment,
// rounded to the cent, is no more than the first month's interest.
inline constexpr const char* kWholeCentsNeverPaidOff =
    N_("The loan is never paid off in the lender's whole cents: each month's interest takes the whole payment");

struct ScheduleRun {
    Model model = Model::Exact;
    Which which = Which::WithPrepayment;
    std::vector<Row> rows;
    Real totalInterest = 0;  // exact: the run's own total, bit for bit; lender's: cents
    Count months = 0;
    Count endIndex = 0;
    std::optional<Message> message;  // a run that never ends: why, shown in the user's language; then no rows

    bool inCents() const { return model == Model::Lender; }
    // An amount of this run in dollars: cents times one hundredth for the lender's rows.
    Real dollars(Real amount) const;
};

// What a screen with a schedule hands down for its field texts.
struct HandedPlan {
    Outcome outcome;                  // what the screen's Calculate gives for the texts
    PrepaymentRuns terms;             // the runs it made; valid when the outcome has no message
    std::optional<plan::Plan> plan;   // its loan and prepayment; present when the outcome has no message
    // The screen's own message when its run with prepayment never ends;
    // absent: the model's (kLoanTooSmall, kWholeCentsNeverPaidOff).
    const char* neverPaidOff = nullptr;
};
using PlanSource = HandedPlan (*)(const FieldTexts& texts, const RegionalSettings& settings);

struct Schedule {
    const ScreenDef* screen = nullptr;
    FieldTexts texts;            // the field texts it was built from
    Outcome outcome;             // what the screen's Calculate gives for the same texts
    PrepaymentRuns terms;        // valid when the outcome has no message
    std::optional<plan::Plan> plan;  // the screen's loan and prepayment as a plan
    ScheduleRun exactWith, exactWithout, lenderWith, lenderWithout;

    // The screen's message, if its Calculate ends with one: then no run has rows.
    const std::optional<FinalEvent>& message() const { return outcome.message; }
    const ScheduleRun& run(Model model, Which which) const;
};

// A run of a plan as the schedule's rows; a run that never ends gets
// `neverPaidOff` as its message and no rows.
ScheduleRun ScheduleRunOf(plan::PlanRun run, Model model, Which which, const char* neverPaidOff);

// The screens that have a schedule (those the registry gives a plan source).
bool HasSchedule(const ScreenDef& screen);

// Asks the screen's plan source for its outcome and plan on `texts` and,
// unless the outcome ends with a message, computes the plan's two runs in
// both models.
Schedule BuildSchedule(const ScreenDef& screen, PlanSource source, const FieldTexts& texts,
                       const RegionalSettings& settings);
// The same, with the plan source the screens' registry gives the screen.
Schedule BuildSchedule(const ScreenDef& screen, const FieldTexts& texts, const RegionalSettings& settings);

// One calendar year of a run: sums of its payments and the balance at its end.
struct YearRow {
    Count year;
    Count payments;  // how many payments fall in the year
    Real payment, interest, principal, prepayment;
    Real balance;    // after the year's last payment
};
std::vector<YearRow> YearlyRows(const ScheduleRun& run);

struct Totals {
    Real interest;   // the run's interest total
    Real paid;       // every payment and prepayment
    Real principal;  // principal and prepayments: the loan
    Count months;
    Count endIndex;
};
Totals TotalsOf(const ScheduleRun& run);

// The calendar year and month (1 to 12) of a month index.
inline Count YearOf(Count monthIndex) { return (monthIndex - 1) / 12; }
inline Count MonthOf(Count monthIndex) { return (monthIndex - 1) % 12 + 1; }

// "1995-06".
std::string IsoMonth(Count monthIndex);
// "June" for 6, in the user's language.
std::string MonthName(Count month);
// "June 1995".
std::string MonthYearText(Count monthIndex);

// Column names of the CSV and of the command line's JSON rows, in order.
inline constexpr const char* kColumns[7] = {"payment_number", "month",     "payment", "interest",
                                            "principal",      "prepayment", "balance"};

// An amount with two decimals, '.' as the decimal point, no grouping: the
// CSV's form, whatever the regional settings.
std::string PlainAmount(const ScheduleRun& run, Real amount);
// An amount at full precision: 18 significant digits for the exact rows,
// whole cents for the lender's.
std::string FullAmount(const ScheduleRun& run, Real amount);
// The whole run as CSV (RFC 4180: CRLF line ends, a header row).
std::string CsvText(const ScheduleRun& run);

}  // namespace qm::schedule
