/*
 * Reruns the Prepayment Summary calculation to get its runs, then rebuilds its loan and prepayment
 * as a payoff plan for the Schedule window.
 */
#include "screens/presumm/presumm_plan.h"

#include "screens/presumm/presumm.h"

namespace qm::presumm {

namespace {

const std::string& textOf(const FieldTexts& texts, const char* name)
{
    return texts[static_cast<std::size_t>(fieldIndex(kFields, name))];
}

}  // namespace

schedule::HandedPlan PrepaySummaryPlan(const FieldTexts& texts, const RegionalSettings& settings)
{
    schedule::HandedPlan handed;
    handed.outcome = PrepaySummaryCalculation(texts, settings, handed.terms);
    if (handed.outcome.message)
        return handed;
    // The plan stays empty if the prepayment text fails to read. The never-paid-off message is set
    // regardless, whenever the prepayment is negative.
    const std::optional<plan::Decimal> prepay = PlanDecimal(textOf(texts, "PreAmt"), settings);
    if (prepay)
        handed.plan = PrepaymentPlan(handed.terms, textOf(texts, "LnBal"), textOf(texts, "AnnRte"), *prepay, settings);
    // A negative prepayment is the one way this screen's loan never ends.
    if (handed.terms.prepay < 0)
        handed.neverPaidOff = kNeverPaidOff;
    return handed;
}

}  // namespace qm::presumm
