/*
 * Lays out the Qualify screen in kQualifyLayout. Its thirteen input fields sit on the left, each
 * tied to its caption by label name. Captions ending at one edge sit on the right, with result
 * cells beside them. The table also sets the window size, bands, button order and help texts.
 * TQualifyForm passes the table to its TCalcForm base. Each field's caption names must match
 * labels declared in kLabels.
 */
#include "screens/qualify/QualifySource.h"

#include "screens/qualify/qualify.h"
#include "core/i18n.h"

namespace qm {

namespace {

// Rows 26 pixels apart: captions at 60 + 26 (row - 1), fields 4 pixels higher.
constexpr int row(int n) { return 60 + 26 * (n - 1); }
// With these rows, row 1 puts captions at 60 and fields at 56; row 12 puts them at 346 and 342.
// Fields that end a row finish at 225 (161+64, 197+28). MDR, Mills and Rate sit mid-row, between
// two captions. CCI is on row 11, level with the second line of its two-line caption: Label13 on
// row 10, Label14 on row 11.
constexpr int fieldRow(int n) { return row(n) - 4; }

// The left half: captions at 6, fields ending at 225.
const FieldDecl kFieldPlaces[] = {
    // field    left  top           width  caption
    {"MG",      161, fieldRow(1),  64,    "Label1"},
    {"MID",     169, fieldRow(2),  56,    "Label2"},
    {"MDR",     124, fieldRow(3),  28,    "Label3"},
    {"TDR",     197, fieldRow(3),  28,    "Label4"},
    {"AT",      169, fieldRow(4),  56,    "Label5"},
    {"Mills",   56,  fieldRow(6),  36,    "Label7"},
    {"AF",      197, fieldRow(6),  28,    "Label8"},
    {"Rate",    82,  fieldRow(7),  56,    "Label9"},
    {"Pts",     189, fieldRow(7),  36,    "Label10"},
    {"termyy",  197, fieldRow(8),  28,    "Label11"},
    {"CCE",     169, fieldRow(9),  56,    "Label12"},
    {"CCI",     201, fieldRow(11), 24,    "Label13 Label14"},
    {"DP",      197, fieldRow(12), 28,    "Label15"},
};

// The right half: captions ending at 385, results from 392.
constexpr int kCaptionsEnd = 385;
// Results start 7 pixels right of where their captions end.
constexpr int kResults = 392;

// Left-half captions start at a given left edge and carry a hint. Right-half captions end at
// kCaptionsEnd. Each result names the caption it belongs to. Label19 (house price) is highlighted
// and its result is bold, and it stands on row 8 out of name order. mdaind, dpmsg and ccmsg have
// no caption; each is wrapped by continuing with the name of the result on its row and sits
// further right on that row. mdamsg is a bold, captionless line on row 12, left of the results
// column. The notes at 474 stand beside the fire insurance and MIP results.
const LabelDecl kLabels[] = {
    caption("Label1", 6, row(1), N_("Monthly Gross Income"), N_("Monthly gross income from all sources")),
    caption("Label2", 6, row(2), N_("Monthly Installment debt"), N_("installment payments with 6 or more months to go")),
    caption("Label3", 6, row(3), N_("Debt Ratios:     Mtg"),
            N_("Mortgage debt and total debt limit ratios, usually 33 and 38")),
    caption("Label4", 165, row(3), N_("Total")),
    caption("Label5", 6, row(4), N_("Annual taxes, if known"), N_("enter 0 if property is not known")),
    note("Label6", 6, row(5), N_("if tax unknown, estimate the following:"),
         N_("defaults are 100 millage points and 25 percent assessment factor")),
    caption("Label7", 6, row(6), N_("Millage"), N_("estimated millage of school, local and county taxes. Default is 100")),
    caption("Label8", 140, row(6), N_("Assmt %"),
            N_("Assessed value as a fraction of appraised value. Default is 25 (don't enter percent sign)")),
    caption("Label9", 6, row(7), N_("Interest rate"), N_("interest rate of loan. can include decimal. can not be 0")),
    caption("Label10", 150, row(7), N_("Points"), N_("can include decimal. can be 0")),
    caption("Label11", 6, row(8), N_("Loan Term (years)"), N_("term must be greater than 0 and no more than 50 years")),
    caption("Label12", 6, row(9), N_("Closing cost estimate"), N_("estimate should not include points")),
    caption("Label13", 6, row(10), N_("Include closing cost estimate and")),
    caption("Label14", 6, row(11), N_("points in loan amount? (y/n)"), N_("Y or N must be entered")),
    caption("Label15", 6, row(12), N_("Downpayment percentage"), N_("can be 0. do not include percent sign")),

    captionEndingAt("Label16", kCaptionsEnd, row(1), N_("Mortgage debt limit:")),
    captionEndingAt("Label17", kCaptionsEnd, row(2), N_("Total debt limit:")),
    captionEndingAt("Label18", kCaptionsEnd, row(3), N_("Mortgage debt available:")),
    captionEndingAt("Label20", kCaptionsEnd, row(4), N_("Monthly PI (est):")),
    captionEndingAt("Label21", kCaptionsEnd, row(5), N_("Monthly Taxes (est):")),
    captionEndingAt("Label22", kCaptionsEnd, row(6), N_("Monthly Fire Ins. (est):")),
    captionEndingAt("Label23", kCaptionsEnd, row(7), N_("Monthly MIP (est):")),
    highlightedEndingAt("Label19", kCaptionsEnd, row(8), N_("House price:")),
    captionEndingAt("Label24", kCaptionsEnd, row(9), N_("Downpayment:")),
    captionEndingAt("Label25", kCaptionsEnd, row(10), N_("Points + closing costs:")),
    captionEndingAt("Label26", kCaptionsEnd, row(11), N_("Mortgage amount:")),
    note("Label27", 474, row(6), N_("est. at .0022 of home price")),
    note("Label28", 474, row(7), N_("est. at .0018 of home price")),

    result("mdl", kResults, row(1), "Label16"),
    result("tdl", kResults, row(2), "Label17"),
    result("mda", kResults, row(3), "Label18"),
    continuing("mda", result("mdaind", 488, row(3), nullptr, Bold)),
    result("mpi", kResults, row(4), "Label20"),
    result("mt", kResults, row(5), "Label21"),
    result("mfi", kResults, row(6), "Label22"),
    result("mip", kResults, row(7), "Label23"),
    result("hp", kResults, row(8), "Label19", Bold),
    result("dpo", kResults, row(9), "Label24"),
    continuing("dpo", result("dpmsg", 510, row(9), nullptr)),
    result("cceo", kResults, row(10), "Label25"),
    continuing("cceo", result("ccmsg", 510, row(10), nullptr)),
    result("ma", kResults, row(11), "Label26"),
    result("mdamsg", 274, row(12), nullptr, Bold),
};

}  // namespace

// The window is 632 by 413. The last row of fields starts at 342. The widest cells on the right
// start at 510.
const ScreenLayout kQualifyLayout = {
    .screen = qualify::kScreen,
    .formName = "QualifyForm",
    .caption = N_("QM Qualify"),
    .bannerName = N_("Qualify"),
    .clientWidth = 632,
    .clientHeight = 413,
    .bands = {.banner = "Panel1", .picture = "Panel2", .buttonBar = "bottompanel"},
    .buttonOrder = ButtonTabOrder::MainMenuThenPrint,
    .fields = kFieldPlaces,
    .labels = kLabels,
    .panels = {},
    .helpNote = qualify::kHelpNote,
    .resultsHelp = qualify::kResultsHelp,
};

// All layout and behaviour comes from the table; the constructor only passes it and the parent on.
TQualifyForm::TQualifyForm(QWidget* parent) : TCalcForm(kQualifyLayout, parent) {}

}  // namespace qm
