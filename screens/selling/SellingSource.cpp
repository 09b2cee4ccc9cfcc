/*
 * Places the Selling screen's controls. Each input field has a position and a caption label, the
 * captions carry the hint texts, and the result labels sit beside their captions. kSellingLayout
 * joins these tables with selling::kScreen, which supplies the fields and the calculation, and
 * TSellingForm builds its window from that layout.
 */
#include "screens/selling/SellingSource.h"

#include "screens/selling/selling.h"
#include "core/i18n.h"

namespace qm {

namespace {

// Field names match selling::kFields, and each caption names an entry of kLabels.
const FieldDecl kFieldPlaces[] = {
    // field   left top width  caption
    {"esp",    146, 68, 79,    "Label2"},
    {"rec",    176, 94, 49,    "Label3"},
    {"fsbo",   152, 120, 73,   "Label4"},
    {"lf",     152, 146, 73,   "Label5"},
    {"rqfs",   152, 172, 73,   "Label6"},
    {"cmb",    144, 198, 81,   "Label7"},
    {"omhe",   144, 224, 81,   "Label21"},
};

// The seven input captions carry a hint as their second text. Each result() entry is tied to the
// caption it follows, and its name matches one of selling::kResultLabels, which the calculation
// writes to.
const LabelDecl kLabels[] = {
    caption("Label2", 6, 72, N_("Estimated selling price"),
            N_("Must be numeric and greater than 0. Do not include decimal point")),
    caption("Label3", 6, 98, N_("Agent's commision percent"), N_("Can include decimal point. Do not include percent sign")),
    caption("Label4", 6, 124, N_("For sale by owner costs"), N_("enter 0 if not applicable")),
    caption("Label5", 6, 150, N_("Legal or other fees"), N_("enter 0 if not applicable")),
    caption("Label6", 6, 176, N_("Required for sale costs"), N_("fixes requested by buyer. enter 0 if not applicable")),
    caption("Label7", 6, 202, N_("1st mortgage balance"), N_("payoff amount on first mortgage on property")),
    caption("Label21", 6, 228, N_("Home eq. / 2nd mtg?"), N_("total balance of all remaining loans against the property")),

    caption("Label8", 232, 72, N_("Estimated selling price:")),
    caption("Label9", 249, 98, N_("Realtor commission:")),
    caption("Label10", 261, 124, N_("Payoffs and costs:")),
    highlighted("Label15", 273, 150, N_("Net from sale:")),
    result("oesp", 378, 72, "Label8"),
    result("comm", 378, 98, "Label9"),
    result("poc", 378, 124, "Label10"),
    result("net", 378, 150, "Label15", Bold),
};

}  // namespace

const ScreenLayout kSellingLayout = {
    .screen = selling::kScreen,
    .formName = "SellingForm",
    .caption = N_("QM Selling"),
    .bannerName = N_("Selling"),
    .clientWidth = 640,
    .clientHeight = 413,
    .bands = {.banner = "Panel1", .picture = "Panel2", .buttonBar = "BottomPanel"},
    .buttonOrder = ButtonTabOrder::MainMenuThenPrint,
    .fields = kFieldPlaces,
    .labels = kLabels,
    .panels = {},
    .helpNote = selling::kHelpNote,
    .resultsHelp = selling::kResultsHelp,
};

TSellingForm::TSellingForm(QWidget* parent) : TCalcForm(kSellingLayout, parent) {}

}  // namespace qm
