/*
 * Turns a screen's loan and prepayment into four month-by-month runs and offers views of them.
 * BuildSchedule asks the screen's plan source for its outcome and plan. Unless that outcome
 * carries a message, it runs the plan engine in both models. ScheduleRunOf then converts each
 * engine run, replacing a run that never ends with a message. Schedule::run picks one of the four
 * runs by model and prepayment. YearlyRows, TotalsOf, the month texts and CsvText read a run's
 * rows, and ScheduleRun::dollars converts the lender's cents back to dollars for display.
 */
#include "screens/schedule/schedule.h"

#include "core/i18n.h"

#include <cstdio>

#include "core/format.h"
#include "core/i18n.h"
#include "loan/amortization.h"
#include "plan/decimal.h"
#include "screens/registry.h"

namespace qm::schedule {

// A run of the plan as the schedule's rows.
ScheduleRun ScheduleRunOf(plan::PlanRun from, Model model, Which which, const char* neverPaidOff)
{
    ScheduleRun run;
    run.model = model;
    run.which = which;
    // A run that never ends keeps its model and kind but gets no rows, only the message in the
    // user's language.
    if (from.outcome == RunOutcome::NeverPaidOff) {
        run.message = Say(neverPaidOff);
        return run;
    }
    // The engine's run is taken by value, so its rows are moved rather than copied.
    run.rows = std::move(from.rows);
    run.totalInterest = from.totalInterest;
    run.months = from.months;
    run.endIndex = from.endIndex;
    return run;
}

// Lender's rows hold whole cents: 12345 becomes 123.45. Exact rows already hold dollars.
Real ScheduleRun::dollars(Real amount) const { return inCents() ? amount * kOneHundredth : amount; }

const ScheduleRun& Schedule::run(Model model, Which which) const
{
    if (model == Model::Exact)
        return which == Which::WithPrepayment ? exactWith : exactWithout;
    return which == Which::WithPrepayment ? lenderWith : lenderWithout;
}

bool HasSchedule(const ScreenDef& screen) { return PlanSourceOf(screen) != nullptr; }

Schedule BuildSchedule(const ScreenDef& screen, const FieldTexts& texts, const RegionalSettings& settings)
{
    const PlanSource source = PlanSourceOf(screen);
    // A screen without a plan source still gets a Schedule whose four runs have the right model
    // and kind but no rows and no message.
    if (!source) {
        Schedule s;
        s.screen = &screen;
        s.texts = texts;
        // The default-constructed runs are Exact and WithPrepayment, so only these fields need
        // setting.
        s.exactWithout.which = s.lenderWithout.which = Which::WithoutPrepayment;
        s.lenderWith.model = s.lenderWithout.model = Model::Lender;
        return s;
    }
    return BuildSchedule(screen, source, texts, settings);
}

Schedule BuildSchedule(const ScreenDef& screen, PlanSource source, const FieldTexts& texts,
                       const RegionalSettings& settings)
{
    Schedule s;
    s.screen = &screen;
    s.texts = texts;
    s.exactWithout.which = s.lenderWithout.which = Which::WithoutPrepayment;
    s.lenderWith.model = s.lenderWithout.model = Model::Lender;
    HandedPlan handed = source(texts, settings);
    s.outcome = std::move(handed.outcome);
    s.terms = handed.terms;
    // When the screen's own Calculate ends with a message, no run is computed and that message
    // stands alone.
    if (s.outcome.message)
        return s;
    s.plan = std::move(handed.plan);
    // With no message but also no plan, only the lender's runs get the too-small message, and the
    // exact runs stay empty.
    if (!s.plan) {
        s.lenderWith.message = s.lenderWithout.message = Say(kLoanTooSmall);
        return s;
    }

    plan::PlanResult exact = plan::ComputeRuns(*s.plan, plan::Model::Exact);
    plan::PlanResult lender = plan::ComputeRuns(*s.plan, plan::Model::Lender);
    if (exact.error || lender.error) {
        // A screen's loan that its own checks passed but the plan's refuse.
        const Message& text = (exact.error ? exact.error : lender.error)->message;
        s.exactWith.message = s.exactWithout.message = s.lenderWith.message = s.lenderWithout.message = text;
        return s;
    }
    // The screen's own never-paid-off text replaces the model's only for the runs with prepayment.
    // The runs without prepayment always use the model's message.
    const char* exactNever = handed.neverPaidOff ? handed.neverPaidOff : kLoanTooSmall;
    const char* lenderNever = handed.neverPaidOff ? handed.neverPaidOff : kWholeCentsNeverPaidOff;
    s.exactWithout = ScheduleRunOf(std::move(exact.without), Model::Exact, Which::WithoutPrepayment, kLoanTooSmall);
    s.exactWith = ScheduleRunOf(std::move(exact.with), Model::Exact, Which::WithPrepayment, exactNever);
    s.lenderWithout =
        ScheduleRunOf(std::move(lender.without), Model::Lender, Which::WithoutPrepayment, kWholeCentsNeverPaidOff);
    s.lenderWith = ScheduleRunOf(std::move(lender.with), Model::Lender, Which::WithPrepayment, lenderNever);
    return s;
}

std::vector<YearRow> YearlyRows(const ScheduleRun& run)
{
    std::vector<YearRow> years;
    for (const Row& r : run.rows) {
        // Rows are grouped by consecutive year, so rows are expected in month order. Month indexes
        // 11, 12 and 13 have years 0, 0 and 1, which gives two YearRows with 2 and 1 payments.
        const Count year = YearOf(r.monthIndex);
        if (years.empty() || years.back().year != year)
            years.push_back({year, 0, 0, 0, 0, 0, 0});
        YearRow& y = years.back();
        ++y.payments;
        y.payment += r.payment;
        y.interest += r.interest;
        y.principal += r.principal;
        y.prepayment += r.prepayment;
        // The last row of the year wins, so balance is the balance after the year's final payment.
        y.balance = r.balance;
    }
    return years;
}

Totals TotalsOf(const ScheduleRun& run)
{
    // Interest is the run's own total and not a sum of rows. Paid and principal include
    // prepayments and stay in the run's units, which are cents for the lender's runs.
    Totals t{run.totalInterest, 0, 0, run.months, run.endIndex};
    for (const Row& r : run.rows) {
        t.paid += r.payment + r.prepayment;
        t.principal += r.principal + r.prepayment;
    }
    return t;
}

std::string IsoMonth(Count monthIndex)
{
    char buf[32];
    // For month index 25, YearOf gives 2 and MonthOf gives 1, so the text is "0002-01".
    std::snprintf(buf, sizeof buf, "%04d-%02d", YearOf(monthIndex), MonthOf(monthIndex));
    return buf;
}

std::string MonthName(Count month)
{
    static constexpr const char* kNames[12] = {
        NC_("month name", "January"), NC_("month name", "February"), NC_("month name", "March"),
        NC_("month name", "April"),   NC_("month name", "May"),      NC_("month name", "June"),
        NC_("month name", "July"),    NC_("month name", "August"),   NC_("month name", "September"),
        NC_("month name", "October"), NC_("month name", "November"), NC_("month name", "December")};
    // The month must be 1 to 12. The names are marked for translation with a context and looked up
    // in that same context.
    return txc("month name", kNames[month - 1]);
}

std::string MonthYearText(Count monthIndex)
{
    return MonthName(MonthOf(monthIndex)) + " " + std::to_string(YearOf(monthIndex));
}

std::string PlainAmount(const ScheduleRun& run, Real amount)
{
    RegionalSettings plain;
    // Fixed separators make the CSV read the same whatever the user's regional settings.
    plain.thousandsSeparator = "";
    plain.decimalSeparator = ".";
    return FixedText(run.dollars(amount), 18, 2, plain);
}

std::string FullAmount(const ScheduleRun& run, Real amount)
{
    if (run.inCents())
        return plan::CentsText(static_cast<std::int64_t>(amount));
    return plan::FullText(amount);
}

std::string CsvText(const ScheduleRun& run)
{
    std::string out;
    // The header row comes from kColumns, and each row then writes its number, ISO month and the
    // five amounts in that same order.
    for (std::size_t k = 0; k < std::size(kColumns); ++k)
        out += std::string(k ? "," : "") + kColumns[k];
    out += "\r\n";
    for (const Row& r : run.rows) {
        out += std::to_string(r.number) + "," + IsoMonth(r.monthIndex);
        for (const Real v : {r.payment, r.interest, r.principal, r.prepayment, r.balance})
            out += "," + PlainAmount(run, v);
        out += "\r\n";
    }
    return out;
}

}  // namespace qm::schedule
