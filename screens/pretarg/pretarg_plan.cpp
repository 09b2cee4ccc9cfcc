#include "screens/pretarg/pretarg_plan.h"

#include "plan/decimal.h"
#include "screens/pretarg/pretarg.h"

namespace qm::pretarg {

namespace {

const std::string& textOf(const FieldTexts& texts, const char* name)
{
    return texts[static_cast<std::size_t>(fieldIndex(kFields, name))];
}

}  // namespace

schedule::HandedPlan PrepayTargetPlan(const FieldTexts& texts, const RegionalSettings& settings)
{
    schedule::HandedPlan handed;
    handed.outcome = PrepayTargetCalculation(texts, settings, handed.terms);
    if (handed.outcome.message)
        return handed;
    // The prepayment found is a whole number of dollars: its text is exact.
    const plan::Decimal prepay{plan::ExactText(handed.terms.prepay)};
    handed.plan = PrepaymentPlan(handed.terms, textOf(texts, "LnBal"), textOf(texts, "AnnRte"), prepay, settings);
    return handed;
}

}  // namespace qm::pretarg
