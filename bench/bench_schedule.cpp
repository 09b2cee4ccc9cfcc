// Building the schedule of the longest loans: the screen's calculation, both
// runs again month by month, and the lender's statement of both.
#include <benchmark/benchmark.h>

#include "screens/presumm/presumm.h"
#include "screens/pretarg/pretarg.h"
#include "screens/schedule/schedule.h"

namespace qm {
namespace {

void buildSchedule(benchmark::State& state, const ScreenDef& screen, FieldTexts texts)
{
    const RegionalSettings us = RegionalSettings::unitedStates();
    Count rows = 0;
    for (auto _ : state) {
        const schedule::Schedule s = schedule::BuildSchedule(screen, texts, us);
        rows += static_cast<Count>(s.exactWith.rows.size() + s.exactWithout.rows.size());
        benchmark::DoNotOptimize(s.lenderWith.rows.data());
    }
    state.counters["exact rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}

// 50 years: 600 months without prepayment, 599 with one dollar a month.
void BM_Schedule600Months_Summary(benchmark::State& state)
{
    FieldTexts texts = defaultTexts(presumm::kFields);
    texts[static_cast<std::size_t>(fieldIndex(presumm::kFields, "Trm"))] = "50";
    texts[static_cast<std::size_t>(fieldIndex(presumm::kFields, "PreAmt"))] = "1";
    texts[static_cast<std::size_t>(fieldIndex(presumm::kFields, "AnnRte"))] = "8.37512345678";
    buildSchedule(state, presumm::kScreen, texts);
}
BENCHMARK(BM_Schedule600Months_Summary)->Unit(benchmark::kMicrosecond);

// The target one month before the term's end: the search's runs come first.
void BM_Schedule600Months_Target(benchmark::State& state)
{
    FieldTexts texts = defaultTexts(pretarg::kFields);
    texts[static_cast<std::size_t>(fieldIndex(pretarg::kFields, "Trm"))] = "50";
    texts[static_cast<std::size_t>(fieldIndex(pretarg::kFields, "Targmm"))] = "4";
    texts[static_cast<std::size_t>(fieldIndex(pretarg::kFields, "Targccyy"))] = "2045";
    buildSchedule(state, pretarg::kScreen, texts);
}
BENCHMARK(BM_Schedule600Months_Target)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qm
