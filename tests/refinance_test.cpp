// The Refinance calculation: which labels are written before each message.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "screen_cases.h"
#include "screens/refinance/refinance.h"

namespace qm::refinance {
namespace {

// The labels in the order a complete Calculate writes them, in the three
// groups that the limit checks and the payoff check separate.
struct Costs {
    // Each member is the exact text expected under the label of the same name, money included as
    // formatted. tccmsg says whether the closing costs are included in the loan or due at closing.
    // nma is the requested loan plus tcc when the costs are included (120,000 + 4,300 = 124,300
    // with the defaults) and the requested loan alone when they are not (120,000 in the
    // both-answers-n row).
    const char *tccmsg, *tcc, *cola, *ncola, *pitihe, *nma;
};
// npiti is npi plus nti ($826.97 + $225.00 = $1,051.97 with the defaults). These three are written
// only after the limit checks and the costs check have passed.
struct Payment {
    const char *npi, *nti, *npiti;
};
// cash is what goes to the homeowner when the requested loan exceeds the payoff (127,500 - 120,000
// = 7,500). payoff holds what is still needed when the requested loan falls short (120,000 -
// 100,000 = 20,000). mtr is tcc / (pitihe - npiti), rounded to a whole number, or N/A when the new
// outlay is the larger.
struct Cash {
    const char *comsg, *cash, *payoff, *mtr;
};

// These are the writes of a run that stops at a limit check, at the costs check or at an
// arithmetic fault before the payment: only the six cost labels, in the screen's order.
std::vector<Write> upToLimitChecks(const Costs& c)
{
    return {{"tccmsg", c.tccmsg}, {"tcc", c.tcc},       {"cola", c.cola},
            {"ncola", c.ncola},   {"pitihe", c.pitihe}, {"nma", c.nma}};
}

// These are the writes of a run that stops at the payoff check: the cost labels followed by the
// three payment labels. The cash group is never reached.
std::vector<Write> upToPayoffCheck(const Costs& c, const Payment& p)
{
    std::vector<Write> w = upToLimitChecks(c);
    // Appending rather than inserting keeps the payment labels after the cost labels, which is the
    // order the screen writes them in.
    w.insert(w.end(), {{"npi", p.npi}, {"nti", p.nti}, {"npiti", p.npiti}});
    return w;
}

// These are the writes of a run that completes: all thirteen labels, which the rows pair with
// std::nullopt as the final event.
std::vector<Write> all(const Costs& c, const Payment& p, const Cash& k)
{
    std::vector<Write> w = upToPayoffCheck(c, p);
    w.insert(w.end(), {{"comsg", k.comsg}, {"cash", k.cash}, {"payoff", k.payoff}, {"mtr", k.mtr}});
    return w;
}

// The screen's texts, as it shows them.
const FinalEvent kInput = FinalEvent::warning(
    "Please check your input. All fields except the Y/N questions must be numeric. Only the Current Rate, "
    "New Rate and Pts(points) fields can include a decimal.  All other numbers should be rounded off to the "
    "nearest whole dollar.");
// Each row expects at most one of these warnings as the final event. The value checks run in field
// order, so a bad payoff shows kPayoff even when the current rate is also 0.
const FinalEvent kPayoff = FinalEvent::warning("Current mortgage payoff must be greater than 0");
const FinalEvent kCurrentRate = FinalEvent::warning("Current interest rate must be greater than 0");
const FinalEvent kCurrentTerm = FinalEvent::warning("Current term must be greater than 0");
const FinalEvent kAppraisal = FinalEvent::warning("Estimated appraisal must be greater than 0");
const FinalEvent kCashoutPercent = FinalEvent::warning("Cashout loan percentage must be greater than 0");
const FinalEvent kNoCashoutPercent = FinalEvent::warning("No-cashout loan percentage must be greater than 0");
const FinalEvent kRequested = FinalEvent::warning("Requested loan amount must be greater than 0");
const FinalEvent kNewRate = FinalEvent::warning("New interest rate must be greater than 0");
const FinalEvent kNewTerm = FinalEvent::warning("New term must be greater than 0");
// A lower-case n passes. A blank before Y, a blank after y and a spelt-out yes are refused. The
// cashout answer is checked before the costs answer, so two bad answers give this message.
const FinalEvent kCashoutAnswer = FinalEvent::warning("Cashout loan indicator must be Y or N");
const FinalEvent kCostsAnswer = FinalEvent::warning("Closing cost indicator must be Y or N");
// This check is strict. A requested 127,500 with the costs due at closing equals the 127,500 limit
// and completes, while 127,501 stops here after the six cost writes.
const FinalEvent kCashoutLimit = FinalEvent::warning(
    "New mortgage amount (which may include closing costs) is greater than what is allowed for a cashout "
    "loan. Raise the cashout loan percentage or lower the requested loan amount");
// With coli n the mortgage is checked against ncola instead. This check precedes
// kCostsMakeCashout, so lar 136,001 with the costs included (nma 140,541.02) gets this message and
// not that one.
const FinalEvent kNoCashoutLimit = FinalEvent::warning(
    "New mortgage amount (which may include closing costs) is greater than what is allowed for a non-cashout "
    "loan. Raise the non-cashout loan percentage or lower the requested loan amount");
// This message appears when coli is n but the costs stay in the loan and the mortgage is within
// ncola. It is checked before the payoff, so lar 125,000 with the costs included stops here.
const FinalEvent kCostsMakeCashout = FinalEvent::warning(
    "A loan that includes closing costs in the resulting mortgage is considered a cashout loan. Either set "
    "the cashout indicator to Y or set the closing cost indicator to N");
// This message appears after the payment labels are written, for a no-cashout loan that requests
// more than the payoff: 125,000 against the default 120,000.
const FinalEvent kAbovePayoff = FinalEvent::warning(
    "A loan that is greater than the current mortgage payoff is considered a cashout loan. Either set the "
    "cashout indicator to Y or set the closing cost indicator to N");

// Documented figures for these inputs, with US settings. The rows for lar
// 136849, 127501 and 136001, the scientific and the negative mtr were worked
// out by hand from the rules (tcc = lar x pts% + cce, npi scales with the
// mortgage, mtr = tcc / (pitihe - npiti)) with a 50-digit decimal check.
const Costs kDefaultCosts = {"included in loan", "$4,300.00", "$127,500.00", "$136,000.00", "$1,304.00", "$124,300.00"};
// With the defaults, tcc is 120,000 x 1.5% + 2,500 = 4,300, and mtr is 4,300 / (1,304 - 1,051.97)
// = 17.06, written as 17.
const Payment kDefaultPayment = {"$826.97", "$225.00", "$1,051.97"};
const Cash kNoCashout = {"no cashout", "$0.00", "$0.00", "17"};

// Each row gives a name, the fields changed from their defaults, the writes expected in order, and
// the final event, or std::nullopt when the run completes. mtr rounds to the nearest whole number:
// 4,000 / (1,304 - 890.30) = 9.67 gives 10. A new rate of 1E-30 faults with division by zero after
// the cost writes but before any payment write.
const ScreenCase kComputed[] = {
    {"defaults", {}, all(kDefaultCosts, kDefaultPayment, kNoCashout), std::nullopt},
    {"both answers n",
     {{"coli", "n"}, {"ccind", "n"}},
     all({"due at closing", "$4,300.00", "$127,500.00", "$136,000.00", "$1,304.00", "$120,000.00"},
         {"$798.36", "$225.00", "$1,023.36"}, {"no cashout", "$0.00", "$0.00", "15"}),
     std::nullopt},
    {"smaller loan leaves money to pay off",
     {{"lar", "100000"}, {"ccind", "n"}},
     all({"due at closing", "$4,000.00", "$127,500.00", "$136,000.00", "$1,304.00", "$100,000.00"},
         {"$665.30", "$225.00", "$890.30"}, {"no cashout", "$0.00", "$20,000.00", "10"}),
     std::nullopt},
    {"old outlay below the new: N/A",
     {{"cpi", "500"}},
     all({"included in loan", "$4,300.00", "$127,500.00", "$136,000.00", "$860.00", "$124,300.00"}, kDefaultPayment,
         {"no cashout", "$0.00", "$0.00", "N/A"}),
     std::nullopt},
    {"savings of cents take the scientific form",
     {{"cpi", "692"}},  // 4300 / (1052 - 1051.971...) = 148283.57
     all({"included in loan", "$4,300.00", "$127,500.00", "$136,000.00", "$1,052.00", "$124,300.00"}, kDefaultPayment,
         {"no cashout", "$0.00", "$0.00", "1.48E5"}),
     std::nullopt},
    {"mortgage exactly 80.5 percent of the appraisal keeps the MIP",
     {{"ncoper", "85"}, {"cmb", "140000"}, {"lar", "136850"}, {"coli", "n"}, {"ccind", "n"}},
     all({"due at closing", "$4,552.75", "$127,500.00", "$144,500.00", "$1,304.00", "$136,850.00"},
         {"$910.47", "$250.00", "$1,160.47"}, {"no cashout", "$0.00", "$3,150.00", "32"}),
     std::nullopt},
    {"one dollar below 80.5 percent drops it",
     {{"ncoper", "85"}, {"cmb", "140000"}, {"lar", "136849"}, {"coli", "n"}, {"ccind", "n"}},
     all({"due at closing", "$4,552.74", "$127,500.00", "$144,500.00", "$1,304.00", "$136,849.00"},
         {"$910.46", "$225.00", "$1,135.46"}, {"no cashout", "$0.00", "$3,151.00", "27"}),
     std::nullopt},
    {"mortgage equal to the cashout limit pays out cash",
     {{"ccind", "n"}, {"lar", "127500"}},
     all({"due at closing", "$4,412.50", "$127,500.00", "$136,000.00", "$1,304.00", "$127,500.00"},
         {"$848.26", "$225.00", "$1,073.26"}, {"to homeowner", "$7,500.00", "$0.00", "19"}),
     std::nullopt},
    {"no points and no closing costs",
     {{"pts", "0"}, {"cce", "0"}},
     all({"included in loan", "$0.00", "$127,500.00", "$136,000.00", "$1,304.00", "$120,000.00"},
         {"$798.36", "$225.00", "$1,023.36"}, {"no cashout", "$0.00", "$0.00", "0"}),
     std::nullopt},
    {"unchecked amounts may be negative: negative costs, negative months",
     {{"pts", "-1"}, {"cce", "0"}, {"mhe", "-110"}},  // mtr = -1200 / (1084 - 1015.379...) = -17.49
     all({"included in loan", "($1,200.00)", "$127,500.00", "$136,000.00", "$1,084.00", "$118,800.00"},
         {"$790.38", "$225.00", "$1,015.38"}, {"no cashout", "$0.00", "$0.00", "-17"}),
     std::nullopt},

    {"every field its own value",  // figures from tests/screen_reference.py
     {{"cmb", "110000"}, {"crt", "9.25"}, {"term", "25"}, {"Eapp", "160000"}, {"coper", "85"}, {"ncoper", "90"},
      {"cpi", "900"}, {"cti", "210"}, {"cmip", "30"}, {"mhe", "95"}, {"lar", "130000"}, {"nrt", "6.5"},
      {"ntrm", "20"}, {"pts", "1.25"}, {"cce", "2100"}, {"ccind", "n"}},
     all({"due at closing", "$3,725.00", "$136,000.00", "$144,000.00", "$1,235.00", "$130,000.00"},
         {"$969.25", "$240.00", "$1,209.25"}, {"to homeowner", "$20,000.00", "$0.00", "145"}),
     std::nullopt},

    {"above the cashout limit",
     {{"lar", "130000"}},
     upToLimitChecks({"included in loan", "$4,450.00", "$127,500.00", "$136,000.00", "$1,304.00", "$134,450.00"}),
     kCashoutLimit},
    {"one dollar above the cashout limit",
     {{"ccind", "n"}, {"lar", "127501"}},
     upToLimitChecks({"due at closing", "$4,412.52", "$127,500.00", "$136,000.00", "$1,304.00", "$127,501.00"}),
     kCashoutLimit},
    {"above the no-cashout limit",
     {{"coli", "n"}, {"ccind", "n"}, {"lar", "136001"}},
     upToLimitChecks({"due at closing", "$4,540.02", "$127,500.00", "$136,000.00", "$1,304.00", "$136,001.00"}),
     kNoCashoutLimit},
    {"costs in a no-cashout loan", {{"coli", "n"}}, upToLimitChecks(kDefaultCosts), kCostsMakeCashout},
    {"no-cashout limit checked before the costs", {{"coli", "n"}, {"lar", "136001"}},
     upToLimitChecks({"included in loan", "$4,540.02", "$127,500.00", "$136,000.00", "$1,304.00", "$140,541.02"}),
     kNoCashoutLimit},
    {"costs checked before the payoff", {{"coli", "n"}, {"lar", "125000"}},
     upToLimitChecks({"included in loan", "$4,375.00", "$127,500.00", "$136,000.00", "$1,304.00", "$129,375.00"}),
     kCostsMakeCashout},
    {"no-cashout loan above the payoff",
     {{"coli", "n"}, {"ccind", "n"}, {"lar", "125000"}},
     upToPayoffCheck({"due at closing", "$4,375.00", "$127,500.00", "$136,000.00", "$1,304.00", "$125,000.00"},
                     {"$831.63", "$225.00", "$1,056.63"}),
     kAbovePayoff},
    {"rate so small that 1 + j is 1: fault after the costs and limits", {{"nrt", "1E-30"}},
     upToLimitChecks(kDefaultCosts), FinalEvent::arithmetic(FaultKind::DivisionByZero)},
};

// Every row of kComputed is checked against the screen. The rows that carry several faults at once
// pin down the order in which the checks run.
TEST(RefinanceCalculation, WritesAndMessages)
{
    expectCases(kScreen, kComputed);
}

// Rows where the payoff, the appraisal, the requested loan and the new
// mortgage all differ (and the costs differ from each), so that a rule
// reading one of them in place of another shows: cash and payoff from the
// requested loan, not the mortgage; the insured share from the mortgage over
// the appraisal, not the requested loan or the payoff; each limit against the
// mortgage, costs and all. Figures from tests/screen_reference.py, which
// computes them from the rules alone.
const ScreenCase kAmountsApart[] = {
    {"cash-out with the costs in the loan: the costs carry the mortgage over the insured share",
     {{"cmb", "150000"}, {"Eapp", "200000"}, {"coper", "90"}, {"ncoper", "95"}, {"cpi", "1300"}, {"cti", "300"},
      {"cmip", "80"}, {"mhe", "150"}, {"lar", "158000"}, {"nrt", "6"}, {"pts", "2"}, {"cce", "3000"}},
     all({"included in loan", "$6,160.00", "$180,000.00", "$190,000.00", "$1,830.00", "$164,160.00"},
         {"$984.22", "$380.00", "$1,364.22"}, {"to homeowner", "$8,000.00", "$0.00", "13"}),
     std::nullopt},
    {"cash-out with the costs in the loan: below the insured share of the appraisal, above that of the payoff",
     {{"cmb", "150000"}, {"Eapp", "300000"}, {"cpi", "1500"}, {"cti", "400"}, {"cmip", "90"}, {"mhe", "120"},
      {"lar", "200000"}, {"nrt", "5.5"}, {"ntrm", "25"}, {"pts", "2"}, {"cce", "3000"}},
     all({"included in loan", "$7,000.00", "$225,000.00", "$240,000.00", "$2,110.00", "$207,000.00"},
         {"$1,271.16", "$400.00", "$1,671.16"}, {"to homeowner", "$50,000.00", "$0.00", "16"}),
     std::nullopt},
    {"payoff above the appraisal: money still needed, insured by the appraisal",
     {{"cmb", "150000"}, {"Eapp", "120000"}, {"coper", "99"}, {"ncoper", "95"}, {"cpi", "1250"}, {"cti", "260"},
      {"cmip", "70"}, {"mhe", "60"}, {"lar", "100000"}, {"nrt", "6.25"}, {"ntrm", "20"}, {"pts", "1"},
      {"cce", "2000"}},
     all({"included in loan", "$3,000.00", "$118,800.00", "$114,000.00", "$1,640.00", "$103,000.00"},
         {"$752.86", "$330.00", "$1,082.86"}, {"no cashout", "$0.00", "$50,000.00", "5"}),
     std::nullopt},
    {"negative points: the requested loan over the insured share, the mortgage under it",
     {{"cmb", "100000"}, {"coper", "90"}, {"ncoper", "95"}, {"cpi", "1100"}, {"cti", "240"}, {"cmip", "60"},
      {"mhe", "40"}, {"lar", "140000"}, {"nrt", "5"}, {"pts", "-3"}, {"cce", "0"}},
     all({"included in loan", "($4,200.00)", "$153,000.00", "$161,500.00", "$1,440.00", "$135,800.00"},
         {"$729.00", "$240.00", "$969.00"}, {"to homeowner", "$40,000.00", "$0.00", "-9"}),
     std::nullopt},
    {"the costs alone carry the mortgage over the cashout limit",
     {{"lar", "125000"}},
     upToLimitChecks({"included in loan", "$4,375.00", "$127,500.00", "$136,000.00", "$1,304.00", "$129,375.00"}),
     kCashoutLimit},
    {"the costs alone carry the mortgage over the no-cashout limit",
     {{"coli", "n"}, {"lar", "133000"}},
     upToLimitChecks({"included in loan", "$4,495.00", "$127,500.00", "$136,000.00", "$1,304.00", "$137,495.00"}),
     kNoCashoutLimit},
};

// In the payoff-above-appraisal row, 100,000 requested against a 150,000 payoff leaves 50,000 to
// pay off. Meanwhile cola, 99% of 120,000 = 118,800, still exceeds the 103,000 mortgage, so no
// limit message appears.
TEST(RefinanceCalculation, RulesReadTheirOwnAmounts)
{
    expectCases(kScreen, kAmountsApart);
}

// Conversions, value checks and the two answers write nothing.
const ScreenCase kRefused[] = {
    {"decimal payoff", {{"cmb", "120000.5"}}, {}, kInput},
    {"decimal percentages are accepted", {{"coper", "7.5"}},
     upToLimitChecks({"included in loan", "$4,300.00", "$12,750.00", "$136,000.00", "$1,304.00", "$124,300.00"}),
     kCashoutLimit},
    {"conversion before the checks", {{"cmb", "0"}, {"cce", "x"}}, {}, kInput},
    {"longer than MaxLength", {{"lar", "000120000"}}, {}, kInput},
    {"empty closing costs", {{"cce", ""}}, {}, kInput},

    {"payoff 0", {{"cmb", "0"}}, {}, kPayoff},
    {"payoff negative, current rate 0", {{"cmb", "-5"}, {"crt", "0"}}, {}, kPayoff},
    {"current rate 0", {{"crt", "0"}}, {}, kCurrentRate},
    {"current term 0", {{"term", "0"}}, {}, kCurrentTerm},
    {"appraisal 0", {{"Eapp", "0"}}, {}, kAppraisal},
    {"appraisal negative", {{"Eapp", "-5"}}, {}, kAppraisal},
    {"cashout percentage 0", {{"coper", "0"}}, {}, kCashoutPercent},
    {"no-cashout percentage negative", {{"ncoper", "-80"}}, {}, kNoCashoutPercent},
    {"requested 0", {{"lar", "0"}}, {}, kRequested},
    {"requested negative", {{"lar", "-1"}}, {}, kRequested},
    {"new rate 0", {{"nrt", "0"}}, {}, kNewRate},
    {"new term 0", {{"ntrm", "0"}}, {}, kNewTerm},
    {"value checks before the answers", {{"ntrm", "-1"}, {"coli", "yes"}}, {}, kNewTerm},
    {"capital Y after a blank", {{"coli", " Y"}}, {}, kCashoutAnswer},
    {"cashout answer before the costs answer", {{"coli", "x"}, {"ccind", "x"}}, {}, kCashoutAnswer},
    {"costs answer with a blank", {{"ccind", "y "}}, {}, kCostsAnswer},
    {"costs answer spelt out", {{"ccind", "yes"}}, {}, kCostsAnswer},
};

// Refused inputs write no label. Conversion comes first, so cmb 0 with cce x gives kInput and not
// kPayoff. Then come the value checks, then the two answers. A decimal payoff, nine characters in
// lar or an empty cce fail conversion. A decimal coper converts and runs on to the cashout limit
// with cola 170,000 x 7.5% = 12,750.
TEST(RefinanceCalculation, RefusedInputs)
{
    expectCases(kScreen, kRefused);
}

// A decimal separator of two UTF-8 bytes: MaxLength counts it as the one
// character it is ("8\u066B7500" fills the six places of crt).
TEST(RefinanceCalculation, MaxLengthCountsCharactersNotBytes)
{
    // These settings put a one-character symbol after the number (positive format 3, negative 8).
    // Both separators are single characters of two UTF-8 bytes each, so a field's byte count and
    // character count differ.
    const RegionalSettings twoByte{"\u060B", 3, 8, "\u066C", "\u066B"};
    // The first row types crt as six characters in eight bytes and completes with the default
    // figures. The second row adds a seventh character and fails conversion.
    const ScreenCase rows[] = {
        {"the defaults, typed with the two-byte separator",
         {{"crt", "8\u066B7500"}, {"pts", "1\u066B5"}},
         all({"included in loan", "4\u066C300\u066B00 \u060B", "127\u066C500\u066B00 \u060B",
              "136\u066C000\u066B00 \u060B", "1\u066C304\u066B00 \u060B", "124\u066C300\u066B00 \u060B"},
             {"826\u066B97 \u060B", "225\u066B00 \u060B", "1\u066C051\u066B97 \u060B"},
             {"no cashout", "0\u066B00 \u060B", "0\u066B00 \u060B", "17"}),
         std::nullopt},
        {"seven characters do not fit", {{"crt", "8\u066B75000"}, {"pts", "1\u066B5"}}, {}, kInput},
    };
    // The third argument makes the screen format every amount with the two-byte settings. mtr
    // stays 17 because it has no separator.
    expectCases(kScreen, rows, twoByte);
}

TEST(RefinanceCalculation, HelpNoteAsTheScreenShowsIt)
{
    // EXPECT_STREQ compares byte for byte, so the doubled blanks and the escaped quotes must match
    // exactly.
    EXPECT_STREQ(kHelpNote,
                 "All fields except the Y/N questions must be numeric. The interest rates and points fields can "
                 "include a decimal if needed. The new mortgage amount will be greater than the requested loan "
                 "amount if points and closing costs are included.  Please adjust accordingly. If the requested "
                 "loan amount is less than the total mortgage payoff, the difference will appear in the \"Required "
                 "to payoff original\" field. Use the tab key or mouse pointer to navigate.");
}

}  // namespace
}  // namespace qm::refinance
