// The Compare window: two to four plans side by side (the rows of
// plan/compare.h, each column headed by its plan's name, the best of each row
// as the comparison ranks it marked by a check and bold type, not by colour
// alone, and a note of what is not ranked and why), in the exact or the
// lender's model, with one chart of every plan's balance or interest paid so
// far; a plan removed, the reference of interest saved chosen; export as
// CSV, print, copy as plain values.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "core/regional.h"
#include "plan/compare.h"
#include "screens/schedule/compare_chart.h"

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace qm {

struct ChartModule;

class TCompareForm : public QDialog {
    Q_OBJECT

public:
    TCompareForm(RegionalSettings settings, QWidget* parent = nullptr);

    // Adds a plan as the last column, or returns why not (four already).
    QString addPlan(const plan::Plan& plan, const QString& name);
    // Reads plan files as further columns; the first refused stops the rest
    // and is returned (the reader's message).
    QString addPlanFiles(const QStringList& paths);
    std::size_t planCount() const { return plans_.size(); }
    // Takes a column out; the last plan stays (the window then asks for a
    // second). The reference follows its plan, or goes back to the first.
    void removePlan(std::size_t column);
    // The plan interest saved is measured against.
    void setReference(std::size_t column);
    std::size_t reference() const { return reference_; }
    const plan::Comparison& comparison() const;

    QRadioButton* ExactButton;
    QRadioButton* LenderButton;
    QRadioButton* BalanceButton;
    QRadioButton* InterestButton;
    QTableWidget* Table;
    QWidget* Chart;
    QLabel* Note;
    QLabel* Status;
    QComboBox* ReferenceBox;
    QPushButton* AddButton;
    QPushButton* RemoveButton;
    QPushButton* ExportButton;
    QPushButton* PrintButton;
    QPushButton* CopyButton;
    QPushButton* CloseButton;

    // The comparison as CSV to `path`, whole or not at all; empty or why not.
    QString exportCsv(const QString& path);
    // The comparison as tab-separated lines of plain values (as the CSV's),
    // the row captions first and the best plans last.
    QString copyText() const;
    // The table, the best marks and the chart; the pages printed, or -1.
    int printTo(QPrinter& printer);

    // The text of a cell as shown, with its best mark.
    static QString markBest(const QString& text);

private:
    void recompute();
    void refresh();
    void AddButtonClick();
    void RemoveButtonClick();
    void showColumnMenu(const QPoint& at);
    void ExportButtonClick();
    void PrintButtonClick();

    RegionalSettings settings_;
    std::vector<plan::Plan> plans_;
    std::vector<std::string> names_;
    std::size_t reference_ = 0;
    plan::Comparison exact_, lender_;
    const ChartModule& chartModule_;
};

// The caption of a comparison row in the window.
QString CompareCaption(plan::CompareRow row);

// The colour of a plan's name over its column: its line's colour, made
// readable on `background`.
QColor ComparedNameColour(std::size_t column, const QColor& background);

}  // namespace qm
