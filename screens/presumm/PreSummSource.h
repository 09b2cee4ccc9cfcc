// The Prepayment Summary screen's window: the prepayment frame (with its
// Schedule button) and its layout table.
#pragma once

#include "screens/PrepaySource.h"

namespace qm {

extern const ScreenLayout kPreSummLayout;

class TPreSummForm : public TPrepayForm {
    Q_OBJECT

public:
    explicit TPreSummForm(QWidget* parent = nullptr);
};

}  // namespace qm
