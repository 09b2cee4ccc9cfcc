// The Schedule window's printout: the loan, the figures and the totals, the
// chart, then the table as shown with its header on every page.
#pragma once

#include <QStringList>
#include <functional>

class QPainter;
class QPrinter;
class QRectF;

namespace qm {

class ScheduleTableModel;

struct SchedulePrintout {
    QStringList paragraphs;  // on the first page, under the title
    // Paints the chart into a rectangle of the first page; none without a chart.
    std::function<void(QPainter&, const QRectF&)> chart;
    const ScheduleTableModel* table = nullptr;
};

// The pages on `printer`; -1 when the printer could not be used.
int PrintSchedule(QPrinter& printer, const SchedulePrintout& printout);

}  // namespace qm
