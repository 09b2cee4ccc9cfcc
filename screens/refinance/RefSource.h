// The Refinance screen's window: the frame and its layout table; its Calculate
// runs the Refinance calculation the table names.
#pragma once

#include "frame/frame.h"

namespace qm {

extern const ScreenLayout kRefinanceLayout;

class TRefForm : public TCalcForm {
    Q_OBJECT

public:
    explicit TRefForm(QWidget* parent = nullptr);
};

}  // namespace qm
