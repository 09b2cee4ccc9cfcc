// The Compare window: two to four plans side by side (the rows of
// plan/compare.h, the best of each row marked by a check and bold type, not
// by colour alone), in the exact or the lender's model, with one chart of
// every plan's balance or interest paid so far; export as CSV, print, copy.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "core/regional.h"
#include "plan/compare.h"
#include "screens/schedule/compare_chart.h"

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
    const plan::Comparison& comparison() const;

    QRadioButton* ExactButton;
    QRadioButton* LenderButton;
    QRadioButton* BalanceButton;
    QRadioButton* InterestButton;
    QTableWidget* Table;
    QWidget* Chart;
    QLabel* Note;
    QLabel* Status;
    QPushButton* AddButton;
    QPushButton* ExportButton;
    QPushButton* PrintButton;
    QPushButton* CopyButton;
    QPushButton* CloseButton;

    // The comparison as CSV to `path`, whole or not at all; empty or why not.
    QString exportCsv(const QString& path);
    // The table as tab-separated lines, the row captions first.
    QString copyText() const;
    // The table, the best marks and the chart; the pages printed, or -1.
    int printTo(QPrinter& printer);

    // The text of a cell as shown, with its best mark.
    static QString markBest(const QString& text);

private:
    void recompute();
    void refresh();
    void AddButtonClick();
    void ExportButtonClick();
    void PrintButtonClick();

    RegionalSettings settings_;
    std::vector<plan::Plan> plans_;
    std::vector<std::string> names_;
    plan::Comparison exact_, lender_;
    const ChartModule& chartModule_;
};

// The caption of a comparison row in the window.
QString CompareCaption(plan::CompareRow row);

}  // namespace qm
