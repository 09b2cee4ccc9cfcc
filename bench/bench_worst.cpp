// The slowest inputs found for the screens (by fuzzing with a slowness
// signal and by reasoning about their loops), each through the whole screen
// calculation as Calculate runs it. Every one should stay under 1 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "core/calculation.h"
#include "screens/registry.h"

namespace qm {
namespace {

using Overrides = std::vector<std::pair<const char*, const char*>>;

struct WorstCase {
    const char* name;    // the benchmark's name
    const char* screen;  // the screen's id
    Overrides texts;     // the fields that differ from the defaults
    const char* expected;  // its message, or its last write: the path it must take
};

const WorstCase kWorstCases[] = {
    // The largest amount the fields admit at the smallest rate over the
    // longest term (bench_qualify.cpp runs it without costs in the loan):
    // with the costs in the loan and no points,
    {"BM_QualifyWorstCase/LargestCostsIncluded",
     "qualify",
     {{"MG", "9999999"}, {"MID", "0"}, {"MDR", "99"}, {"TDR", "99"}, {"Rate", "0.01"}, {"termyy", "50"},
      {"Pts", "0"}, {"CCE", "99999"}, {"CCI", "y"}},
     "due at closing"},
    // With points in the loan the bases can round from step to step: while
    // the mortgage lies a binade above the base (the more points, the longer)
    // they drift by a unit of their last place in a repeating pattern.
    {"BM_QualifyWorstCase/LargestPointsIncluded",
     "qualify",
     {{"MG", "9999999"}, {"MID", "0"}, {"MDR", "99"}, {"TDR", "99"}, {"Rate", "0.01"}, {"termyy", "50"},
      {"CCI", "y"}},
     "due at closing"},
    {"BM_QualifyWorstCase/LargestTopPointsIncluded",
     "qualify",
     {{"MG", "9999999"}, {"MID", "0"}, {"MDR", "99"}, {"TDR", "99"}, {"Rate", "0.01"}, {"termyy", "50"},
      {"Pts", "20"}, {"CCE", "99999"}, {"CCI", "y"}},
     "due at closing"},
    // Points of three decimals: the bases keep an odd last digit for hundreds
    // of thousands of trials, where a tie of mortgage less costs would round
    // them away; a jump runs up to the first trial that could tie.
    {"BM_QualifyWorstCase/LargestOddPointsIncluded",
     "qualify",
     {{"MG", "9999999"}, {"MID", "0"}, {"MDR", "99"}, {"TDR", "99"}, {"Rate", "0.01"}, {"termyy", "50"},
      {"Pts", ".858"}, {"CCI", "y"}},
     "due at closing"},
    // Points of two decimals: where the mortgage lies a binade above the base
    // (the points' share of each binade crossed) the drift patterns hold for
    // a few periods only, and the bases are stepped alone, in integers.
    {"BM_QualifyWorstCase/LargestTwoDecimalPointsIncluded",
     "qualify",
     {{"MG", "9999999"}, {"MID", "0"}, {"MDR", "99"}, {"TDR", "99"}, {"Rate", "0.01"}, {"termyy", "50"},
      {"Pts", "4.98"}, {"CCI", "y"}},
     "due at closing"},
    // The drifts there never settle into a pattern: some 123,000 bases are
    // stepped in integers.
    {"BM_QualifyWorstCase/LargestUnsettledPointsIncluded",
     "qualify",
     {{"MG", "9999999"}, {"MID", "0"}, {"MDR", "99"}, {"TDR", "99"}, {"Rate", "0.01"}, {"termyy", "50"},
      {"Pts", "6.13"}, {"CCI", "y"}},
     "due at closing"},
    // Patterns that hold for a few thousand trials and break for a few
    // dozen, again and again: found from where they settle at first, then
    // (each too short to pay for the attempts) some 150,000 bases stepped in
    // integers.
    {"BM_QualifyWorstCase/LargestBrokenPatternPointsIncluded",
     "qualify",
     {{"MG", "9999999"}, {"MID", "0"}, {"MDR", "99"}, {"TDR", "99"}, {"Rate", "0.01"}, {"termyy", "50"},
      {"Pts", "8.57"}, {"CCI", "y"}},
     "due at closing"},
    // The slowest found among random inputs: 98 percent down makes the
    // taxes and insurance most of the cost, so the search crosses seven
    // binades of loans (2.5 million trials), in each a stretch with the
    // mortgage a binade above the base; some 184,000 bases are stepped in
    // integers and 14,000 in floating point where the binades change.
    {"BM_QualifyWorstCase/SlowestRandomPointsIncluded",
     "qualify",
     {{"MG", "9171734"}, {"MID", "0"}, {"MDR", "99"}, {"TDR", "99"}, {"Mills", "361"}, {"AF", "78"},
      {"Rate", "0.2589"}, {"Pts", "6.02"}, {"termyy", "50"}, {"CCE", "93707"}, {"CCI", "y"}, {"DP", "98"}},
     "due at closing"},
    // Larger points at a smaller income: fewer bases stepped in integers
    // (33,000), more across the changes of binade (15,000).
    {"BM_QualifyWorstCase/SlowestRandomTopPointsIncluded",
     "qualify",
     {{"MG", "3856242"}, {"MID", "0"}, {"MDR", "99"}, {"TDR", "99"}, {"Mills", "957"}, {"AF", "74"},
      {"Rate", "0.3758"}, {"Pts", "12.6"}, {"termyy", "50"}, {"CCE", "90589"}, {"CCI", "y"}, {"DP", "98"}},
     "due at closing"},
    // The affordability search's trial bound (4,000,000 trials): the monthly
    // cost rises by a sliver per step (points -100 with costs included).
    {"BM_QualifyWorstCase/TrialCap",
     "qualify",
     {{"MG", "9999999"}, {"MID", "0"}, {"MDR", "99"}, {"TDR", "99"}, {"AT", "3000"}, {"Mills", "0"}, {"AF", "0"},
      {"Rate", "50"}, {"Pts", "-100"}, {"CCI", "y"}, {"DP", "20"}},
     "No mortgage amount fits: the monthly cost does not rise enough with the loan amount. Check millage, "
     "assessment and points"},
    // Two prepayments that save 48 times their amount (the top rate over the
    // longest term): the rate of return search climbs its coarse grid to
    // 55,050 percent, some 55,000 evaluations.
    {"BM_PrepaySummaryWorstCase/TwoPrepaymentsTopRate",
     "prepay-summary",
     {{"AnnRte", "50"}, {"Trm", "50"}, {"PreAmt", "50000"}, {"PreNbr", "1"}},
     "55050.000"},
    {"BM_PrepayTargetWorstCase/TwoPrepaymentsTopRate",
     "prepay-target",
     {{"LnBal", "2"}, {"AnnRte", "50"}, {"Trm", "50"}},
     "55050.000"},
    // The longest run the Prepayment Summary screen admits, prepaying a cent.
    {"BM_PrepaySummaryWorstCase/LargestLoanLongest",
     "prepay-summary",
     {{"LnBal", "99999999"}, {"AnnRte", "0.0001"}, {"Trm", "50"}, {"PreAmt", "0.01"}, {"PreNbr", "1"}},
     "Return would be negative"},
    // The two screens without a loop, at their largest inputs.
    {"BM_RefinanceWorstCase/Largest",
     "refinance",
     {{"cmb", "99999999"}, {"crt", "99.999"}, {"term", "99"}, {"Eapp", "99999999"}, {"coper", "999"},
      {"ncoper", "999"}, {"cpi", "999999"}, {"cti", "999999"}, {"cmip", "999999"}, {"mhe", "999999"},
      {"lar", "99999999"}, {"nrt", "0.0001"}, {"ntrm", "99"}, {"pts", "99999999"}, {"cce", "99999999"}},
     "New mortgage amount (which may include closing costs) is greater than what is allowed for a cashout loan. Raise the cashout loan percentage or lower the requested loan amount"},
    {"BM_SellingWorstCase/Largest",
     "selling",
     {{"esp", "999999999"}, {"rec", "0"}, {"fsbo", "99999999"}, {"lf", "99999999"}, {"rqfs", "99999999"},
      {"cmb", "999999999"}, {"omhe", "999999999"}},
     "($1,299,999,996.00)"},
    // A balance that falls by a sliver each month: the run with prepayment
    // stops at its 100,000-month bound.
    {"BM_PrepaySummaryWorstCase/MonthBound",
     "prepay-summary",
     {{"AnnRte", "1e-10"}, {"Trm", "50"}, {"PreAmt", "-166.6666"}, {"PreNbr", "1"}},
     "Prepayment amount is too negative: the loan would never be paid off"},
};

void runWorstCase(benchmark::State& state, const WorstCase& c)
{
    const ScreenDef* screen = findScreen(c.screen);
    if (!screen) {
        state.SkipWithError("screen not built");
        return;
    }
    FieldTexts texts = defaultTexts(screen->fields);
    for (const auto& [name, text] : c.texts)
        texts[static_cast<std::size_t>(fieldIndex(screen->fields, name))] = text;
    const RegionalSettings us = RegionalSettings::unitedStates();
    std::string last;
    for (auto _ : state) {
        Outcome out = screen->calculate(texts, us);
        benchmark::DoNotOptimize(out);
        last = out.message ? out.message->text : out.writes.empty() ? "" : out.writes.back().text;
    }
    if (last != c.expected)
        state.SkipWithError(("took another path: " + last).c_str());
}

const bool kRegistered = [] {
    for (const WorstCase& c : kWorstCases)
        benchmark::RegisterBenchmark(c.name, [&c](benchmark::State& s) { runWorstCase(s, c); })
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
}  // namespace qm
