// The window base of the two prepayment screens: the frame with a Schedule
// button, wired here once for both.
#pragma once

#include "frame/frame.h"

namespace qm {

class TPrepayForm : public TCalcForm {
    Q_OBJECT

public:
    // Opens the Schedule window for the current field texts.
    QPushButton* ScheduleButton;
    void ScheduleButtonClick();

protected:
    TPrepayForm(const ScreenLayout& layout, QWidget* parent);
};

}  // namespace qm
