// The chart module: draws a chart::Picture with the charting library. Built
// as a library of its own that exports only its four entry points.
#include "screens/schedule/chart_module.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsLineItem>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QValueAxis>
#include <cmath>
#include <limits>

namespace {

QValueAxis* axisFor(const qm::chart::Axis& axis, const qm::chart::Picture& picture)
{
    QValueAxis* out = nullptr;
    if (axis.decimals > 0) {
        auto* labelled = new QCategoryAxis;
        labelled->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        out = labelled;
    } else {
        out = new QValueAxis;
        out->setLabelFormat(QStringLiteral("%.0f"));
    }
    out->setTitleText(axis.title);
    out->setLabelsBrush(picture.text);
    out->setTitleBrush(picture.text);
    out->setGridLineColor(picture.grid);
    out->setLinePenColor(picture.grid);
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
    if (auto* labelled = qobject_cast<QCategoryAxis*>(out)) {
        for (const QString& label : labelled->categoriesLabels())
            labelled->remove(label);
        constexpr int kSteps = 4;
        for (int i = 0; i <= kSteps; ++i) {
            const qreal value = axis.low + (axis.high - axis.low) * i / kSteps;
            labelled->append(QString::number(value, 'f', axis.decimals).replace(QLatin1Char('.'), axis.decimalPoint),
                             value);
        }
    }
}

// What a view keeps between draws: the pointer's listener, the mark, and
// where the legend goes. It watches the view's viewport for the pointer and
// the view for its size.
class ViewState : public QObject {
public:
    explicit ViewState(QChartView* view) : QObject(view), view_(view), viewport_(view->viewport())
    {
        view->viewport()->setMouseTracking(true);
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
    }

    std::function<void(qreal)> pointed;
    qreal mark = std::numeric_limits<qreal>::quiet_NaN();

    void chartChanged()
    {
        line_ = nullptr;
        if (QChart* chart = view_->chart()) {
            connect(chart, &QChart::plotAreaChanged, this, [this] { placeMark(); });
            line_ = new QGraphicsLineItem(chart);
            line_->setZValue(100);
        }
        placeLegend();
        placeMark();
    }

    void placeMark()
    {
        QChart* chart = view_->chart();
        if (!line_ || !chart)
            return;
        const auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
        if (std::isnan(mark) || !x || mark < x->min() || mark > x->max()) {
            line_->hide();
            return;
        }
        const QRectF plot = chart->plotArea();
        const qreal at = chart->mapToPosition(QPointF(mark, 0)).x();
        QPen pen(chart->axes(Qt::Horizontal).value(0)->labelsBrush().color());
        pen.setWidthF(1.5);
        pen.setStyle(Qt::DashLine);
        line_->setPen(pen);
        line_->setLine(at, plot.top(), at, plot.bottom());
        line_->show();
    }

