// The Schedule window's chart as plain data, and the four entry points of
// the module that draws it (libquillmere-chart). The module is the only code
// that touches the charting library; the window loads it when the first
// Schedule window is built, so the program starts without that library and
// the OpenGL libraries it brings. Nothing here needs the library's headers.
#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QRectF;
class QWidget;

namespace qm::chart {

struct Line {
    QString name;  // in the legend and the tooltip
    QList<QPointF> points;
    QColor colour;
    Qt::PenStyle style = Qt::SolidLine;
    qreal width = 1;
    // Against the axis on the right (Picture::y2) instead of the left one.
    bool rightAxis = false;
};

struct Axis {
    QString title;
    qreal low = 0;
    qreal high = 1;
    // Ticks every `tickInterval` from `tickAnchor`; 0: as many as fit.
    qreal tickAnchor = 0;
    qreal tickInterval = 0;
    // Widened to round tick values.
    bool nice = false;
    // Decimals of the tick labels, written with `decimalPoint` (the
    // regional one): such an axis is labelled at five even steps.
    int decimals = 0;
    QString decimalPoint = QStringLiteral(".");
};

struct Picture {
    QString title;
    Axis x;  // at the bottom
    Axis y;  // on the left
    std::optional<Axis> y2;  // on the right, for lines that ask for it
    std::vector<Line> lines;  // drawn in this order, the last on top
    // The chart's own colours, from the window's palette so that a dark
    // theme gets a dark chart: its background, its texts, its grid.
    QColor background{Qt::white};
    QColor text{Qt::black};
    QColor grid{Qt::lightGray};
    // Told the x value under the pointer as it moves over the plot, and NaN
    // when it leaves; none if empty.
    std::function<void(qreal x)> pointed;
};

}  // namespace qm::chart

extern "C" {
// A view showing no chart yet, a child of `parent`.
QWidget* qm_chart_create_view(QWidget* parent);
// Draws `picture` in a view made by qm_chart_create_view, in place of what it
// showed.
void qm_chart_draw_view(QWidget* view, const qm::chart::Picture* picture);
// Paints the view's chart scaled into `target` (printing).
void qm_chart_render_view(QWidget* view, QPainter* painter, const QRectF* target);
// Marks `x` with a vertical line across the plot (the point read out); NaN
// removes the mark. Kept through redraws and resizes.
void qm_chart_mark_view(QWidget* view, qreal x);
}
