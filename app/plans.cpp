/*
 * Keeps the recent plans as one string list under a single key in the user's settings, reading and
 * writing the settings on each call so no copy stays in memory. Also builds plan windows: a new
 * plan from a prepayment screen's loan or from the default loan, or a plan read from a file.
 */
#include "app/plans.h"

#include <QDate>
#include <QFileInfo>
#include <QSettings>

#include "frame/startup.h"
#include "screens/presumm/presumm.h"
#include "screens/schedule/ScheduleSource.h"
#include "screens/schedule/plan_files.h"

namespace qm {

namespace {

const QString kKey = QStringLiteral("plans/recent");

// ~/.config/Quillmere/Quillmere.conf, whatever the application's title.
QSettings userSettings() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Quillmere", "Quillmere"); }

void store(const QStringList& list) { userSettings().setValue(kKey, list); }

}  // namespace

QStringList RecentPlans() { return userSettings().value(kKey).toStringList(); }

// Stores the absolute path; removing it before prepending keeps each path once. A ninth distinct
// path pushes the oldest of the eight off the end.
void RememberPlan(const QString& path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    QStringList list = RecentPlans();
    list.removeAll(full);
    list.prepend(full);
    while (list.size() > kRecentPlans)
        list.removeLast();
    store(list);
}

// Compares strings exactly as given; openPlan passes the absolute path, which matches what
// RememberPlan stored.
void ForgetPlan(const QString& path)
{
    QStringList list = RecentPlans();
    list.removeAll(path);
    store(list);
}

void ClearRecentPlans() { store({}); }

std::unique_ptr<TScheduleForm> MakePlanWindow(QWidget* parent, const QString& path, QString& failure,
                                              const LoanTexts& loan)
{
    const RegionalSettings& settings = appRegionalSettings();
    schedule::Schedule typed;
    if (path.isEmpty() && loan.screen)
        typed = schedule::BuildSchedule(*loan.screen, loan.texts, settings);
    // A plan from the screen's texts is used only when BuildSchedule produced one; otherwise the
    // Prepayment Summary defaults are used.
    const bool fromScreen = typed.plan.has_value();
    // Else the prepayment screens' loan as they open.
    auto window = std::make_unique<TScheduleForm>(
        fromScreen ? std::move(typed)
                   : schedule::BuildSchedule(presumm::kScreen, defaultTexts(presumm::kFields, settings), settings),
        settings, parent);
    // Returns null without setting failure when the window has no Files object.
    if (!window->Files)
        return nullptr;
    window->headAsPlan();
    if (path.isEmpty()) {
        plan::Plan fresh = window->Plan->plan();
        fresh.extras.clear();
        if (!fromScreen) {
            const QDate next = QDate::currentDate().addMonths(1);
            // The month is stored as year*12+month; addMonths rolls December over to January, so a
            // next month of March in year Y gives Y*12+3.
            fresh.loan.firstPayment = next.year() * 12 + next.month();
        }
        window->Files->adopt(fresh, {});
        return window;
    }
    failure = window->Files->open(path);
    if (!failure.isEmpty())
        return nullptr;
    return window;
}

}  // namespace qm