    // One row under the plot when every entry fits in it, else a column to
    // its right: never an entry cut short, whatever the width and the font.
    void placeLegend()
    {
        QChart* chart = view_->chart();
        if (!chart)
            return;
        QLegend* legend = chart->legend();
        const QFontMetrics fm(legend->font());
        // Each entry: its line sample, a gap, its name, the gap to the next.
        const int sample = fm.height() * 2, gap = fm.height();
        int row = 0, widest = 0;
        for (QAbstractSeries* s : chart->series()) {
            const int entry = sample + gap + fm.horizontalAdvance(s->name());
            row += entry + gap;
            widest = std::max(widest, entry);
        }
        const QMargins margins = chart->margins();
        const int room = view_->width() - margins.left() - margins.right() - 2 * gap;
        legend->setAlignment(row <= room ? Qt::AlignBottom : Qt::AlignRight);
        // Room for the column beside a plot that still reads: the charting
        // library gives a legend at the side little more than a quarter of the chart's width.
        view_->setMinimumWidth(
            std::max(view_->minimumWidth(), 3 * (widest + 2 * gap) + margins.left() + margins.right()));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == view_ && event->type() == QEvent::Resize) {
            placeLegend();
        } else if (watched == viewport_) {
            if (event->type() == QEvent::MouseMove && pointed)
                pointAt(static_cast<QMouseEvent*>(event)->position());
            else if (event->type() == QEvent::Leave && pointed)
                pointed(std::numeric_limits<qreal>::quiet_NaN());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void pointAt(const QPointF& position)
    {
        QChart* chart = view_->chart();
        if (!chart || chart->series().isEmpty())
            return;
        const QPointF inChart = chart->mapFromScene(view_->mapToScene(position.toPoint()));
        if (!chart->plotArea().contains(inChart)) {
            pointed(std::numeric_limits<qreal>::quiet_NaN());
            return;
        }
        pointed(chart->mapToValue(inChart, chart->series().front()).x());
    }

    QChartView* view_;
    // Kept, not asked of the view: the viewport's last events (its destruction)
    // come while the view is already no more than a QWidget.
    QWidget* viewport_;
    QGraphicsLineItem* line_ = nullptr;
};

// The class has no meta-object of its own, so it is found by its C++ type.
ViewState* stateOf(QChartView* view)
{
    for (QObject* child : view->children())
        if (auto* state = dynamic_cast<ViewState*>(child))
            return state;
    return nullptr;
}

// Redraws the chart a view shows when `picture` has the same lines, axes and
// colours: only points, ranges and the title change, as on an edit of the
// plan. Building a chart anew costs more than a frame's time.
bool redrawInPlace(QChartView* view, const qm::chart::Picture& picture)
{
    QChart* chart = view->chart();
    if (!chart || chart->backgroundBrush().color() != picture.background ||
        chart->titleBrush().color() != picture.text)
        return false;
    const QList<QAbstractSeries*> series = chart->series();
    const QList<QAbstractAxis*> vertical = chart->axes(Qt::Vertical);
    const QList<QAbstractAxis*> horizontal = chart->axes(Qt::Horizontal);
    if (series.size() != static_cast<qsizetype>(picture.lines.size()) || horizontal.size() != 1 ||
        vertical.size() != (picture.y2 ? 2 : 1))
        return false;
    for (qsizetype k = 0; k < series.size(); ++k) {
        const qm::chart::Line& line = picture.lines[static_cast<std::size_t>(k)];
        auto* s = qobject_cast<QLineSeries*>(series[k]);
        if (!s || s->name() != line.name || s->pen().color() != line.colour)
            return false;
    }
    for (qsizetype k = 0; k < series.size(); ++k)
        static_cast<QLineSeries*>(series[k])->replace(picture.lines[static_cast<std::size_t>(k)].points);
    chart->setTitle(picture.title);
    auto* x = qobject_cast<QValueAxis*>(horizontal.front());
    QValueAxis* left = nullptr;
    QValueAxis* right = nullptr;
    for (QAbstractAxis* a : vertical)
        (a->alignment() == Qt::AlignRight ? right : left) = qobject_cast<QValueAxis*>(a);
    if (!x || !left || (picture.y2 && !right))
        return false;
    setRange(x, picture.x);
    setRange(left, picture.y);
    if (right)
        setRange(right, *picture.y2);
    return true;
}

}  // namespace

extern "C" {

Q_DECL_EXPORT QWidget* qm_chart_create_view(QWidget* parent)
{
    auto* view = new QChartView(parent);
    view->setRenderHint(QPainter::Antialiasing);
    new ViewState(view);
    return view;
}

Q_DECL_EXPORT void qm_chart_draw_view(QWidget* view, const qm::chart::Picture* picture)
{
    auto* chartView = qobject_cast<QChartView*>(view);
    ViewState* state = chartView ? stateOf(chartView) : nullptr;
    if (!state || !picture)
        return;
    if (redrawInPlace(chartView, *picture)) {
        state->pointed = picture->pointed;
        state->placeMark();
        return;
    }
    auto* chart = new QChart;
    chart->setTitle(picture->title);
    chart->setTitleBrush(picture->text);
    chart->setBackgroundBrush(picture->background);
    chart->setBackgroundRoundness(0);
    chart->legend()->setLabelColor(picture->text);
    chartView->setBackgroundBrush(picture->background);
    // Years read 2019, not 2,019.
    chart->setLocalizeNumbers(false);
    // Each entry drawn as its line, dashes included, not only its colour.
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    QValueAxis* xAxis = axisFor(picture->x, *picture);
    QValueAxis* yAxis = axisFor(picture->y, *picture);
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    QValueAxis* rightAxis = nullptr;
    if (picture->y2) {
        rightAxis = axisFor(*picture->y2, *picture);
        rightAxis->setGridLineVisible(false);
        chart->addAxis(rightAxis, Qt::AlignRight);
    }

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
        series->attachAxis(line.rightAxis && rightAxis ? rightAxis : yAxis);
    }
    setRange(xAxis, picture->x);
    setRange(yAxis, picture->y);
    if (rightAxis)
        setRange(rightAxis, *picture->y2);

    QChart* old = chartView->chart();
    chartView->setChart(chart);
    // A chart view owns only the chart it was given; the default one it made itself.
    delete old;
    state->pointed = picture->pointed;
    state->chartChanged();
}

Q_DECL_EXPORT void qm_chart_render_view(QWidget* view, QPainter* painter, const QRectF* target)
{
    auto* chartView = qobject_cast<QChartView*>(view);
    if (!chartView || !painter || !target || target->isEmpty())
        return;
    // Laid out in the page's proportions, not the window's: the wide, low
    // chart of a small screen would print as little more than its legend.
    const QSize shown = chartView->size();
    chartView->resize(shown.width(), qRound(shown.width() * target->height() / target->width()));
    chartView->render(painter, *target);
    chartView->resize(shown);
}

Q_DECL_EXPORT void qm_chart_mark_view(QWidget* view, qreal x)
{
    auto* chartView = qobject_cast<QChartView*>(view);
    if (ViewState* state = chartView ? stateOf(chartView) : nullptr) {
        state->mark = x;
        state->placeMark();
    }
}

}  // extern "C"
