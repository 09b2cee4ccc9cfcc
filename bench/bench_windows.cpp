// Opening the Schedule window on a 600-month loan: building the schedule,
// the window with its table and chart, showing it and painting it once; and
// recomputing it on an edit of a plan with 50 events.
// Runs on the offscreen platform unless another one is asked for.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>

#include "frame/startup.h"
#include "plan/plan.h"
#include "screens/presumm/presumm.h"
#include "screens/schedule/ScheduleSource.h"

namespace qm {
namespace {

void BM_OpenScheduleWindow600Months(benchmark::State& state)
{
    const RegionalSettings& us = appRegionalSettings();
    FieldTexts texts = defaultTexts(presumm::kFields);
    texts[static_cast<std::size_t>(fieldIndex(presumm::kFields, "Trm"))] = "50";
    texts[static_cast<std::size_t>(fieldIndex(presumm::kFields, "PreAmt"))] = "1";
    for (auto _ : state) {
        TScheduleForm form(schedule::BuildSchedule(presumm::kScreen, texts, us), us);
        form.show();
        // The platform's expose: the layout, then the whole window painted once.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OpenScheduleWindow600Months)->Unit(benchmark::kMillisecond);

// An edit of the plan in an open window: a 600-month loan with 50 events of
// every kind, one event's amount changed; both models recomputed, the table,
// totals and chart redrawn, the window painted. Within one frame (~16 ms) it
// feels immediate.
void BM_ScheduleWindowRecomputeOnEdit(benchmark::State& state)
{
    const RegionalSettings& us = appRegionalSettings();
    FieldTexts texts = defaultTexts(presumm::kFields);
    texts[static_cast<std::size_t>(fieldIndex(presumm::kFields, "Trm"))] = "50";
    texts[static_cast<std::size_t>(fieldIndex(presumm::kFields, "PreAmt"))] = "1";
    TScheduleForm form(schedule::BuildSchedule(presumm::kScreen, texts, us), us);
    form.show();
    QApplication::processEvents();
    plan::Plan p = form.Plan->plan();
    p.extras.clear();
    for (Count k = 0; k < 20; ++k) {
        plan::Extra e;
        e.amount = {"10"};
        e.from = k * 25 + 1;
        e.to = k * 25 + 20;
        p.extras.push_back(e);
    }
    for (Count k = 0; k < 15; ++k) {
        plan::Extra e;
        e.kind = plan::ExtraKind::Yearly;
        e.amount = {"500"};
        e.month = k % 12 + 1;
        e.from = 1996 + k;
        e.to = 2030 + k;
        p.extras.push_back(e);
    }
    for (Count k = 0; k < 10; ++k) {
        plan::Extra e;
        e.kind = plan::ExtraKind::Once;
        e.amount = {"1000"};
        e.payment = 30 * k + 5;
        e.recast = k % 2 == 0;
        p.extras.push_back(e);
    }
    for (Count k = 0; k < 5; ++k)
        p.rateChanges.push_back({100 * k + 50, {k % 2 ? "7.25" : "9.125"}});
    form.Plan->setPlan(p);
    if (!form.PlanMessage->text().isEmpty()) {
        state.SkipWithError(form.PlanMessage->text().toUtf8().constData());
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        p.extras[7].amount = {flip ? "10" : "12.5"};
        flip = !flip;
        form.Plan->setPlan(p);
        form.repaint();
    }
    state.counters["rows"] = static_cast<double>(form.model()->rowCount());
}
BENCHMARK(BM_ScheduleWindowRecomputeOnEdit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qm::prepareApplication(app);
    qm::setAppRegionalSettings(qm::RegionalSettings::unitedStates());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
