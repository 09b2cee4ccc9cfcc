// The chart module: draws a chart::Picture with the charting library. Built
// as a library of its own that exports only its three entry points.
#include "screens/schedule/chart_module.h"

#include <QCursor>
#include <QPainter>
#include <QPen>
#include <QToolTip>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

namespace {

QValueAxis* axisFor(const qm::chart::Axis& axis)
{
    auto* out = new QValueAxis;
    out->setTitleText(axis.title);
    out->setLabelFormat(QStringLiteral("%.0f"));
    return out;
}

// Ranges and ticks once the series are attached, which would otherwise reset them.
void setRange(QValueAxis* out, const qm::chart::Axis& axis)
{
    out->setRange(axis.low, axis.high);
    if (axis.tickInterval > 0) {
        out->setTickType(QValueAxis::TicksDynamic);
        out->setTickAnchor(axis.tickAnchor);
        out->setTickInterval(axis.tickInterval);
    }
    if (axis.nice)
        out->applyNiceNumbers();
}

}  // namespace

extern "C" {

Q_DECL_EXPORT QWidget* qm_chart_create_view(QWidget* parent)
{
    auto* view = new QChartView(parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

Q_DECL_EXPORT void qm_chart_draw_view(QWidget* view, const qm::chart::Picture* picture)
{
    auto* chartView = qobject_cast<QChartView*>(view);
    if (!chartView || !picture)
        return;
    auto* chart = new QChart;
    chart->setTitle(picture->title);
    // Years read 2019, not 2,019.
    chart->setLocalizeNumbers(false);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Each entry drawn as its line, dashes included, not only its colour.
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    QValueAxis* xAxis = axisFor(picture->x);
    QValueAxis* yAxis = axisFor(picture->y);
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);

    for (const qm::chart::Line& line : picture->lines) {
        auto* series = new QLineSeries;
        series->setName(line.name);
        QPen pen(line.colour);
        pen.setWidthF(line.width);
        pen.setStyle(line.style);
        series->setPen(pen);
        series->replace(line.points);
        chart->addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
        if (!line.tip)
            continue;
        QObject::connect(series, &QLineSeries::hovered, chartView,
                         [chartView, tip = line.tip](const QPointF& at, bool entered) {
                             if (entered)
                                 QToolTip::showText(QCursor::pos(), tip(at.x()), chartView);
                             else
                                 QToolTip::hideText();
                         });
    }
    setRange(xAxis, picture->x);
    setRange(yAxis, picture->y);

    QChart* old = chartView->chart();
    chartView->setChart(chart);
    // A chart view owns only the chart it was given; the default one it made itself.
    delete old;
}

Q_DECL_EXPORT void qm_chart_render_view(QWidget* view, QPainter* painter, const QRectF* target)
{
    if (auto* chartView = qobject_cast<QChartView*>(view); chartView && painter && target)
        chartView->render(painter, *target);
}

}  // extern "C"
