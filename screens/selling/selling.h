// Selling: the net proceeds of selling the house.
#pragma once

#include "core/i18n.h"
#include "core/calculation.h"

namespace qm::selling {

// The inputs in the order the Selling layout and calculation name them.
extern const FieldSpec kFields[7];
extern const char* const kResultLabels[4];

// Shown when any field cannot be read as its kind.
inline constexpr const char* kInputError =
    N_("Please check your input. All fields must be numeric. Estimated Selling Price must be greater than 0. "
    "The Agents commission percent can include a decimal but NOT a percent sign.");
inline constexpr const char* kHelpNote =
    N_("All fields must be numeric. The Agents Commission Percent can include a decimal point, but NOT a percent sign. "
    "The Estimated Selling Price must be greater than 0. Use the TAB key or mouse pointer to navigate.");
// What the results mean, after the Help note.
inline constexpr const char* kResultsHelp =
    N_("About the results: the realtor commission is the selling price times the commission percent. Payoffs and "
    "costs add up the for-sale-by-owner, legal and required-for-sale costs, the 1st mortgage balance and the home "
    "equity or 2nd mortgage. Net from sale is the selling price less the commission and the payoffs and costs: "
    "what you keep, before taxes.");

// Reads the field texts with the regional settings and returns the results or a warning naming a
// field.
Outcome SellingCalculation(const FieldTexts& texts, const RegionalSettings& settings);

// Ties the screen's names, fields, result labels and calculation together.
extern const ScreenDef kScreen;

}  // namespace qm::selling
