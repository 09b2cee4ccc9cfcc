// The main menu's plans: a new plan, a plan file opened, and the recent
// plans (the last eight opened or saved, kept in the user's settings).
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace qm {

class TScheduleForm;

inline constexpr int kRecentPlans = 8;

// Most recent first; files that are gone are left for the caller to drop.
QStringList RecentPlans();
// Puts `path` first (once), keeping the last kRecentPlans.
void RememberPlan(const QString& path);
void ForgetPlan(const QString& path);
void ClearRecentPlans();

// A plan window (a top-level one when `parent` is null): a new plan (the
// prepayment screens' default loan, no events) when `path` is empty, else
// the plan read from `path`.
// Null, with `failure` set to the reader's message, when the file is refused.
std::unique_ptr<TScheduleForm> MakePlanWindow(QWidget* parent, const QString& path, QString& failure);

}  // namespace qm
