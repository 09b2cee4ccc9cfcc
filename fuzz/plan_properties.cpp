#include "fuzz/plan_properties.h"

#include <cmath>

#include "fuzz/check.h"

namespace qm::fuzz {

namespace {

void checkRun(const plan::PlanRun& run, const plan::Plan& p, Count insuranceEnds, const std::string& what)
{
    if (run.rows.empty() || static_cast<Count>(run.rows.size()) != run.months)
        fail(what + ": rows and months disagree");
    Real interest = 0, paid = 0, prepaid = 0, insured = 0;
    Real before = 0;
    for (std::size_t k = 0; k < run.rows.size(); ++k) {
        const plan::PlanRow& r = run.rows[k];
        const std::string at = what + " payment " + std::to_string(k + 1);
        if (r.number != static_cast<Count>(k + 1) || r.monthIndex != p.loan.firstPayment + r.number - 1)
            fail(at + ": out of order");
        for (const Real v : {r.payment, r.interest, r.principal, r.prepayment, r.insurance, r.balance})
            if (!std::isfinite(v))
                fail(at + ": an amount that is not finite");
        if (r.balance < 0)
            fail(at + ": a negative balance");
        if (r.rateStep < 0 || static_cast<std::size_t>(r.rateStep) >= run.rateSteps.size())
            fail(at + ": no such rate step");
        if (run.inCents()) {
            for (const Real v : {r.payment, r.interest, r.principal, r.prepayment, r.insurance, r.balance})
                if (v != std::floor(v))
                    fail(at + ": not whole cents");
            if (r.principal != r.payment - r.interest)
                fail(at + ": principal is not payment - interest");
            if (k > 0 && run.rows[k - 1].balance - r.principal - r.prepayment != r.balance)
                fail(at + ": the balance does not fall by principal and prepayment");
        }
        if (r.insurance != (r.number <= insuranceEnds ? run.rows.front().insurance : 0) || r.insurance < 0)
            fail(at + ": a premium outside payments 1 to the insurance's end, or not the same one");
        interest += r.interest;
        paid += r.payment;
        paid += r.prepayment;
        paid += r.insurance;
        prepaid += r.prepayment;
        insured += r.insurance;
        before = r.balance;
    }
    if (before != 0)
        fail(what + ": the last balance is not 0");
    if (interest != run.totalInterest || paid != run.totalPaid || prepaid != run.totalPrepayment ||
        insured != run.totalInsurance)
        fail(what + ": the rows do not add up to the totals");
    if (run.endIndex != run.rows.back().monthIndex)
        fail(what + ": the end month is not the last row's");
}

}  // namespace

void CheckPlanResult(const plan::Plan& p, const plan::PlanResult& r, bool extrasNotNegative, const std::string& what)
{
    if (r.error) {
        if (!r.with.rows.empty() || !r.without.rows.empty())
            fail(what + ": a refused plan with rows");
        if (r.error->message.English().empty())
            fail(what + ": a refusal without a message");
        return;
    }
    if (p.insurance.has_value() != r.insurance.has_value())
        fail(what + ": insurance dates without insurance, or none with it");
    const Count ends = r.insurance ? r.insurance->ends : 0;
    if (r.insurance && (ends < 1 || ends > (p.loan.term + 1) / 2))
        fail(what + ": the insurance ends past mid-term");
    checkRun(r.with, p, ends, what + " with");
    checkRun(r.without, p, ends, what + " without");
    if (r.without.totalPrepayment != 0)
        fail(what + ": extras in the run without extras");
    // A recast, a rate change or an adjustment spreads what is left over the
    // rest of the term again. The lender rounds that payment to the cent, so a
    // small extra can leave a payment rounded down that costs more interest
    // than the extra saves, and either run may gain months. The exact model
    // recomputes it in 80 bits: a zero extra may then move the interest by
    // rounding noise, which 2^-40 of the total bounds with a wide margin.
    bool recomputed = !p.rateChanges.empty() || p.adjustable.has_value();
    for (const plan::Extra& e : p.extras)
        recomputed = recomputed || e.recast;
    if (extrasNotNegative && !(recomputed && r.with.inCents())) {
        const Real noise = recomputed ? std::ldexp(r.without.totalInterest, -40) : 0;
        if (r.with.totalInterest - r.without.totalInterest > noise)
            fail(what + ": the extras cost interest");
    }
    if (extrasNotNegative && !recomputed && r.without.months < r.with.months)
        fail(what + ": the extras cost months");
}

}  // namespace qm::fuzz
