// The plan window's file: where the plan is kept, whether it has changes not
// yet saved (the title's mark), and Save, Save As and Open. A plan is written
// whole or not at all (QSaveFile: a failed write leaves the old file as it
// was) and read through the plan reader, which refuses a bad file whole.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "core/i18n.h"
#include "core/regional.h"
#include "plan/plan.h"

class QAction;
class QWidget;

namespace qm {

class PlanPanel;

// The dialogs' filter and the extension added to a name given without it.
inline constexpr const char* kPlanFilter = N_("Quillmere plans (*.qmplan)");
inline constexpr const char* kPlanSuffix = "qmplan";
// The titles of the boxes about plan files.
inline constexpr const char* kPlanNotSavedTitle = N_("Plan not saved");
inline constexpr const char* kPlanRefusedTitle = N_("Plan file refused");

// Writes the plan's text to `path`. Empty, or why it failed (the path named).
QString WritePlanAtomically(const QString& path, const plan::Plan& plan);

struct PlanRead {
    std::optional<plan::Plan> plan;
    QString error;  // the reader's message: the file and the place
};
PlanRead ReadPlanFrom(const QString& path, const RegionalSettings& settings);

// The name a plan goes by: its own, else its file's, else none.
QString PlanDisplayName(const plan::Plan& plan, const QString& path);

class PlanFiles : public QObject {
    Q_OBJECT

public:
    // Adds Save (Ctrl+S), Save As (Ctrl+Shift+S) and Open (Ctrl+O) to
    // `window` and keeps its title: "NAME[*] - `title`", or `title`[*] while
    // the plan has no name and no file.
    PlanFiles(QWidget& window, PlanPanel& panel, QString title);

    const QString& path() const { return path_; }
    // The plan as edited differs from the one last opened or saved.
    bool isModified() const;

    // Writes to `path` and keeps it as the plan's file; on failure nothing
    // changes (the plan stays unsaved). Empty, or why not.
    QString saveTo(const QString& path);
    // Reads `path` into the panel; on failure nothing open changes.
    QString open(const QString& path);
    // Takes a plan opened elsewhere as this window's, unmodified.
    void adopt(const plan::Plan& plan, const QString& path);

    // The commands as the user gives them: dialogs, and a box on failure.
    // Save and Save As return whether the plan was saved.
    bool save();
    bool saveAs();
    void openWithDialog();
    // Asks Save / Discard / Cancel while the plan has unsaved changes;
    // whether the window may close.
    bool mayClose();

    QAction* SaveAction;
    QAction* SaveAsAction;
    QAction* OpenAction;

signals:
    // After a plan was written to or read from `path`.
    void saved(const QString& path);
    void opened(const QString& path);

private:
    void updateTitle();
    QString folder() const;

    QWidget& window_;
    PlanPanel& panel_;
    QString title_;
    QString path_;
    plan::Plan baseline_;  // as last opened or saved
};

}  // namespace qm
