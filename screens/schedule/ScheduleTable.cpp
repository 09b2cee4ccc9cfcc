/*
 * Presents one schedule run as a Qt table, either one row per payment or one row per calendar
 * year. show() resets the model and fills every cache the getters read: the shown columns, the
 * yearly rows, each year's insurance sum and last payment, and whether the extras can be used.
 * cellText builds each cell from amount, count or rate. data, headerData, rowTexts and totalTexts
 * all work through cellText or its parts. The model keeps the pointers it is given to the run and
 * the extras, so both must stay alive until the next show call.
 */
#include "screens/schedule/ScheduleTable.h"

#include <cstdlib>

#include "core/format.h"
#include "frame/look.h"

namespace qm {

using schedule::Column;

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ScheduleTableModel::ScheduleTableModel(RegionalSettings settings, QObject* parent)
    : QAbstractTableModel(parent), settings_(std::move(settings))
{
}

void ScheduleTableModel::show(const schedule::ScheduleRun* run, bool yearly, const RunExtras* extras)
{
    beginResetModel();
    run_ = run;
    yearly_ = yearly;
    // Extras are kept only when both the rate list and the insurance list have exactly one entry
    // per run row. If either length differs, the model falls back to the standard columns, and
    // nothing indexes past the end of a list.
    extras_ = run && extras && extras->rate.size() == run->rows.size() &&
                      extras->insurance.size() == run->rows.size()
                  ? extras
                  : nullptr;
    // The flags passed here can be true only if the extras passed the length check above.
    columns_ = schedule::ShownColumns(extras_ && extras_->showRate, extras_ && extras_->showInsurance);
    years_ = run && yearly ? schedule::YearlyRows(*run) : std::vector<schedule::YearRow>{};
    yearInsurance_.assign(years_.size(), 0);
    yearLastRow_.assign(years_.size(), 0);
    // Rows are in month order and YearlyRows lists years in the same order, so y only ever moves
    // forward. This relies on every row's year appearing in years_. When the loop ends, each
    // year's entry holds the index of its last row, which rate() uses for the yearly view.
    if (run && yearly) {
        std::size_t y = 0;
        for (std::size_t k = 0; k < run->rows.size(); ++k) {
            while (schedule::YearOf(run->rows[k].monthIndex) != years_[y].year)
                ++y;
            yearLastRow_[y] = k;
            if (extras_)
                yearInsurance_[y] += extras_->insurance[k];
        }
    }
    // The reset ends only after all caches are rebuilt, so views never query a half-updated model.
    endResetModel();
}

int ScheduleTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so valid parents have no children. With no run, the table is empty.
    if (parent.isValid() || !run_)
        return 0;
    return static_cast<int>(yearly_ ? years_.size() : run_->rows.size());
}

int ScheduleTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QString ScheduleTableModel::amountText(Real value) const { return qs(CurrencyText(value, settings_)); }

// Picks the field for the column from the yearly or monthly row, then converts it once at the
// run's precision. Columns that hold no amount give 0. In the yearly view, the insurance figure is
// the per-year sum built in show().
Real ScheduleTableModel::amount(int row, int index) const
{
    const auto k = static_cast<std::size_t>(row);
    Real value = 0;
    const Column c = column(index);
    if (yearly_) {
        const schedule::YearRow& y = years_[k];
        switch (c) {
        case Column::Payment: value = y.payment; break;
        case Column::Interest: value = y.interest; break;
        case Column::Principal: value = y.principal; break;
        case Column::Prepayment: value = y.prepayment; break;
        case Column::Insurance: value = yearInsurance_[k]; break;
        case Column::Balance: value = y.balance; break;
        default: break;
        }
    } else {
        const schedule::Row& r = run_->rows[k];
        switch (c) {
        case Column::Payment: value = r.payment; break;
        case Column::Interest: value = r.interest; break;
        case Column::Principal: value = r.principal; break;
        case Column::Prepayment: value = r.prepayment; break;
        // Guarded, because the insurance column can be indexed even when the extras were dropped.
        case Column::Insurance: value = extras_ ? extras_->insurance[k] : 0; break;
        case Column::Balance: value = r.balance; break;
        default: break;
        }
    }
    return run_->dollars(value);
}

Count ScheduleTableModel::count(int row, int index) const
{
    const auto k = static_cast<std::size_t>(row);
    // The Number column gives the payment number, or the year in the yearly view. Any other column
    // gives the month index, or the year's count of payments.
    const bool first = column(index) == Column::Number;
    if (yearly_)
        return first ? years_[k].year : years_[k].payments;
    return first ? run_->rows[k].number : run_->rows[k].monthIndex;
}

