// The Prepayment Target screen's window: the prepayment frame (with its
// Schedule button) and its layout table.
#pragma once

#include "screens/PrepaySource.h"

namespace qm {

extern const ScreenLayout kPreTargLayout;

class TPreTargForm : public TPrepayForm {
    Q_OBJECT

public:
    explicit TPreTargForm(QWidget* parent = nullptr);
};

}  // namespace qm
