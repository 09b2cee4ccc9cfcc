// The Qualify screen's window: the frame and its layout table; its Calculate
// runs the Qualify calculation the table names.
#pragma once

#include "frame/frame.h"

namespace qm {

extern const ScreenLayout kQualifyLayout;

class TQualifyForm : public TCalcForm {
    Q_OBJECT

public:
    explicit TQualifyForm(QWidget* parent = nullptr);
};

}  // namespace qm
