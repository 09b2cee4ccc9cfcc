#include "screens/PrepaySource.h"

#include <QPushButton>

#include "screens/schedule/ScheduleSource.h"

namespace qm {

TPrepayForm::TPrepayForm(const ScreenLayout& layout, QWidget* parent) : TCalcForm(layout, parent)
{
    ScheduleButton = addScheduleButton(*this);
    connect(ScheduleButton, &QPushButton::clicked, this, &TPrepayForm::ScheduleButtonClick);
}

// The one place a prepayment screen opens its Schedule window.
void TPrepayForm::ScheduleButtonClick() { openSchedule(*this); }

}  // namespace qm
