// Loading the chart module (chart_module.h) when the first Schedule window
// is built, so that the program starts without the charting library.
#pragma once

#include <QString>

#include "screens/schedule/chart_module.h"

namespace qm {

// The chart module's entry points, or why it could not be loaded.
struct ChartModule {
    decltype(&qm_chart_create_view) createView = nullptr;
    decltype(&qm_chart_draw_view) drawView = nullptr;
    decltype(&qm_chart_render_view) renderView = nullptr;
    decltype(&qm_chart_mark_view) markView = nullptr;
    QString error;
};

// The chart module's file, which the first Schedule window loads: by default
// beside the program as installed. Tests point it elsewhere (a file that does
// not exist, say) before building a window; a window built later loads the
// file named then.
QString chartModuleFile();
void setChartModuleFile(const QString& path);

// The module in chartModuleFile(), loaded on the first call for that file.
// Each file is tried once, and a module is never unloaded: charts drawn by it
// may live until the program ends.
const ChartModule& loadChartModule();

}  // namespace qm
