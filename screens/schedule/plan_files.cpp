/*
 * Saves and opens the plan shown in a window's plan panel, and keeps the window title and its
 * unsaved-changes mark up to date. PlanFiles holds the file path and a baseline copy of the plan
 * as last opened or saved. A plan counts as modified whenever the panel's plan differs from that
 * baseline, so every successful save, open or adopt must reset both the path and the baseline. The
 * interactive commands (save, saveAs, openWithDialog, mayClose) show dialogs and error boxes. They
 * call saveTo and open, which only report a failure as text. The free functions do the file I/O:
 * an atomic write through QSaveFile, a read through the plan reader, and the display name.
 */
#include "screens/schedule/plan_files.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWidget>

#include "frame/look.h"
#include "frame/startup.h"
#include "frame/messages.h"
#include "plan/plan_file.h"
#include "screens/schedule/plan_editing.h"

namespace qm {

QString WritePlanAtomically(const QString& path, const plan::Plan& plan)
{
    // The text is built before the file is opened, so a plan that fails to serialize never creates
    // a temporary file.
    const QByteArray text = QByteArray::fromStdString(plan::PlanText(plan));
    QSaveFile file(path);
    // The reason is read before cancelWriting, which drops the temporary file and leaves any
    // existing file at `path` untouched.
    const auto failed = [&] {
        const QString why = file.errorString();
        file.cancelWriting();
        return qtx("The plan could not be saved to %1: %2").arg(QDir::toNativeSeparators(path), why);
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    // A short write (a full disk, a size limit) may report no error and
    // still be committed: what reached the file is counted before the rename.
    if (file.write(text) != text.size() || !file.flush())
        return failed();
    // Compares the bytes that actually reached the temporary file with the text length, for
    // example 1200 of 4096, before anything is renamed into place.
    if (file.size() != text.size()) {
        file.cancelWriting();
        return qtx("The plan could not be saved to %1: only %2 of its %3 bytes could be written "
                              "(is the disk full?)")
            .arg(QDir::toNativeSeparators(path))
            .arg(file.size())
            .arg(text.size());
    }
    // commit() flushes, syncs and renames: the old file stays until the new one is whole.
    if (!file.commit())
        return qtx("The plan could not be saved to %1: %2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    // An empty string means success, and callers test it with isEmpty.
    return {};
}

PlanRead ReadPlanFrom(const QString& path, const RegionalSettings& settings)
{
    // encodeName gives the path as the file system's bytes for the plan reader's std::string
    // interface.
    const plan::PlanFileRead read = plan::ReadPlanFile(QFile::encodeName(path).toStdString());
    // An absent plan is taken to come with an error, which is rendered in the caller's regional
    // settings.
    if (!read.plan)
        return {std::nullopt, QString::fromStdString(read.error->message.Text(settings))};
    return {read.plan, {}};
}

QString PlanDisplayName(const plan::Plan& plan, const QString& path)
{
    if (!plan.name.empty())
        return QString::fromStdString(plan.name);
    // With no name and no path the result is empty, and callers then fall back to the bare title
    // or to "plan". completeBaseName keeps inner dots, so "a.b.qmplan" gives "a.b".
    return path.isEmpty() ? QString() : QFileInfo(path).completeBaseName();
}

// The window is the QObject parent, so this object is destroyed with it. The baseline starts as
// the panel's current plan, so a new window is not marked modified.
PlanFiles::PlanFiles(QWidget& window, PlanPanel& panel, QString title)
    : QObject(&window), window_(window), panel_(panel), title_(std::move(title)), baseline_(panel.plan())
{
    auto action = [this](const QString& text, const QKeySequence& keys, auto slot) {
        auto* a = new QAction(text, &window_);
        a->setShortcut(keys);
        // A WindowShortcut context lets the keys work anywhere in the window and not only in one
        // focused widget.
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        window_.addAction(a);
        return a;
    };
    SaveAction = action(qtx("Save"), QKeySequence::Save, [this] { save(); });
    SaveAsAction = action(qtx("Save As..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                          [this] { saveAs(); });
    OpenAction = action(qtx("Open..."), QKeySequence::Open, [this] { openWithDialog(); });
    // Every edit in the panel refreshes the title, which also recomputes the [*] mark.
    connect(&panel_, &PlanPanel::planChanged, this, &PlanFiles::updateTitle);
    updateTitle();
}

// Plan only offers ==, hence the negation.
bool PlanFiles::isModified() const { return !(panel_.plan() == baseline_); }

void PlanFiles::updateTitle()
{
    const QString name = PlanDisplayName(panel_.plan(), path_);
    // Qt shows the [*] placeholder as a mark only while windowModified is true, and otherwise
    // hides it.
    window_.setWindowTitle(name.isEmpty() ? title_ + QStringLiteral("[*]")
                                          : QStringLiteral("%1[*] - %2").arg(name, title_));
    window_.setWindowModified(isModified());
}

QString PlanFiles::saveTo(const QString& path)
{
    // The same copy is written and kept as the baseline, so the baseline matches the file byte for
    // byte.
    const plan::Plan plan = panel_.plan();
    if (QString failure = WritePlanAtomically(path, plan); !failure.isEmpty())
        return failure;
    // Path and baseline change only after a successful write, so a failed save leaves the plan
    // modified and its old file name in place.
    path_ = path;
    baseline_ = plan;
    updateTitle();
    emit saved(path);
    return {};
}

QString PlanFiles::open(const QString& path)
{
    // The reader's message is rendered in the application's regional settings.
    const PlanRead read = ReadPlanFrom(path, appRegionalSettings());
    if (!read.plan)
        return read.error;
    adopt(*read.plan, path);
    emit opened(path);
    return {};
}

void PlanFiles::adopt(const plan::Plan& plan, const QString& path)
{
    path_ = path;
    // The baseline is set before setPlan, because setPlan emits planChanged, and updateTitle must
    // then already see the plan as unmodified.
    baseline_ = plan;
    panel_.setPlan(plan);
    updateTitle();
}

QString PlanFiles::folder() const
{
    if (!path_.isEmpty())
        return QFileInfo(path_).absolutePath();
    // With no file yet, dialogs start in the user's documents folder.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool PlanFiles::save()
{
    // A plan without a file goes through the Save As dialog, and the result is whatever that
    // returns.
    if (path_.isEmpty())
        return saveAs();
    const QString failure = saveTo(path_);
    if (!failure.isEmpty())
        showApplicationError(&window_, qtx(kPlanNotSavedTitle), failure);
    return failure.isEmpty();
}

bool PlanFiles::saveAs()
{
    QString name = PlanDisplayName(panel_.plan(), path_);
    // This gives "plan.qmplan" as the proposed name when the plan has neither a name nor a file.
    if (name.isEmpty())
        name = QStringLiteral("plan");
    QString path = QFileDialog::getSaveFileName(&window_, qtx("Save Plan As"),
                                                QDir(folder()).filePath(name + QLatin1Char('.') + kPlanSuffix),
                                                qtx(kPlanFilter));
    if (path.isEmpty())
        return false;
    // The suffix is added whenever it is missing or different: "budget" becomes "budget.qmplan",
    // "budget.QMPLAN" is kept, and "budget.txt" becomes "budget.txt.qmplan".
    if (QFileInfo(path).suffix().compare(QLatin1String(kPlanSuffix), Qt::CaseInsensitive) != 0)
        path += QLatin1Char('.') + QLatin1String(kPlanSuffix);
    const QString failure = saveTo(path);
    if (!failure.isEmpty())
        showApplicationError(&window_, qtx(kPlanNotSavedTitle), failure);
    return failure.isEmpty();
}

void PlanFiles::openWithDialog()
{
    // If the user cancels, or the save fails, the current plan stays and no dialog opens.
    if (!mayClose())  // the plan open now is replaced
        return;
    const QString path = QFileDialog::getOpenFileName(
        &window_, qtx("Open Plan"), folder(),
        qtx(kPlanFilter) + qtx(";;JSON files (*.json);;All files (*)"));
    if (path.isEmpty())
        return;
    const QString failure = open(path);
    // open changes nothing on failure, so the current plan stays in the panel behind the warning.
    if (!failure.isEmpty())
        showWarning(&window_, qtx(kPlanRefusedTitle), failure);
}

bool PlanFiles::mayClose()
{
    if (!isModified())
        return true;
    const QString name = PlanDisplayName(panel_.plan(), path_);
    MessageBox box(QMessageBox::Question, qtx("Unsaved changes"),
                   name.isEmpty() ? qtx("The plan has changes that are not saved. Save them?")
                                  : qtx("The plan \"%1\" has changes that are not saved. Save them?")
                                        .arg(name),
                   &window_);
    box.setObjectName(QStringLiteral("UnsavedChangesBox"));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    // The box's answer becomes the result of save(), so a cancelled Save As dialog or a failed
    // write keeps the window open. Escape and closing the box count as Cancel.
    case QMessageBox::Save: return save();
    case QMessageBox::Discard: return true;
    default: return false;
    }
}

}  // namespace qm
