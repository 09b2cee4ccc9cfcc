// Refinance: what a new rate or loan amount does to the monthly outlay, the
// loan limits, the cash to the owner and the months that recover the costs.
#pragma once

#include "core/i18n.h"
#include "core/calculation.h"

namespace qm::refinance {

// These sizes must stay equal to the definitions in refinance.cpp. Both arrays are indexed by the
// names they hold, not by position.
extern const FieldSpec kFields[17];
extern const char* const kResultLabels[13];

// This warning is shown, naming the field that could not be read, after all the reads are done. N_
// only marks the text for extraction, and the calculation translates it through tx when it warns.
inline constexpr const char* kInputError =
    N_("Please check your input. All fields except the Y/N questions must be numeric. Only the Current Rate, New Rate "
    "and Pts(points) fields can include a decimal.  All other numbers should be rounded off to the nearest whole "
    "dollar.");
inline constexpr const char* kHelpNote =
    N_("All fields except the Y/N questions must be numeric. The interest rates and points fields can include a decimal "
    "if needed. The new mortgage amount will be greater than the requested loan amount if points and closing costs "
    "are included.  Please adjust accordingly. If the requested loan amount is less than the total mortgage payoff, "
    "the difference will appear in the \"Required to payoff original\" field. Use the tab key or mouse pointer to "
    "navigate.");
// What the results mean, after the Help note.
inline constexpr const char* kResultsHelp =
    N_("About the results: the loan limits are the estimated appraisal times each percentage allowed. PI is the "
    "monthly principal and interest, TI the monthly taxes and fire insurance, PITI the two together; MIP is "
    "mortgage insurance. Old PITI + HE pmts is what you pay each month now, home equity payments included; compare "
    "it with the new PITI. The new mortgage is the requested amount plus the points and closing costs when they "
    "are included in the loan. Months to recover refinance costs is the points and closing costs divided by the "
    "monthly saving; N/A when the new PITI saves nothing.");

// Each of these nine warnings is raised with its field's name when that value is zero or less. The
// checks stop at the first one, so at most one of them is shown per run.
inline constexpr const char* kPayoffCheck = N_("Current mortgage payoff must be greater than 0");
inline constexpr const char* kCurrentRateCheck = N_("Current interest rate must be greater than 0");
inline constexpr const char* kCurrentTermCheck = N_("Current term must be greater than 0");
inline constexpr const char* kAppraisalCheck = N_("Estimated appraisal must be greater than 0");
inline constexpr const char* kCashoutPercentCheck = N_("Cashout loan percentage must be greater than 0");
inline constexpr const char* kNoCashoutPercentCheck = N_("No-cashout loan percentage must be greater than 0");
inline constexpr const char* kRequestedCheck = N_("Requested loan amount must be greater than 0");
inline constexpr const char* kNewRateCheck = N_("New interest rate must be greater than 0");
inline constexpr const char* kNewTermCheck = N_("New term must be greater than 0");
// These two are raised when yesNo gives no answer: the first for coli and the second for ccind.
inline constexpr const char* kCashoutAnswerCheck = N_("Cashout loan indicator must be Y or N");
inline constexpr const char* kCostsAnswerCheck = N_("Closing cost indicator must be Y or N");
// This warning, like the three after it, is raised without a field name. It fires when the new
// mortgage, including financed costs, exceeds the appraisal times the cashout percentage by more
// than one hundredth.
inline constexpr const char* kCashoutLimitCheck =
    N_("New mortgage amount (which may include closing costs) is greater than what is allowed for a cashout loan. "
    "Raise the cashout loan percentage or lower the requested loan amount");
inline constexpr const char* kNoCashoutLimitCheck =
    N_("New mortgage amount (which may include closing costs) is greater than what is allowed for a non-cashout loan. "
    "Raise the non-cashout loan percentage or lower the requested loan amount");
// This warning is raised when costs are financed on a loan marked not cashout, even if the
// mortgage fits its limit.
inline constexpr const char* kCostsMakeCashoutCheck =
    N_("A loan that includes closing costs in the resulting mortgage is considered a cashout loan. Either set the "
    "cashout indicator to Y or set the closing cost indicator to N");
// This warning is raised when the requested amount exceeds the payoff on a loan marked not
// cashout. It comes after the payment results have been written.
inline constexpr const char* kAbovePayoffCheck =
    N_("A loan that is greater than the current mortgage payoff is considered a cashout loan. Either set the cashout "
    "indicator to Y or set the closing cost indicator to N");

// The texts are read by the names in kFields. The settings govern both reading the numbers and
// formatting the currency results.
Outcome RefinanceCalculation(const FieldTexts& texts, const RegionalSettings& settings);

extern const ScreenDef kScreen;

}  // namespace qm::refinance
