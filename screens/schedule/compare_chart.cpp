/*
 * Builds the Compare window's chart as plain data: each plan that ran without error and has rows
 * gives one line, either its balance or its interest paid so far, in thousands against years.
 * Plans that fail or have no rows are skipped, but the style still comes from the plan's own
 * column index, so each plan keeps its colour and dash whatever comes before it. The x range
 * covers every point, widened to whole years and at least one year wide; the y range runs from
 * zero to the highest value.
 */
#include "screens/schedule/compare_chart.h"

#include <algorithm>
#include <cmath>

#include "frame/look.h"
#include "screens/schedule/chart_data.h"

namespace qm {

PlanLineStyle ComparedLineStyle(std::size_t column)
{
    // Blue, vermilion, bluish green, reddish purple: apart for every kind of colour vision.
    static const PlanLineStyle kStyles[plan::kMaxCompared] = {
        {QColor(0x00, 0x72, 0xB2), Qt::SolidLine},
        {QColor(0xD5, 0x5E, 0x00), Qt::DashLine},
        {QColor(0x00, 0x9E, 0x73), Qt::DashDotLine},
        {QColor(0xCC, 0x79, 0xA7), Qt::DotLine},
    };
    // The modulo wraps any column index onto the table, so columns past kMaxCompared repeat the
    // styles from the first one.
    return kStyles[column % plan::kMaxCompared];
}

chart::Picture ComparePicture(const plan::Comparison& c, CompareView view, const QColor& background,
                              const QColor& text, const QColor& grid)
{
    chart::Picture picture;
    picture.title = view == CompareView::Balance ? qtx("Balance of each plan")
                                                 : qtx("Interest paid so far by each plan");
    picture.background = background;
    picture.text = text;
    picture.grid = grid;
    picture.x.title = qtx("Year");
    picture.y.title = qtx("Thousands");
    picture.y.nice = true;
    qreal low = 0, high = 0, top = 0;
    bool any = false;
    for (std::size_t k = 0; k < c.plans.size(); ++k) {
        const plan::ComparedPlan& p = c.plans[k];
        if (p.result.error || p.result.with.rows.empty())
            continue;
        const plan::PlanRun& run = p.result.with;
        const PlanLineStyle style = ComparedLineStyle(k);
        chart::Line line;
        line.name = QString::fromStdString(p.name);
        line.colour = style.colour;
        line.style = style.style;
        line.width = 2;
        Real interest = 0;
        // The balance starts at the loan, the month before the first payment.
        const plan::PlanRow& first = run.rows.front();
        // Adding the first row's principal and prepayment back onto its balance undoes the first
        // payment. A balance of 199,800 after 150 principal and 50 prepayment gives 200,000,
        // plotted as 200. The interest line starts at zero.
        if (view == CompareView::Balance)
            line.points << QPointF(ChartYears(first.monthIndex - 1),
                                   static_cast<qreal>(run.dollars(first.balance + first.principal + first.prepayment)) /
                                       1000);
        else
            line.points << QPointF(ChartYears(first.monthIndex - 1), 0);
        for (const plan::PlanRow& r : run.rows) {
            interest += r.interest;
            const Real value = view == CompareView::Balance ? r.balance : interest;
            line.points << QPointF(ChartYears(r.monthIndex), static_cast<qreal>(run.dollars(value)) / 1000);
        }
        for (const QPointF& pt : line.points) {
            top = std::max(top, pt.y());
            // The first point sets low and high outright (any is still false); starting them at 0
            // would drag the x range back to year zero.
            low = any ? std::min(low, pt.x()) : pt.x();
            high = any ? std::max(high, pt.x()) : pt.x();
            any = true;
        }
        picture.lines.push_back(std::move(line));
    }
    picture.x.low = std::floor(low);
    // With one point, or with no lines at all (low and high both stay 0), the range is still one
    // year wide: 0 to 1 in the empty case.
    picture.x.high = std::max(std::ceil(high), picture.x.low + 1);
    picture.x.nice = true;
    picture.y.low = 0;
    // A zero top, as with no lines, would give an empty range, so 1 stands in for it.
    picture.y.high = top > 0 ? top : 1;
    return picture;
}

}  // namespace qm
