/*
 * Builds controls alike: push buttons and radio switches get an object name to be found by, and an
 * accessible name without the '&' mnemonic marker. A group box puts two switches side by side in
 * one button group with the first one checked.
 */
#include "screens/schedule/window_parts.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace qm {

QPushButton* PlainButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // "&Save..." is read as "Save".
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QStringLiteral("...")));
    // Without this, a button can become the dialog's default when focused, and Enter would press
    // it.
    b->setAutoDefault(false);
    return b;
}

QRadioButton* SwitchButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QRadioButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return b;
}

QGroupBox* SwitchGroup(QWidget* parent, const QString& title, QRadioButton* first, QRadioButton* second)
{
    auto* box = new QGroupBox(title, parent);
    box->setAccessibleName(title);
    auto* l = new QHBoxLayout(box);
    l->addWidget(first);
    l->addWidget(second);
    // A QButtonGroup is exclusive by default, so checking one switch unchecks the other; the box
    // owns the group.
    auto* buttons = new QButtonGroup(box);
    buttons->addButton(first);
    buttons->addButton(second);
    first->setChecked(true);
    return box;
}

}  // namespace qm
