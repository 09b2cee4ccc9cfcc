// Prepayment Summary: what a fixed extra amount with every payment from a
// chosen payment on saves in interest and months, and what it earns.
#pragma once

#include "core/i18n.h"
#include "core/calculation.h"
#include "screens/prepayment.h"

namespace qm::presumm {

extern const FieldSpec kFields[7];
extern const char* const kResultLabels[10];

inline constexpr const char* kInputError =
    N_("Please check your input. All fields must be numeric. Term, Loan start date, and prepayment start number "
    "cannot have a decimal.");
inline constexpr const char* kHelpNote =
    N_("All input fields must be numeric. Loan Amount, Interest rate and Prepayment Amount can include a decimal if "
    "needed. Loan Amount, Term, Interest rate, Loan Start month and year must be greater than 0. Use TAB key or "
    "mouse to navigate. Hold the mouse pointer over the field labels for data-entry hints.");
inline constexpr const char* kNeverPaidOff =
    N_("Prepayment amount is too negative: the loan would never be paid off");
// What the results mean, after the Help note.
inline constexpr const char* kResultsHelp =
    N_("About the results: PI is the monthly principal and interest; the new monthly PI adds the prepayment. Interest "
    "saved is the interest without the prepayment less the interest with it; time saved is how many months "
    "sooner the loan is paid off; the new end date is the month of the last payment."
    "\n\nRate of Return is the annual rate at which the extra payments, saved as equal monthly deposits and "
    "compounded monthly, would grow by the loan's last payment to the interest they save. It is not the loan's "
    "rate: the interest saved counts in full the interest the loan would still have charged after that last "
    "payment, though it would have been paid only over the later years. So the rate is above the loan's rate when "
    "that later interest is more than the extra payments added up (larger extra payments, which end the loan years "
    "sooner), and below it when it is less. \"Return would be negative\" means the interest saved is less than "
    "the extra payments added up.\n\n(ccyy) means a year with its century: 1995, not 95.");

Outcome PrepaySummaryCalculation(const FieldTexts& texts, const RegionalSettings& settings);
// The same calculation, also handing out the two runs it made.
Outcome PrepaySummaryCalculation(const FieldTexts& texts, const RegionalSettings& settings, PrepaymentRuns& runs);

extern const ScreenDef kScreen;

}  // namespace qm::presumm
