// The Schedule window of the prepayment screens: the loan month by month for
// the screen's current field texts. Every view in it (the table, the yearly
// rows, the totals, the chart, the exported files and the printed pages)
// reads the one schedule built window-free by BuildSchedule. The window only
// assembles: the table model (ScheduleTable.h), the chart's data
// (chart_data.h), export (schedule_export.h) and printing (schedule_print.h)
// are units of their own.
#pragma once

#include <QDialog>
#include <optional>

#include "core/regional.h"
#include "screens/schedule/ScheduleTable.h"
#include "screens/schedule/chart_data.h"
#include "screens/schedule/chart_loader.h"
#include "screens/schedule/plan_editing.h"
#include "screens/schedule/schedule.h"
#include "screens/schedule/schedule_export.h"

class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSplitter;
class QTableView;

namespace qm {

class TCalcForm;
class PlanFiles;

class TScheduleForm : public QDialog {
    Q_OBJECT

public:
    // `s` must have no message (the screen's Calculate would end without one).
    TScheduleForm(schedule::Schedule s, RegionalSettings settings, QWidget* parent = nullptr);
    ~TScheduleForm() override;

    const schedule::Schedule& scheduleData() const { return schedule_; }
    // Heads the loan line "Plan" rather than the screen's name: for a plan
    // opened from a file or made new, which no screen made.
    void headAsPlan();
    const schedule::ScheduleRun& currentRun() const;
    schedule::Model currentModel() const;
    ScheduleTableModel* model() const { return model_; }

    QLabel* Inputs;
    // The loan and its events, editable; null when the screen's loan gives
    // no plan (then the window shows the screen's schedule only).
    PlanPanel* Plan = nullptr;
    // Holds the plan: it scrolls where the window is too low for all of it.
    QScrollArea* PlanScroll = nullptr;
    // Why the plan as edited cannot be computed; the results shown stay
    // those of the last plan that could.
    QLabel* PlanMessage;
    QRadioButton* WithButton;
    QRadioButton* WithoutButton;
    QRadioButton* ExactButton;
    QRadioButton* LenderButton;
    QRadioButton* MonthlyButton;
    QRadioButton* YearlyButton;
    QTableView* Table;
    // The chart module's view, or a label saying why it could not be loaded.
    QWidget* Chart;
    // What the chart shows in the month of the table's current row, or
    // under the pointer.
    QLabel* Readout;
    QLabel* ModelNote;
    QLabel* Totals;
    // The plan's runs compared: interest and months saved, and mortgage
    // insurance's dates; empty without a plan.
    QLabel* Comparison;
    // Whether the rows add up to the totals to the cent.
    QLabel* TotalsNote;
    // Where the last export went, or why it failed.
    QLabel* Status;
    QPushButton* ExportButton;
    QPushButton* PrintButton;
    QPushButton* HelpButton;
    // The plan as a file (null without a plan).
    QPushButton* OpenPlanButton = nullptr;
    QPushButton* SavePlanButton = nullptr;
    // The plan's file: Save, Save As, Open, the title's unsaved mark (null
    // without a plan).
    PlanFiles* Files = nullptr;
    // Opens the Compare window with this plan as its first column.
    QPushButton* CompareButton = nullptr;
    QPushButton* CloseButton;

    void ExportButtonClick();
    void PrintButtonClick();
    void HelpButtonClick();
    void OpenPlanButtonClick();
    void SavePlanButtonClick();

    // Reads a plan file into the panel, or leaves the plan as it is and
    // returns why not (the file and the place named).
    QString openPlanFile(const QString& path);
    // Writes the plan as edited to `path`, whole or not at all; says where
    // in the status line. Returns the failure text, empty when it worked.
    QString savePlanFile(const QString& path);

    // Saves what is shown (the run, monthly or yearly) in `format` to `path`
    // as given, whole or not at all, and says where in the status line.
    // Returns the failure text, empty when it worked.
    QString exportTo(const QString& path, ExportFormat format);
    QString exportCsv(const QString& path) { return exportTo(path, ExportFormat::Csv); }
    // The name the save dialog offers: the loan's figures and what is shown.
    QString suggestedFileName(ExportFormat format) const;
    // Prints the inputs and totals, the chart, then the table as shown with
    // its header on every page and page numbers (no chart when its module
    // could not be loaded). Returns the number of pages, or -1 when the
    // printer could not be used.
    int printTo(QPrinter& printer);

    // Selected rows as tab-separated lines under the header line (Ctrl+C).
    QString selectedRowsText() const;
    // The chart's readout for a month (what Readout shows).
    void readOut(Count monthIndex);

    // Recomputes both models' runs of the plan as edited and shows them.
    void recompute();
    // Whether the figures shown (table, totals, comparison, chart) are of the
    // plan before an edit: a field that does not read or a plan refused.
    bool figuresAreEarlier() const { return earlier_; }

    // The plain-words help on what the window shows.
    static QString helpText();

    // Closes, unless the plan has unsaved changes and the user cancels.
    void done(int result) override;
    // Closes without asking about unsaved changes: the user was asked already.
    void closeWithoutAsking();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    // Greys the figures and describes them to screen readers as from an
    // earlier calculation, or shows them as the plan's again.
    void showEarlier(bool earlier);
    void paintEarlier();
    const RunExtras* extrasOf(schedule::Model model, schedule::Which which) const;
    QString comparisonText() const;
    PlanMarks planMarks() const;
    const std::optional<plan::InsuranceDates>& insuranceDates() const;
    void buildChart();
    void fixTableWidth();
    void sharePlanHeight();
    void readOutCurrentRow();
    QString inputsText() const;
    QString totalsText() const;
    QString viewText() const;
    QStringList exportLines() const;

    schedule::Schedule schedule_;
    RegionalSettings settings_;
    ScheduleTableModel* model_ = nullptr;
    // Rate and insurance of each run, [model][which]; empty until the plan is edited.
    RunExtras extras_[2][2];
    // Mortgage insurance's dates in each model, [model].
    std::optional<plan::InsuranceDates> insuranceDates_[2];
    const ChartModule& chartModule_;
    QSplitter* split_ = nullptr;
    QSplitter* planSplit_ = nullptr;  // the plan above, the figures below
    bool planHeightChosen_ = false;   // the user has moved its handle
    bool asked_ = false;              // about unsaved changes, elsewhere
    bool headAsPlan_ = false;
    bool chartBuilt_ = false;  // the chart is first laid out at its shown size
    bool earlier_ = false;
};

// Adds the Schedule button to a prepayment screen's button bar (between
// Print and Main Menu, last in the tab order) and returns it.
QPushButton* addScheduleButton(TCalcForm& form);

// What the Schedule button does: builds the schedule of the screen's current
// texts and shows it, or the message the screen's Calculate would end with.
void openSchedule(TCalcForm& form);

}  // namespace qm
