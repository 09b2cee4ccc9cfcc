/*
 * Places the Prepayment Target screen's inputs, captions and results, and hands them with its help
 * texts to the shared prepayment form. Positions come from row helpers: inputs every 25 pixels
 * from 60, results every 24 from 70. Result captions end at 362, six pixels before the values at
 * 368, so a caption of any length stays beside its value.
 */
#include "screens/pretarg/PreTargSource.h"

#include "screens/pretarg/pretarg.h"
#include "core/i18n.h"

namespace qm {

namespace {

// Input rows 25 pixels apart: fields from 60, their captions 4 pixels lower.
constexpr int fieldRow(int n) { return 60 + 25 * (n - 1); }
// For example, row(3) = 60 + 25 * 2 + 4 = 114, four pixels below the term field at 110.
constexpr int row(int n) { return fieldRow(n) + 4; }

// The target month and year share row 5, as the loan start shares row 4. The prepay start number
// sits alone on row 6, its box from 160 leaving room for the longer caption.
const FieldDecl kFieldPlaces[] = {
    // field     left top          width  caption
    {"LnBal",    104, fieldRow(1), 121,   "Label1"},
    {"AnnRte",   104, fieldRow(2), 121,   "Label2"},
    {"Trm",      104, fieldRow(3), 121,   "Label3"},
    {"LnStMm",   104, fieldRow(4), 33,    "Label4"},
    {"LnStCcyy", 184, fieldRow(4), 41,    "Label5"},
    {"Targmm",   104, fieldRow(5), 33,    "Label7"},
    {"Targccyy", 184, fieldRow(5), 41,    "Label8"},
    {"PreNbr",   160, fieldRow(6), 65,    "Label6"},
};

// Results 24 pixels apart from 70, values at 368, captions ending just left.
constexpr int resultRow(int n) { return 70 + 24 * (n - 1); }
constexpr int kValues = 368;
constexpr int kCaptionsEnd = 362;

// The target date captions are highlighted as the goal this screen is given. Prepayment required
// is its headline result, shown in bold.
const LabelDecl kLabels[] = {
    caption("Label1", 6, row(1), N_("Loan Amount:"), N_("Loan amount must be greater than 0, can include decimal point")),
    caption("Label2", 6, row(2), N_("Interest Rate:"), N_("Interest rate must be greater than 0, can include decimal")),
    caption("Label3", 6, row(3), N_("Term (years):"), N_("Term must be greater than 0, can NOT include decimal")),
    caption("Label4", 6, row(4), N_("Loan start (mth):"),
            N_("Loan start month must be between 1 and 12, can NOT include decimal")),
    caption("Label5", 142, row(4), N_("(ccyy):"),
            N_("Loan start century and year must be greater than 0, can NOT include decimal")),
    highlighted("Label7", 6, row(5), N_("Target month:"),
                N_("Target month must be between 1 and 12, can NOT include decimal")),
    highlighted("Label8", 140, row(5), N_("(ccyy):"),
                N_("Target century and year must be greater than 0, can NOT include decimal")),
    caption("Label6", 6, row(6), N_("Start prepaying at pmt #:"),
            N_("Payment number to start prepayment on can NOT include decimal")),

    captionEndingAt("Label9", kCaptionsEnd, resultRow(1), N_("Monthly payment (PI):")),
    captionEndingAt("Label10", kCaptionsEnd, resultRow(2), N_("Interest, no prepay:")),
    captionEndingAt("Label14", kCaptionsEnd, resultRow(3), N_("Interest, with prepay:")),
    highlightedEndingAt("Label15", kCaptionsEnd, resultRow(4), N_("Interest saved:")),
    captionEndingAt("Label16", kCaptionsEnd, resultRow(5), N_("Time saved (mths):")),
    captionEndingAt("Label18", kCaptionsEnd, resultRow(6), N_("New term (months):")),
    highlightedEndingAt("Label19", kCaptionsEnd, resultRow(7), N_("Prepayment required:")),
    captionEndingAt("Label17", kCaptionsEnd, resultRow(8), N_("New Monthly PI:")),
    captionEndingAt("Label20", kCaptionsEnd, resultRow(9), N_("Rate of Return (%):")),

    result("MthPay", kValues, resultRow(1), "Label9"),
    result("IntNoPay", kValues, resultRow(2), "Label10"),
    result("IntWthPay", kValues, resultRow(3), "Label14"),
    result("IntSaved", kValues, resultRow(4), "Label15", Bold),
    result("TimeSaved", kValues, resultRow(5), "Label16"),
    result("NewTerm", kValues, resultRow(6), "Label18"),
    result("PreReq", kValues, resultRow(7), "Label19", Bold),
    result("NmthPay", kValues, resultRow(8), "Label17"),
    result("RateRet", kValues, resultRow(9), "Label20"),
};

}  // namespace

// Only the screen, names, tables and help texts differ from the summary layout.
const ScreenLayout kPreTargLayout = {
    .screen = pretarg::kScreen,
    .formName = "PreTargForm",
    .caption = N_("QM Prepay Target"),
    .bannerName = N_("Prepay Target"),
    .clientWidth = 632,
    .clientHeight = 413,
    .bands = {.banner = "Panel1", .picture = "Panel2", .buttonBar = "bottompanel"},
    .buttonOrder = ButtonTabOrder::MainMenuThenPrint,
    .fields = kFieldPlaces,
    .labels = kLabels,
    .panels = {},
    .helpNote = pretarg::kHelpNote,
    .resultsHelp = pretarg::kResultsHelp,
};

TPreTargForm::TPreTargForm(QWidget* parent) : TPrepayForm(kPreTargLayout, parent) {}

}  // namespace qm