const plan::Decimal& ScheduleTableModel::rate(int row) const
{
    // A static default, so the function can return a stable reference when no extras are in use.
    static const plan::Decimal none;
    if (!extras_)
        return none;
    const auto k = static_cast<std::size_t>(row);
    // The yearly view shows the rate of each year's last payment.
    return extras_->rate[yearly_ ? yearLastRow_[k] : k];
}

QString ScheduleTableModel::cellText(int row, int index) const
{
    // Out-of-range indices stop here, before column() would read past columns_.
    if (index < 0 || index >= columnCount())
        return {};
    const Column c = column(index);
    if (schedule::IsAmount(c))
        return amountText(amount(row, index));
    if (c == Column::Rate) {
        QString text = qs(rate(row).text);
        // The rate is written with '.', which is swapped for the regional separator: "6.5" becomes
        // "6,5" when the separator is a comma.
        return text.replace(QLatin1Char('.'), qs(settings_.decimalSeparator));
    }
    // Only the monthly Month column is a date. In the yearly view the same column holds a payment
    // count, so it falls through to a plain number.
    if (c == Column::Month && !yearly_)
        return qs(schedule::MonthYearText(count(row, index)));
    return QString::number(count(row, index));
}

QStringList ScheduleTableModel::rowTexts(int row) const
{
    QStringList cells;
    for (int c = 0; c < columnCount(); ++c)
        cells << cellText(row, c);
    return cells;
}

QString ScheduleTableModel::shownHeader(const QString& text)
{
    // The blank nearest the middle wins, and on a tie the earlier blank stays. For "Rate at year
    // end (%)" (20 characters, middle 10), the blanks are at 4, 7, 12 and 16. The blank at 12 is
    // closest, which gives "Rate at year" over "end (%)". Text with no blank is returned
    // unchanged.
    if (text.size() <= 12)
        return text;
    const qsizetype middle = text.size() / 2;
    qsizetype best = -1;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char(' ') && (best < 0 || std::abs(i - middle) < std::abs(best - middle)))
            best = i;
    if (best < 0)
        return text;
    QString shown = text;
    shown[best] = QLatin1Char('\n');
    return shown;
}

QStringList ScheduleTableModel::headerTexts() const
{
    QStringList out;
    for (const Column c : columns_)
        out << QString::fromUtf8(txc("column", yearly_ ? schedule::NamesOf(c).yearly : schedule::NamesOf(c).monthly));
    return out;
}

QStringList ScheduleTableModel::totalTexts() const
{
    QStringList cells;
    if (!run_)
        return cells;
    // The Number column gets the label and the Month column gets the payment count. Non-amount
    // columns and the balance stay empty. Interest comes from the run's totals, and every other
    // amount is summed over the rows shown.
    const schedule::Totals totals = schedule::TotalsOf(*run_);
    for (int index = 0; index < columnCount(); ++index) {
        const Column c = column(index);
        if (c == Column::Number) {
            cells << qtx("Totals");
        } else if (c == Column::Month) {
            // The yearly view's column of counts takes the count alone.
            cells << (yearly_ ? QString::number(totals.months)
                              : qs(txf(totals.months == 1 ? N_("%s payment") : N_("%s payments"),
                                       {std::to_string(totals.months)})));
        } else if (!schedule::IsAmount(c) || c == Column::Balance) {
            cells << QString();
        } else if (c == Column::Interest) {
            // Interest is read from TotalsOf instead of being summed from the displayed rows.
            cells << amountText(run_->dollars(totals.interest));
        } else {
            Real sum = 0;
            for (int row = 0; row < rowCount(); ++row)
                sum += amount(row, index);
            cells << amountText(sum);
        }
    }
    return cells;
}

Qt::Alignment ScheduleTableModel::alignment(int index) const
{
    // The bounds are checked before column(), so alignment() is also safe for headers and
    // out-of-range sections.
    const bool monthName = index >= 0 && index < columnCount() && column(index) == Column::Month && !yearly_;
    return (monthName ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
}

QVariant ScheduleTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !run_)
        return {};
    const int row = index.row(), column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return cellText(row, column);
    case Qt::TextAlignmentRole: return QVariant::fromValue(alignment(column));
    case Qt::ToolTipRole:
        // The last payment says what it absorbs.
        if (!yearly_ && row == rowCount() - 1)
            return qtx("The last payment: the balance left plus its interest");
        return {};
    default: return {};
    }
}

QVariant ScheduleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the shown columns are left to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return shownHeader(headerTexts().value(section));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(section));
    return {};
}

}  // namespace qm
