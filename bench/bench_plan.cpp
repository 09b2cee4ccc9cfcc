// The payoff-plan engine: a 600-month plan with 50 events (extras of every
// kind, recasts, rate changes, insurance), checked and run with and without
// its extras, in each model.
#include <benchmark/benchmark.h>

#include <string>

#include "plan/plan.h"

namespace qm::plan {
namespace {

// Builds the plan once per benchmark: 20 monthly, 10 yearly and 10 single extras plus one
// two-weekly extra (41) and 9 rate changes make 50 events.
Plan fiftyEvents()
{
    Plan p;
    p.loan = {{"650000"}, {"6.375"}, 600, 2026 * 12 + 1};
    // Each monthly extra spans 121 payments and starts 25 later than the last, so windows overlap:
    // k=1 runs from 26 to 146 at 11.25.
    for (Count k = 0; k < 20; ++k) {
        Extra e;
        e.kind = ExtraKind::Monthly;
        e.amount = {std::to_string(10 + k) + ".25"};
        e.from = 1 + 25 * k;
        e.to = e.from + 120;
        p.extras.push_back(e);
    }
    for (Count k = 0; k < 10; ++k) {
        Extra e;
        e.kind = ExtraKind::Yearly;
        e.amount = {"1500"};
        e.month = 1 + k;
        e.from = 2027 + k;
        e.to = 2060;
        p.extras.push_back(e);
    }
    // Single extras fall on payments 30, 70, …, 390; the five with even k also recast.
    for (Count k = 0; k < 10; ++k) {
        Extra e;
        e.kind = ExtraKind::Once;
        e.amount = {"5000"};
        e.payment = 30 + 40 * k;
        e.recast = k % 2 == 0;
        p.extras.push_back(e);
    }
    Extra twoWeeks;
    twoWeeks.kind = ExtraKind::TwoWeeks;
    p.extras.push_back(twoWeeks);
    // Changes at payments 61, 121, …, 541, alternating 7.125 (even k) and 5.875.
    for (Count k = 0; k < 9; ++k)
        p.rateChanges.push_back({61 + 60 * k, {k % 2 ? "5.875" : "7.125"}});
    p.insurance = Insurance{{"700000"}, {"210"}};
    return p;
}

void computePlan(benchmark::State& state, Model model)
{
    // Built outside the timed loop so only ComputePlan is measured.
    const Plan p = fiftyEvents();
    Count rows = 0;
    for (auto _ : state) {
        const PlanResult r = ComputePlan(p, model);
        rows += static_cast<Count>(r.with.rows.size() + r.without.rows.size());
        benchmark::DoNotOptimize(r.with.rows.data());
    }
    // kAvgIterations divides the total by the iteration count, giving rows per plan.
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}

void BM_Plan600Months50Events_Exact(benchmark::State& state) { computePlan(state, Model::Exact); }
BENCHMARK(BM_Plan600Months50Events_Exact)->Unit(benchmark::kMicrosecond);

void BM_Plan600Months50Events_Lender(benchmark::State& state) { computePlan(state, Model::Lender); }
BENCHMARK(BM_Plan600Months50Events_Lender)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qm::plan
