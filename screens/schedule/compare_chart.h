// The Compare window's chart as plain data, built without a window: every
// plan's balance over the years, or the interest paid so far, one line per
// plan in its own colour and dash so that the lines part without colour too.
#pragma once

#include <QColor>

#include "plan/compare.h"
#include "screens/schedule/chart_module.h"

namespace qm {

enum class CompareView { Balance, Interest };

// Each plan's line: distinct colours (told apart also by those who confuse
// red and green) and line styles, in column order.
struct PlanLineStyle {
    QColor colour;
    Qt::PenStyle style;
};
PlanLineStyle ComparedLineStyle(std::size_t column);

chart::Picture ComparePicture(const plan::Comparison& c, CompareView view, const QColor& background,
                              const QColor& text, const QColor& grid);

}  // namespace qm
