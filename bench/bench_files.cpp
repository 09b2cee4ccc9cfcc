// Keeping and comparing plans: opening a plan file of 1,000 events (read,
// checked, and run in both models, as the plan window does before it shows
// it) and comparing four 600-month plans in both models, as the Compare
// window does. Each should take well under a frame (16 ms).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "plan/compare.h"
#include "plan/plan_file.h"

namespace qm::plan {
namespace {

// Builds 1,000 extras that alternate Monthly and Once. Amounts run from 5.25 to 44.25, each extra
// spans seven periods starting at 1 to 590, the payment indexes step by 7 modulo 598, and the 100
// extras with k%10 == 1 recast.
Plan thousandEvents()
{
    Plan p;
    p.name = "A thousand events";
    p.loan = {{"650000"}, {"6.375"}, 600, 2026 * 12 + 1};
    for (Count k = 0; k < 1000; ++k) {
        Extra e;
        e.kind = k % 2 ? ExtraKind::Once : ExtraKind::Monthly;
        e.amount = {std::to_string(5 + k % 40) + ".25"};
        e.from = 1 + k % 590;
        e.to = e.from + 6;
        e.payment = 1 + (k * 7) % 598;
        e.recast = k % 10 == 1;
        p.extras.push_back(e);
    }
    return p;
}

void BM_OpenPlanFile1000Events(benchmark::State& state)
{
    // The process id in the file name keeps concurrent benchmark runs from sharing one file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("qm-bench-" + std::to_string(::getpid()) + ".qmplan")).string();
    // A true result from WritePlanFile is taken as a failure to write.
    if (WritePlanFile(path, thousandEvents())) {
        state.SkipWithError("could not write the plan file");
        return;
    }
    // Checked once outside the timed loop, so the loop can dereference read.plan without testing
    // it.
    if (const PlanFileRead first = ReadPlanFile(path); !first.plan || ComputePlan(*first.plan, Model::Exact).error) {
        state.SkipWithError("the plan file is refused");
        return;
    }
    // Each iteration times a full read plus both models' runs, as one plan-window open.
    for (auto _ : state) {
        const PlanFileRead read = ReadPlanFile(path);
        const PlanResult exact = ComputeRuns(*read.plan, Model::Exact);
        const PlanResult lender = ComputeRuns(*read.plan, Model::Lender);
        benchmark::DoNotOptimize(exact.with.totalInterest);
        benchmark::DoNotOptimize(lender.with.totalInterest);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_OpenPlanFile1000Events)->Unit(benchmark::kMillisecond);

void BM_CompareFourPlans600Months(benchmark::State& state)
{
    std::vector<Plan> plans;
    // Four plans that differ only in rate, each with the same loan, insurance and one Yearly extra
    // of 1000 in month 6, whose from field holds 2027 here.
    for (const char* rate : {"6.375", "5.875", "7.125", "6"}) {
        Plan p;
        p.loan = {{"650000"}, {rate}, 600, 2026 * 12 + 1};
        p.insurance = Insurance{{"700000"}, {"210"}};
        Extra e;
        e.kind = ExtraKind::Yearly;
        e.amount = {"1000"};
        e.month = 6;
        e.from = 2027;
        p.extras.push_back(e);
        plans.push_back(p);
    }
    // One name per plan, in the same order as plans.
    const std::vector<std::string> names = {"a", "b", "c", "d"};
    for (auto _ : state) {
        const Comparison exact = ComparePlans(plans, names, Model::Exact);
        const Comparison lender = ComparePlans(plans, names, Model::Lender);
        // DoNotOptimize keeps each comparison's result in use, so the compiler cannot drop the
        // work being timed.
        benchmark::DoNotOptimize(BestOf(exact, CompareRow::Interest));
        benchmark::DoNotOptimize(BestOf(lender, CompareRow::Interest));
    }
}
BENCHMARK(BM_CompareFourPlans600Months)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm::plan
