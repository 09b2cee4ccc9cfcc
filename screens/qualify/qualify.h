// Qualify: how much house a household can afford, from its income, debts,
// debt ratios, property tax and loan terms.
#pragma once

#include "core/i18n.h"
#include "core/calculation.h"

namespace qm::qualify {

// The screen's input fields. The bound of 13 is part of the declared type, so the definition
// elsewhere must give exactly that many entries or the program will not compile.
extern const FieldSpec kFields[13];
// The fifteen result captions, also fixed in size by this declaration.
extern const char* const kResultLabels[15];

// N_ only marks the text for the translation catalogue and leaves it a plain compile-time
// constant, so it can be translated wherever it is shown.
inline constexpr const char* kInputError =
    N_("Please check your input. All fields must be numeric. Only the interest rate and points can include a decimal. "
    "Do not include a percent sign with assessment factor, downpayment, or debt ratio fields.");
// The defaults named here, 100 mills and a 25 percent assessment factor, are the fallback when no
// annual tax is entered.
inline constexpr const char* kHelpNote =
    N_("All fields must be numeric! Interest Rate and Points can include a decimal if needed. Do not use percent signs "
    "for debt ratios, assessment factor, interest rate or downpayment. If annual taxes are entered, put zeros in "
    "millage and assessment factor. If annual taxes are not entered, estimate millage and assessment or use the "
    "default values of 100 mills and 25 percent assessment factor. Common debt ratios are 29 and 33, or 33 and 38. "
    "Use the tab key or mouse to navigate.");
// What the results mean, after the Help note.
inline constexpr const char* kResultsHelp =
    N_("About the results: the mortgage debt limit and the total debt limit are the monthly gross income times each "
    "debt ratio. The mortgage debt available is the total debt limit less the installment debt; \"**\" marks it when "
    "it is more than the mortgage debt limit. The house price is the price at which the estimated monthly cost "
    "(PI + taxes + fire insurance + MIP) reaches the mortgage debt available. PI is the monthly principal and "
    "interest; MIP is mortgage insurance, charged when the downpayment is below 20 percent. Millage is the tax rate "
    "in mills: dollars of tax per 1,000 dollars of assessed value. The assessment percentage is the share of the "
    "price that is taxed (the assessed value). Points are percent of the mortgage amount, due at closing or "
    "included in the loan.");

// The check texts, as the screen has always shown them ("must by", "21"); the
// term and rate limits are shared with the prepayment screens (loan_limits.h).
inline constexpr const char* kGrossCheck = N_("Monthly gross must be greater than zero");
inline constexpr const char* kMortgageRatioCheck = N_("Mortgage debt ratio must be greater than zero");
inline constexpr const char* kTotalRatioCheck = N_("Total debt ratio must be greater than zero");
// This check and the next one together require either an annual tax or a millage-and-assessment
// estimate, never both and never neither.
inline constexpr const char* kTaxGivenCheck = N_("Annual tax must be zero if millage and assessment percentage are entered");
inline constexpr const char* kTaxEstimateCheck =
    N_("Millage and assessment percentage must both be entered if annual tax is not");
inline constexpr const char* kRateCheck = N_("Interest rate must be greater than 0");
inline constexpr const char* kTermCheck = N_("Term must be greater than 0");
inline constexpr const char* kIncludeCheck = N_("Closing cost indicator must by Y or N");
// The limit is stated in whole points, matching the points field, which is read as a percent of
// the mortgage amount.
inline constexpr const char* kPointsLimitCheck = N_("Points limit is 21 points");

inline constexpr const char* kNoFunds = N_("No funds available for mortgage");
// The leading "**" is the same marker that kResultsHelp describes for a mortgage debt available
// above the mortgage debt limit.
inline constexpr const char* kOverLimitMessage = N_("**More than Mtg debt limit but within Ttl debt limit");
// The three inputs named here (millage, assessment and points) all feed the monthly cost that the
// search compares against the debt available.
inline constexpr const char* kNoFit =
    N_("No mortgage amount fits: the monthly cost does not rise enough with the loan amount. Check millage, "
    "assessment and points");

// Works from the raw field texts together with the regional settings they are entered under, so
// the numbers are read in the user's locale, and returns the whole outcome in one value.
Outcome QualifyCalculation(const FieldTexts& texts, const RegionalSettings& settings);

// The screen's definition, which the layout file of this screen refers to.
extern const ScreenDef kScreen;

}  // namespace qm::qualify
