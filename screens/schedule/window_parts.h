// Controls the plan's windows (Schedule, Compare) build alike: named for the
// tests and the soak, and read to screen readers without their mnemonic.
#pragma once

class QGroupBox;
class QPushButton;
class QRadioButton;
class QString;
class QWidget;

namespace qm {

// A push button that never becomes the default (Enter presses nothing).
QPushButton* PlainButton(QWidget* parent, const char* name, const QString& text);
QRadioButton* SwitchButton(QWidget* parent, const char* name, const QString& text);
// Two switches in a titled box, exclusive, the first one on.
QGroupBox* SwitchGroup(QWidget* parent, const QString& title, QRadioButton* first, QRadioButton* second);

}  // namespace qm
