/*
 * Builds the schedule chart as plain data. SchedulePicture turns one model's two runs into up to
 * four lines, balance and cumulative interest with and without prepayment, each thinned to about
 * kMostPoints points. Plan marks then add vertical date lines and a stepped rate line on a
 * right-hand axis. The axes are set last, from the extents gathered while lines were added.
 * ChartYears and ChartMonth map between months and x positions, ChartReadout describes one month
 * in words, and GreyPicture mutes a built picture.
 */
#include "screens/schedule/chart_data.h"

#include <QColor>
#include <algorithm>
#include <cmath>

#include "core/format.h"
#include "frame/look.h"

namespace qm {

using schedule::Model;
using schedule::ScheduleRun;
using schedule::Which;

namespace {

// Colours a colour-blind reader can tell apart (Okabe and Ito), each series
// also with its own line style; all of them at least 3:1 against white and
// against a dark grey background.
const QColor kWithColour{0x00, 0x72, 0xB2};       // blue
const QColor kWithoutColour{0xE6, 0x9F, 0x00};    // orange
const QColor kWithInterest{0x00, 0x9E, 0x73};     // bluish green
const QColor kWithoutInterest{0xD5, 0x5E, 0x00};  // vermillion
const QColor kRateColour{0xCC, 0x79, 0xA7};        // reddish purple
const QColor kInsuranceEnds{0x56, 0xB4, 0xE9};     // sky blue
const QColor kInsuranceRequest{0x88, 0x88, 0x88};  // grey

QString qs(const std::string& text) { return QString::fromStdString(text); }

// A point every few months is as smooth at any size the chart is drawn, and
// keeps opening and resizing the window quick.
constexpr std::size_t kMostPoints = 180;

}  // namespace

qreal ChartYears(Count monthIndex)
{
    // Each month adds a twelfth of a year to the year: month 3 of 2020 stands at 2020 + 2/12.
    return schedule::YearOf(monthIndex) + (schedule::MonthOf(monthIndex) - 1) / 12.0;
}

Count ChartMonth(qreal x)
{
    // Rounds x to the nearest twelfth, then adds one: x = 2020.2 gives 24242.4, which rounds to
    // 24242 and returns 24243.
    const auto months = static_cast<Count>(std::lround(x * 12));
    return months + 1;
}

chart::Picture SchedulePicture(const schedule::Schedule& s, Model model, const QColor& background,
                               const QColor& text, const QColor& grid, const PlanMarks* marks, const QString& decimalPoint)
{
    chart::Picture picture;
    picture.title = model == Model::Exact ? qtx("Balance and interest paid, with and without prepayment")
                                          : qtx("Balance and interest paid (lender's figures)");
    picture.x.title = qtx("Year");
    // In thousands: the labels stay short and need no grouping.
    picture.y.title = qtx("Thousands");
    picture.background = background;
    picture.text = text;
    picture.grid = grid;

    // These extents are shared by every line. first starts high so that the first point added
    // lowers it.
    qreal top = 0, first = 1e9, last = 0;
    auto addLine = [&](const ScheduleRun& run, bool interest, const QColor& colour, Qt::PenStyle style,
                       const QString& name) {
        if (run.message || run.rows.empty())
            return;
        chart::Line line;
        line.name = name;
        line.colour = colour;
        line.width = 2.2;
        line.style = style;
        QList<QPointF>& points = line.points;
        points.reserve(static_cast<qsizetype>(std::min(run.rows.size(), kMostPoints)) + 2);
        Real cumulative = 0;
        if (!interest) {
            // The balance before payment 1.
            const schedule::Row& r = run.rows.front();
            points << QPointF(ChartYears(r.monthIndex),
                              static_cast<qreal>(run.dollars(r.balance + r.principal + r.prepayment)) / 1000);
        }
        // The step is the row count divided by kMostPoints, rounded up: 360 rows give step 2, and
        // 361 give 3. The last row is always kept so that every line reaches the payoff.
        const std::size_t step = std::max<std::size_t>(1, (run.rows.size() + kMostPoints - 1) / kMostPoints);
        for (std::size_t k = 0; k < run.rows.size(); ++k) {
            const schedule::Row& r = run.rows[k];
            cumulative += r.interest;
            if (k % step != 0 && k + 1 != run.rows.size())
                continue;
            const qreal y = static_cast<qreal>(run.dollars(interest ? cumulative : r.balance)) / 1000;
            // A balance point sits a twelfth later than its payment month because it is the
            // balance after that payment. That follows on from the opening point at the first
            // payment month.
            points << QPointF(ChartYears(r.monthIndex) + (interest ? 0 : 1.0 / 12), y);
            top = std::max(top, y);
        }
        first = std::min(first, points.front().x());
        last = std::max(last, points.back().x());
        picture.lines.push_back(std::move(line));
    };
    const ScheduleRun& with = s.run(model, Which::WithPrepayment);
    const ScheduleRun& without = s.run(model, Which::WithoutPrepayment);
    addLine(without, false, kWithoutColour, Qt::DotLine, qtx("Balance, without"));
    addLine(with, false, kWithColour, Qt::SolidLine, qtx("Balance, with"));
    addLine(without, true, kWithoutInterest, Qt::DashLine, qtx("Interest, without"));
    addLine(with, true, kWithInterest, Qt::DashDotLine, qtx("Interest, with"));
    if (picture.lines.empty())
        return picture;
    if (marks) {
        // Each date as a line across the plot, after that month's payment.
        auto date = [&](Count monthIndex, const QString& name, const QColor& colour, Qt::PenStyle style) {
            // Month index 0 means the date does not apply.
            if (monthIndex == 0)
                return;
            chart::Line line;
            line.name = name;
            line.colour = colour;
            line.style = style;
            line.width = 1.6;
            const qreal x = ChartYears(monthIndex) + 1.0 / 12;
            // The line reaches 5% above the highest value, matching the y axis's top below.
            line.points = {QPointF(x, 0), QPointF(x, top * 1.05)};
            picture.lines.push_back(std::move(line));
        };
        date(marks->insuranceEnds, qtx("Insurance ends (78%)"), kInsuranceEnds, Qt::DashLine);
        date(marks->insuranceRequest, qtx("May ask to cancel (80%)"), kInsuranceRequest, Qt::DotLine);
        if (!marks->rateSteps.empty()) {
            chart::Line line;
            line.name = qtx("Rate, with (%)");
            line.colour = kRateColour;
            line.width = 1.8;
            line.rightAxis = true;
            qreal low = marks->rateSteps.front().second, high = low;
            for (const auto& [month, rate] : marks->rateSteps) {
                const qreal x = ChartYears(month);
                // Before each new rate, a point at the new x with the old rate draws the step as
                // horizontal, then vertical.
                if (!line.points.isEmpty())
                    line.points << QPointF(x, line.points.back().y());
                line.points << QPointF(x, rate);
                low = std::min(low, rate);
                high = std::max(high, rate);
            }
            // The last rate runs on to the last x of the runs' lines.
            line.points << QPointF(last, line.points.back().y());
            picture.lines.push_back(std::move(line));
            chart::Axis rate;
            rate.title = qtx("Rate (%)");
            rate.decimals = 2;
            rate.decimalPoint = decimalPoint;
            // The axis runs one below the floored lowest rate, but not below 0, to one above the
            // ceiling of the highest: rates 5.25 to 6.75 give an axis from 4 to 8.
            rate.low = std::floor(low) > 0 ? std::floor(low) - 1 : 0;
            rate.high = std::ceil(high) + 1;
            picture.y2 = rate;
        }
    }
    const qreal span = std::ceil(last) - std::floor(first);
    picture.x.low = std::floor(first);
    picture.x.high = std::ceil(last);
    picture.x.tickAnchor = std::floor(first);
    // A span over 30 years gets ticks every 10 years, over 12 every 5, over 5 every 2, and
    // otherwise every year. For example, 2020 to 2050.4 spans 31 years and gets ticks every 10.
    picture.x.tickInterval = span > 30 ? 10 : span > 12 ? 5 : span > 5 ? 2 : 1;
    picture.y.low = 0;
    // When every value is 0, the top falls back to 1 so the axis still has a range.
    picture.y.high = top > 0 ? top * 1.05 : 1;
    picture.y.nice = true;
    return picture;
}

void GreyPicture(chart::Picture& picture, const QColor& mutedText)
{
    picture.text = mutedText;
    const QColor back = picture.background.toRgb();
    for (chart::Line& line : picture.lines) {
        const QColor c = line.colour.toHsl();
        // Each line keeps its hue and lightness but only a quarter of its saturation. Each channel
        // is then averaged with the background.
        const QColor grey = QColor::fromHsl(c.hslHue(), c.hslSaturation() / 4, c.lightness()).toRgb();
        auto half = [](int a, int b) { return (a + b) / 2; };
        line.colour = QColor(half(grey.red(), back.red()), half(grey.green(), back.green()),
                             half(grey.blue(), back.blue()));
    }
}

QString ChartReadout(const schedule::Schedule& s, Model model, Count monthIndex, const RegionalSettings& settings)
{
    QStringList parts;
    QString when;
    for (const Which which : {Which::WithPrepayment, Which::WithoutPrepayment}) {
        const ScheduleRun& run = s.run(model, which);
        const QString name =
            which == Which::WithPrepayment ? qtx("With prepayment") : qtx("Without");
        if (run.message || run.rows.empty())
            continue;
        // The first run with a first payment after the month empties the whole readout, even if
        // the other run already added text.
        const Count offset = monthIndex - run.rows.front().monthIndex;
        if (offset < 0)
            return {};
        // Past the last row, the run reports its payoff month instead of figures.
        if (offset >= static_cast<Count>(run.rows.size())) {
            parts << qtx("%1: paid off in %2").arg(name, qs(schedule::MonthYearText(run.endIndex)));
            continue;
        }
        // Months follow one another, one payment each.
        const std::size_t k = static_cast<std::size_t>(offset);
        Real cumulative = 0;
        // Interest so far is summed from the first row up to the month's row.
        for (std::size_t j = 0; j <= k; ++j)
            cumulative += run.rows[j].interest;
        const schedule::Row& r = run.rows[k];
        // The first run with a row in this month names the date. If neither run has one, the bare
        // month is used below.
        if (when.isEmpty())
            when = qtx("%1, payment %2").arg(qs(schedule::MonthYearText(r.monthIndex))).arg(r.number);
        parts << qtx("%1: balance %2, interest so far %3")
                     .arg(name, qs(CurrencyText(run.dollars(r.balance), settings)),
                          qs(CurrencyText(run.dollars(cumulative), settings)));
    }
    if (parts.isEmpty())
        return {};
    if (when.isEmpty())
        when = qs(schedule::MonthYearText(monthIndex));
    return when + QStringLiteral(". ") + parts.join(QStringLiteral(". ")) + QLatin1Char('.');
}

}  // namespace qm
