// The main menu's plans: a new plan, a plan file opened, and the recent
// plans (the last eight opened or saved, kept in the user's settings).
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "core/calculation.h"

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

// Where a new plan's loan comes from: a prepayment screen's field texts.
struct LoanTexts {
    const ScreenDef* screen = nullptr;  // none: no prepayment screen was used in this run
    FieldTexts texts;
};

// A plan window (a top-level one when `parent` is null): a new plan when `path` is empty, else the plan
// read from `path`. A new plan has no events and the loan of `loan`'s texts
// as that screen's calculation reads them; when they make none (no screen,
// or its Calculate would end with a message), the prepayment screens'
// default loan with its first payment next month.
// Null, with `failure` set to the reader's message, when the file is refused.
std::unique_ptr<TScheduleForm> MakePlanWindow(QWidget* parent, const QString& path, QString& failure,
                                              const LoanTexts& loan = {});

}  // namespace qm
