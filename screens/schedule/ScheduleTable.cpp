#include "screens/schedule/ScheduleTable.h"

#include "core/format.h"

namespace qm {

using schedule::Column;

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ScheduleTableModel::ScheduleTableModel(RegionalSettings settings, QObject* parent)
    : QAbstractTableModel(parent), settings_(std::move(settings))
{
}

void ScheduleTableModel::show(const schedule::ScheduleRun* run, bool yearly)
{
    beginResetModel();
    run_ = run;
    yearly_ = yearly;
    years_ = run && yearly ? schedule::YearlyRows(*run) : std::vector<schedule::YearRow>{};
    endResetModel();
}

int ScheduleTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !run_)
        return 0;
    return static_cast<int>(yearly_ ? years_.size() : run_->rows.size());
}

int ScheduleTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : schedule::kColumnCount;
}

QString ScheduleTableModel::amountText(Real value) const { return qs(CurrencyText(value, settings_)); }

Real ScheduleTableModel::amount(int row, int column) const
{
    const auto k = static_cast<std::size_t>(row);
    Real value = 0;
    if (yearly_) {
        const schedule::YearRow& y = years_[k];
        switch (static_cast<Column>(column)) {
        case Column::Payment: value = y.payment; break;
        case Column::Interest: value = y.interest; break;
        case Column::Principal: value = y.principal; break;
        case Column::Prepayment: value = y.prepayment; break;
        case Column::Balance: value = y.balance; break;
        default: break;
        }
    } else {
        const schedule::Row& r = run_->rows[k];
        switch (static_cast<Column>(column)) {
        case Column::Payment: value = r.payment; break;
        case Column::Interest: value = r.interest; break;
        case Column::Principal: value = r.principal; break;
        case Column::Prepayment: value = r.prepayment; break;
        case Column::Balance: value = r.balance; break;
        default: break;
        }
    }
    return run_->dollars(value);
}

Count ScheduleTableModel::count(int row, int column) const
{
    const auto k = static_cast<std::size_t>(row);
    const bool first = static_cast<Column>(column) == Column::Number;
    if (yearly_)
        return first ? years_[k].year : years_[k].payments;
    return first ? run_->rows[k].number : run_->rows[k].monthIndex;
}

QString ScheduleTableModel::cellText(int row, int column) const
{
    if (schedule::IsAmount(column))
        return amountText(amount(row, column));
    if (column == static_cast<int>(Column::Month) && !yearly_)
        return qs(schedule::MonthYearText(count(row, column)));
    if (column >= 0 && column < schedule::kColumnCount)
        return QString::number(count(row, column));
    return {};
}

QStringList ScheduleTableModel::rowTexts(int row) const
{
    QStringList cells;
    for (int c = 0; c < schedule::kColumnCount; ++c)
        cells << cellText(row, c);
    return cells;
}

QStringList ScheduleTableModel::headerTexts(bool yearly)
{
    QStringList out;
    for (const char* h : yearly ? schedule::kYearlyHeaders : schedule::kMonthlyHeaders)
        out << QString::fromLatin1(h);
    return out;
}

QStringList ScheduleTableModel::headerTexts() const { return headerTexts(yearly_); }

Qt::Alignment ScheduleTableModel::alignment(int column) const
{
    const bool monthName = column == static_cast<int>(Column::Month) && !yearly_;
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
            return QStringLiteral("The last payment: the balance left plus its interest");
        return {};
    default: return {};
    }
}

QVariant ScheduleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= schedule::kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return headerTexts().value(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(section));
    return {};
}

}  // namespace qm
