// Prepayment Target: the whole-dollar extra amount, paid with every payment
// from a chosen payment on, that pays the loan off by a target month.
#pragma once

#include "core/i18n.h"
#include "core/calculation.h"
#include "screens/prepayment.h"

namespace qm::pretarg {

extern const FieldSpec kFields[8];
extern const char* const kResultLabels[9];

inline constexpr const char* kInputError =
    N_("Please check your input. All fields must be numeric. Term, Loan start date, Target date and prepayment start "
    "number cannot have a decimal.");
inline constexpr const char* kHelpNote =
    N_("All fields must be numeric. Loan Amount, Interest Rate and Prepayment Amount can include a decimal if needed. "
    "Loan Amount, Term, Interest Rate, Loan Start date and Target date must be greater than zero. Use TAB button or "
    "mouse to move between fields.  Hold the mouse pointer over the field labels for data-entry \"hints\".");
// What the results mean, after the Help note.
inline constexpr const char* kResultsHelp =
    N_("About the results: the prepayment required is the smallest whole-dollar extra payment, made every month from "
    "the payment number given, that pays the loan off by the target month. PI is the monthly principal and "
    "interest; the new monthly PI adds the prepayment. Interest saved is the interest without the prepayment less "
    "the interest with it."
    "\n\nRate of Return is the annual rate at which the extra payments, saved as equal monthly deposits and "
    "compounded monthly, would grow by the loan's last payment to the interest they save. It is not the loan's "
    "rate: the interest saved counts in full the interest the loan would still have charged after that last "
    "payment, though it would have been paid only over the later years. So the rate is above the loan's rate when "
    "that later interest is more than the extra payments added up (larger extra payments, which end the loan years "
    "sooner), and below it when it is less. \"Return would be negative\" means the interest saved is less than "
    "the extra payments added up.\n\n(ccyy) means a year with its century: 1995, not 95.");

Outcome PrepayTargetCalculation(const FieldTexts& texts, const RegionalSettings& settings);
// The same calculation, also handing out its baseline run and the last run
// of its search.
Outcome PrepayTargetCalculation(const FieldTexts& texts, const RegionalSettings& settings, PrepaymentRuns& runs);

extern const ScreenDef kScreen;

}  // namespace qm::pretarg
