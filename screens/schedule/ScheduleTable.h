// The table of the Schedule window: the rows of one run, monthly or by
// calendar year, as text for the view, copying and printing, and as values
// for the spreadsheet.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "core/regional.h"
#include "plan/plan.h"
#include "screens/schedule/columns.h"
#include "screens/schedule/schedule.h"

namespace qm {

// What a plan's run has beyond the screens' schedule, row by row: the rate
// in force and the premium paid with the payment (in the run's units).
struct RunExtras {
    std::vector<plan::Decimal> rate;
    std::vector<Real> insurance;
    bool showRate = false;
    bool showInsurance = false;
};

class ScheduleTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ScheduleTableModel(RegionalSettings settings, QObject* parent = nullptr);

    // `extras`, when given, has a value for each row of `run`.
    void show(const schedule::ScheduleRun* run, bool yearly, const RunExtras* extras = nullptr);
    bool yearly() const { return yearly_; }
    const schedule::ScheduleRun* run() const { return run_; }
    // The column shown at `index`; the first two are always the count and the month.
    schedule::Column column(int index) const { return columns_[static_cast<std::size_t>(index)]; }
    const std::vector<schedule::Column>& columns() const { return columns_; }
    // Whether the monthly view is the command line's seven columns.
    bool standardColumns() const { return !extras_ || (!extras_->showRate && !extras_->showInsurance); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A cell and a row's cells as shown, for copying and printing.
    QString cellText(int row, int column) const;
    QStringList rowTexts(int row) const;
    QStringList headerTexts() const;
    // The totals under the rows: the count of payments, each amount column's
    // sum (the interest the run's own total, as the window's totals line has
    // it), nothing under the rate and the balance.
    QStringList totalTexts() const;
    // A header as the table shows it: one longer than a dozen characters on
    // two lines, broken at the blank nearest its middle, so that a long
    // header ("Rate at year end (%)", longer still in German and French)
    // does not widen its column beyond its figures.
    static QString shownHeader(const QString& text);
    // An amount column's value in dollars (schedule::IsAmount), at the
    // run's own precision.
    Real amount(int row, int column) const;
    // The first two columns: payment number and month index, or year and
    // the count of its payments.
    Count count(int row, int column) const;
    // The rate column's value: the annual percent as written in the plan.
    const plan::Decimal& rate(int row) const;
    // Where a column's texts sit: the month's name to the left, figures to the right.
    Qt::Alignment alignment(int column) const;

    // Widest text of each column in either view, for `run`, so that the
    // table keeps its width between monthly and yearly. In units of `advance`.
    template <class Advance>
    static std::vector<int> columnWidths(const schedule::ScheduleRun& run, const RunExtras* extras,
                                         const RegionalSettings& settings, Advance advance);

private:
    QString amountText(Real value) const;

    RegionalSettings settings_;
    const schedule::ScheduleRun* run_ = nullptr;
    const RunExtras* extras_ = nullptr;
    std::vector<schedule::Column> columns_ = schedule::ShownColumns(false, false);
    std::vector<schedule::YearRow> years_;
    std::vector<Real> yearInsurance_;
    std::vector<std::size_t> yearLastRow_;  // each year's last payment, an index into the run's rows
    bool yearly_ = false;
};

template <class Advance>
std::vector<int> ScheduleTableModel::columnWidths(const schedule::ScheduleRun& run, const RunExtras* extras,
                                                  const RegionalSettings& settings, Advance advance)
{
    std::vector<int> widths;
    for (const bool yearly : {false, true}) {
        ScheduleTableModel model(settings);
        model.show(&run, yearly, extras);
        widths.resize(static_cast<std::size_t>(model.columnCount()), 0);
        const QStringList header = model.headerTexts();
        // The widest amounts: the largest balance comes first, the largest
        // payment last, sums of a year in between.
        const int rows = model.rowCount();
        const int samples[] = {0, 1, rows / 2, rows - 2, rows - 1};
        for (int c = 0; c < model.columnCount(); ++c) {
            int& w = widths[static_cast<std::size_t>(c)];
            for (const QString& line : shownHeader(header.value(c)).split(QLatin1Char('\n')))
                w = std::max(w, advance(line, true));
            for (const int r : samples)
                if (r >= 0 && r < rows)
                    w = std::max(w, advance(model.cellText(r, c), false));
        }
    }
    // Any month's name fits, not only the sampled ones.
    int& month = widths[static_cast<std::size_t>(schedule::Column::Month)];
    month = std::max(month, advance(QStringLiteral("September 2000"), false));
    return widths;
}

}  // namespace qm
