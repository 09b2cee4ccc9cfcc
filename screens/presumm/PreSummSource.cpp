/*
 * Places the Prepayment Summary screen's input fields, captions and results, and hands them with
 * its help texts to the shared prepayment form. The field table ties each input to its caption by
 * name. The label table ties every result to the caption beside it. Inputs sit 26 pixels apart and
 * most results 24. The constructor only passes this layout on to TPrepayForm, which adds the
 * Schedule button.
 */
#include "screens/presumm/PreSummSource.h"

#include "screens/presumm/presumm.h"
#include "core/i18n.h"

namespace qm {

namespace {

// Month and year share one row: the narrow month box at 104, then the year box at 184 after its
// "(ccyy):" caption at 142.
const FieldDecl kFieldPlaces[] = {
    // field     left top  width  caption
    {"LnBal",    104, 68,  121,   "Label2"},
    {"AnnRte",   104, 94,  121,   "Label3"},
    {"Trm",      104, 120, 121,   "Label4"},
    {"LnStMm",   104, 146, 33,    "Label5"},
    {"LnStCcyy", 184, 146, 41,    "Year"},
    {"PreAmt",   104, 172, 121,   "Label6"},
    {"PreNbr",   168, 198, 57,    "Label7"},
};

// The second text of an input caption is its data-entry hint, shown on hover; result captions have
// none. The two highlighted captions mark the headline results, which also show in bold.
const LabelDecl kLabels[] = {
    caption("Label2", 16, 72, N_("Loan Amount:"), N_("Must be numeric; can include decimal point")),
    caption("Label3", 18, 98, N_("Interest Rate:"), N_("Must be numeric and greater than 0; can include decimal point")),
    // Two blanks after the semicolon, as the hint has always read.
    caption("Label4", 16, 124, N_("Term (years):"), N_("Must be numeric and greater than 0;  decimal point NOT allowed")),
    caption("Label5", 5, 150, N_("Loan start (mth):"), N_("Starting month of loan must be between 1 and 12, NO decimal point")),
    caption("Year", 142, 150, N_("(ccyy):"), N_("Starting year of loan must be numeric and include the century")),
    caption("Label6", 24, 176, N_("Prepay Amt:"), N_("Must be numeric; can be zero or include decimal point")),
    caption("Label7", 16, 202, N_("Start prepaying at pmt #:"), N_("Which payment to start prepayments with; must be numeric")),

    caption("Label8", 232, 78, N_("Monthly payment (PI):")),
    caption("Label9", 265, 102, N_("New Monthly PI:")),
    caption("Label10", 243, 126, N_("Interest, no prepay:")),
    caption("Label14", 235, 150, N_("Interest, with prepay:")),
    highlighted("Label15", 254, 174, N_("Interest saved:")),
    caption("Label16", 242, 198, N_("Time saved (mths):")),
    caption("Label18", 241, 222, N_("New term (months):")),
    highlighted("Label19", 254, 246, N_("New end date:")),
    caption("Label20", 242, 272, N_("Rate of Return (%):")),

    result("MthPay", 368, 78, "Label8"),
    result("NmthPay", 368, 102, "Label9"),
    result("IntNoPay", 368, 126, "Label10"),
    result("IntWthPay", 368, 150, "Label14"),
    result("IntSaved", 368, 174, "Label15", Bold),
    result("TimeSaved", 368, 198, "Label16"),
    result("NewTerm", 368, 222, "Label18"),
    // The month name ends at 441 whatever its length, just left of the year
    // at 450: the pair reads "January, 2019", to the eye and to a screen reader.
    result("NewMm", 441, 246, "Label19", Bold | RightAligned),
    continuing("NewMm", result("NewCcyy", 450, 246, "Label19", Bold)),
    result("RateRet", 368, 272, "Label20"),
};

}  // namespace

// The client size and button order match the Prepay Target layout, so both prepayment screens open
// alike.
const ScreenLayout kPreSummLayout = {
    .screen = presumm::kScreen,
    .formName = "PreSummForm",
    .caption = N_("QM Prepay Summary"),
    .bannerName = N_("Prepay Summary"),
    .clientWidth = 632,
    .clientHeight = 413,
    .bands = {.banner = "Panel1", .picture = "Panel2", .buttonBar = "bottompanel"},
    .buttonOrder = ButtonTabOrder::MainMenuThenPrint,
    .fields = kFieldPlaces,
    .labels = kLabels,
    .panels = {},
    .helpNote = presumm::kHelpNote,
    .resultsHelp = presumm::kResultsHelp,
};

TPreSummForm::TPreSummForm(QWidget* parent) : TPrepayForm(kPreSummLayout, parent) {}

}  // namespace qm
