// The Schedule window's chart as plain data, built without a window: the
// balance and the interest paid so far of both runs of a model, and what the
// chart reads out at a point. The chart module draws the picture.
#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "core/regional.h"
#include "screens/schedule/chart_module.h"
#include "screens/schedule/schedule.h"

namespace qm {

// Where a month stands on the chart's x axis: a payment in month m of year y
// at y + (m - 1) / 12.
qreal ChartYears(Count monthIndex);
// The month whose payment stands nearest `x`.
Count ChartMonth(qreal x);

// What a plan adds to the chart: the rate of the run with extras, step by
// step, and mortgage insurance's two dates, so that one sees extra payments
// move the date one may ask to cancel and not the date it ends by itself.
struct PlanMarks {
    std::vector<std::pair<Count, qreal>> rateSteps;  // from payment (month index) on, the rate in percent
    Count insuranceEnds = 0;     // month index of the last payment with a premium; 0: none
    Count insuranceRequest = 0;  // month index after which one may ask to cancel, with extras; 0: none
};

// The chart of `model`'s two runs (a run with a message has no lines), in
// the colours given for its background, texts and grid, with `marks` when given;
// the rate's axis is labelled with the regional `decimalPoint`.
chart::Picture SchedulePicture(const schedule::Schedule& s, schedule::Model model, const QColor& background,
                               const QColor& text, const QColor& grid, const PlanMarks* marks = nullptr,
                               const QString& decimalPoint = QStringLiteral("."));

// The picture greyed, for figures of a plan before an edit that does not
// compute: its texts in `mutedText`, each line with a quarter of its colour,
// halfway to the background (the dash of each still tells them apart).
void GreyPicture(chart::Picture& picture, const QColor& mutedText);

// What the chart shows in month `monthIndex`: the payment of each run that
// falls then, its balance and the interest paid so far; a run already paid
// off says so. Empty before the first payment.
QString ChartReadout(const schedule::Schedule& s, schedule::Model model, Count monthIndex,
                     const RegionalSettings& settings);

}  // namespace qm
