// The Selling screen's window: the frame and its layout table; its Calculate
// runs the Selling calculation the table names.
#pragma once

#include "frame/frame.h"

namespace qm {

extern const ScreenLayout kSellingLayout;

class TSellingForm : public TCalcForm {
    Q_OBJECT

public:
    explicit TSellingForm(QWidget* parent = nullptr);
};

}  // namespace qm
