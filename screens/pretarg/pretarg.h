// Prepayment Target: the whole-dollar extra amount, paid with every payment
// from a chosen payment on, that pays the loan off by a target month.
#pragma once

#include "core/calculation.h"
#include "screens/prepayment.h"

namespace qm::pretarg {

extern const FieldSpec kFields[8];
extern const char* const kResultLabels[9];

inline constexpr const char* kInputError =
    "Please check your input. All fields must be numeric. Term, Loan start date, Target date and prepayment start "
    "number cannot have a decimal.";
inline constexpr const char* kHelpNote =
    "All fields must be numeric. Loan Amount, Interest Rate and Prepayment Amount can include a decimal if needed. "
    "Loan Amount, Term, Interest Rate, Loan Start date and Target date must be greater than zero. Use TAB button or "
    "mouse to move between fields.  Hold the mouse pointer over the field labels for data-entry \"hints\".";

Outcome PrepayTargetCalculation(const FieldTexts& texts, const RegionalSettings& settings);
// The same calculation, also handing out its baseline run and the last run
// of its search.
Outcome PrepayTargetCalculation(const FieldTexts& texts, const RegionalSettings& settings, PrepaymentRuns& runs);

extern const ScreenDef kScreen;

}  // namespace qm::pretarg
