/*
 * Runs a prepared plan month by month, in the exact model or the lender's, and gathers both runs
 * into a PlanResult. ComputeRuns prepares the plan once and runs it without its extras, then with
 * them, through runOf. It refuses a paid-off run whose last payment falls past kLastPlanMonth,
 * finds the insurance dates from the rows, and then adds premiums and totals with finish.
 * ComputePlan calls ComputeRuns and turns any run that never ends into an error, while CheckPlan
 * only prepares the plan and reports.
 */
#include "plan/plan.h"

#include <algorithm>
#include <limits>

#include "core/i18n.h"
#include "loan/fault.h"
#include "loan/formulas.h"
#include "plan/decimal.h"
#include "plan/plan_months.h"
#include "plan/prepared.h"

namespace qm::plan {

namespace {

template <bool kCents>
PlanRun runOnce(const Prepared& p, Run which)
{
    PlanRun run;
    run.model = kCents ? Model::Lender : Model::Exact;
    run.which = which;
    // The second argument applies the plan's extras only in the run with extras, so both runs
    // share one policy type and one Prepared.
    PlanMonths<kCents> months(p, which == Run::WithExtras, run.rateSteps);
    // Room for the term's payments plus two, so a run that ends near its term does not reallocate;
    // longer runs just grow the vector.
    run.rows.reserve(static_cast<std::size_t>(p.term) + 2);
    // Every row starts with insurance 0, and finish sets the premiums once both runs exist, since
    // premiums never change the balance.
    const auto keep = [&](const MonthRecord& m) {
        run.rows.push_back({m.number, m.monthIndex, months.currentStep(), m.payment, m.interest, m.principal,
                            m.prepayment, 0, m.balance});
    };
    const RunResult r =
        detail::runMonths(months.startBalance(), months.startRate(), months.startPayment(), p.firstPayment, months, keep);
    run.outcome = r.outcome;
    // A run that never ends keeps no rows and leaves its totals, month count and end index at
    // zero.
    if (r.outcome == RunOutcome::NeverPaidOff) {
        run.rows.clear();
        return run;
    }
    run.totalInterest = r.totalInterest;
    run.months = r.months;
    run.endIndex = r.endIndex;
    return run;
}

PlanRun runOf(const Prepared& p, Model model, Run which)
{
    try {
        // The template argument picks the representation: true for whole cents (the lender's
        // model), false for extended-precision dollars.
        return model == Model::Lender ? runOnce<true>(p, which) : runOnce<false>(p, which);
    } catch (const ArithmeticFault&) {
        // Only a balance that grows without end overflows: the loan is never paid off.
        PlanRun run;
        run.model = model;
        run.which = which;
        run.outcome = RunOutcome::NeverPaidOff;
        return run;
    }
}

// The first payment after which the run's balance is at or below the share.
Count firstAtOrBelow(const PlanRun& run, const ShareThreshold& share)
{
    // Rows are in payment order, so the first match is the earliest payment; in cents the balance
    // is a whole number and is compared as one. The result is 0 when no row reaches the share or
    // the run has no rows.
    for (const PlanRow& r : run.rows) {
        const bool below = run.inCents() ? share.AtOrBelowCents(static_cast<std::int64_t>(r.balance))
                                         : share.AtOrBelow(r.balance);
        if (below)
            return r.number;
    }
    return 0;
}

// Premiums on payments 1 to `ends` (while the run lasts), then the totals.
void finish(PlanRun& run, Count ends, Real premium)
{
    run.totalPrepayment = 0;
    run.totalInsurance = 0;
    run.totalPaid = 0;
    for (PlanRow& r : run.rows) {
        // With ends at 0, which is the case without insurance, no row gets a premium and the
        // totals count only payments and extras.
        if (r.number <= ends)
            r.insurance = premium;
        run.totalPrepayment += r.prepayment;
        run.totalInsurance += r.insurance;
        run.totalPaid += r.payment;
        run.totalPaid += r.prepayment;
        run.totalPaid += r.insurance;
    }
}

}  // namespace

std::optional<PlanError> CheckPlan(const Plan& plan)
{
    Prepared p;
    return Prepare(plan, p);
}

PlanResult ComputeRuns(const Plan& plan, Model model)
{
    PlanResult result;
    result.model = model;
    result.with.model = result.without.model = model;
    result.without.which = Run::WithoutExtras;
    Prepared p;
    // Only a plan that fails Prepare stops here, and its runs are left empty.
    if (std::optional<PlanError> e = Prepare(plan, p)) {
        result.error = std::move(e);
        return result;
    }
    result.without = runOf(p, model, Run::WithoutExtras);
    result.with = runOf(p, model, Run::WithExtras);
    // Within the term the checks keep the months inside four-digit years; a
    // run may go on past the term (negative extras, the lender's one month).
    for (const PlanRun* run : {&result.with, &result.without})
        if (run->outcome == RunOutcome::PaidOff && run->endIndex > kLastPlanMonth) {
            // The refused result is built afresh, so neither run's rows reach the caller.
            PlanResult refused;
            refused.model = model;
            refused.with.model = refused.without.model = model;
            refused.without.which = Run::WithoutExtras;
            refused.error = PlanError{Say(kPastLastMonth), "loan.first_payment"};
            return refused;
        }

    Count ends = 0;
    Real premium = 0;
    if (p.insured) {
        InsuranceDates dates;
        // The automatic end follows the run without extras, which keeps the
        // rate changes: extra payments never move it.
        const Count at78 = firstAtOrBelow(result.without, p.share78);
        // Example: a 360-month term gives 180 and a 7-month term gives 4; if the balance first
        // reaches the 78% share after payment 150, ends is 150, and if it never does, ends is 180.
        const Count midterm = (p.term + 1) / 2;  // ceil(term / 2)
        ends = at78 > 0 ? std::min(at78, midterm) : midterm;
        dates.ends = ends;
        // The request dates use the 80% share, one for each run.
        dates.request = firstAtOrBelow(result.with, p.share80);
        dates.requestWithout = firstAtOrBelow(result.without, p.share80);
        result.insurance = dates;
        // Lender's rows are in cents, so the premium is taken in cents too.
        premium = model == Model::Lender ? static_cast<Real>(p.premiumCents) : p.premium;
    }
    finish(result.with, ends, premium);
    finish(result.without, ends, premium);
    return result;
}

PlanResult ComputePlan(const Plan& plan, Model model)
{
    PlanResult result = ComputeRuns(plan, model);
    if (result.error)
        return result;
    const bool withEnds = result.with.outcome == RunOutcome::PaidOff;
    const bool withoutEnds = result.without.outcome == RunOutcome::PaidOff;
    if (!withEnds || !withoutEnds) {
        PlanResult refused;
        refused.model = model;
        refused.with.model = refused.without.model = model;
        refused.without.which = Run::WithoutExtras;
        // When neither run ends, the message blames the loan itself rather than the extras.
        refused.error = withoutEnds
                            ? PlanError{Say(N_("The loan is never paid off with these extra payments: no month "
                                               "pays any principal from some payment on")),
                                        "extra"}
                            : PlanError{Say(N_("The loan is never paid off: its payments do not cover the interest")),
                                        "loan"};
        return refused;
    }
    return result;
}

}  // namespace qm::plan
