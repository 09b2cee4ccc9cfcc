// Opening the Schedule window on a 600-month loan: building the schedule,
// the window with its table and chart, showing it and painting it once.
// Runs on the offscreen platform unless another one is asked for.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "frame/startup.h"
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
