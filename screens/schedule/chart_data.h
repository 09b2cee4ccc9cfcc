// The Schedule window's chart as plain data, built without a window: the
// balance and the interest paid so far of both runs of a model, and what the
// chart reads out at a point. The chart module draws the picture.
#pragma once

#include <QString>

#include "core/regional.h"
#include "screens/schedule/chart_module.h"
#include "screens/schedule/schedule.h"

namespace qm {

// Where a month stands on the chart's x axis: a payment in month m of year y
// at y + (m - 1) / 12.
qreal ChartYears(Count monthIndex);
// The month whose payment stands nearest `x`.
Count ChartMonth(qreal x);

// The chart of `model`'s two runs (a run with a message has no lines), in
// the colours given for its background, texts and grid.
chart::Picture SchedulePicture(const schedule::Schedule& s, schedule::Model model, const QColor& background,
                               const QColor& text, const QColor& grid);

// What the chart shows in month `monthIndex`: the payment of each run that
// falls then, its balance and the interest paid so far; a run already paid
// off says so. Empty before the first payment.
QString ChartReadout(const schedule::Schedule& s, schedule::Model model, Count monthIndex,
                     const RegionalSettings& settings);

}  // namespace qm
