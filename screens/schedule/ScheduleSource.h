// The Schedule window of the prepayment screens: the loan month by month for
// the screen's current field texts. Every view in it (the table, the yearly
// rows, the totals, the chart, the CSV file and the printed pages) reads the
// one schedule built window-free by BuildSchedule.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>

#include "core/regional.h"
#include "screens/schedule/schedule.h"

class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTableView;

namespace qm {

class TCalcForm;
struct ChartModule;

// The rows of one run, monthly or by calendar year, as the table shows them.
class ScheduleTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ScheduleTableModel(const RegionalSettings& settings, QObject* parent = nullptr);

    void show(const schedule::ScheduleRun* run, bool yearly);
    bool yearly() const { return yearly_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A cell and a row's cells as shown, for copying and printing.
    QString cellText(int row, int column) const;
    QStringList rowTexts(int row) const;
    QStringList headerTexts() const;

private:
    QString amount(Real value) const;

    const RegionalSettings& settings_;
    const schedule::ScheduleRun* run_ = nullptr;
    std::vector<schedule::YearRow> years_;
    bool yearly_ = false;
};

class TScheduleForm : public QDialog {
    Q_OBJECT

public:
    // `s` must have no message (the screen's Calculate would end without one).
    TScheduleForm(schedule::Schedule s, const RegionalSettings& settings, QWidget* parent = nullptr);
    ~TScheduleForm() override;

    const schedule::Schedule& scheduleData() const { return schedule_; }
    const schedule::ScheduleRun& currentRun() const;
    ScheduleTableModel* model() const { return model_; }

    QRadioButton* WithButton;
    QRadioButton* WithoutButton;
    QRadioButton* ExactButton;
    QRadioButton* LenderButton;
    QRadioButton* MonthlyButton;
    QRadioButton* YearlyButton;
    QTableView* Table;
    // The chart module's view, or a label saying why it could not be loaded.
    QWidget* Chart;
    QLabel* ModelNote;
    QLabel* Totals;
    QPushButton* ExportButton;
    QPushButton* PrintButton;
    QPushButton* CloseButton;

    void ExportButtonClick();
    void PrintButtonClick();

    // Writes the current run as CSV through a temporary file renamed over
    // `path` at the end: the file is whole or untouched. Returns the failure
    // text, empty when it worked.
    QString exportCsv(const QString& path) const;
    // Prints the inputs and totals, the chart, then the table with its header
    // on every page and page numbers (no chart when its module could not be
    // loaded). Returns the number of pages, or -1 when the printer could not
    // be used.
    int printTo(QPrinter& printer);

    // Selected rows as tab-separated lines (Ctrl+C).
    QString selectedRowsText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void buildChart();
    QString inputsText() const;
    QString totalsText() const;

    schedule::Schedule schedule_;
    const RegionalSettings& settings_;
    ScheduleTableModel* model_ = nullptr;
    const ChartModule& chartModule_;
    bool chartBuilt_ = false;  // the chart is first laid out at its shown size
};

// The chart module's file, which the first Schedule window loads: by default
// beside the program as installed. Tests point it elsewhere (a file that does
// not exist, say) before building a window; a window built later loads the
// file named then.
QString chartModuleFile();
void setChartModuleFile(const QString& path);

// The file an export goes to: the path chosen, with ".csv" added unless it
// already ends so (in any case).
QString csvFilePath(const QString& chosen);

// Adds the Schedule button to a prepayment screen's button bar (between
// Print and Main Menu, last in the tab order) and returns it.
QPushButton* addScheduleButton(TCalcForm& form);

// What the Schedule button does: builds the schedule of the screen's current
// texts and shows it, or the message the screen's Calculate would end with.
void openSchedule(TCalcForm& form);

}  // namespace qm
