#include "frame/messages.h"
#include "frame/look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QScreen>

#include "frame/startup.h"

namespace qm {

MessageBox::MessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent)
    : QMessageBox(icon, title, text, QMessageBox::Ok, parent)
{
    setTextFormat(Qt::PlainText);
    setDefaultButton(QMessageBox::Ok);
    setEscapeButton(QMessageBox::Ok);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    makeRoomForTitle();
}

int MessageBox::widthForTitle() const
{
    // Title bars commonly set their caption in a bold face a little larger
    // than the application font, beside an icon and up to three buttons.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    if (titleFont.pixelSize() > 0)
        titleFont.setPixelSize(titleFont.pixelSize() * 5 / 4 + 1);
    else
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    const int decorations = 4 * 32;
    return QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + decorations;
}

void MessageBox::makeRoomForTitle()
{
    // QMessageBox sizes itself to its layout's minimum whenever the layout
    // changes, so the title's width goes into the layout: a blank row as
    // wide as the title needs. Done before the window first shows, so that
    // the window manager never sees it narrower.
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid || grid == widenedLayout_)
        return;
    const QMargins margins = grid->contentsMargins();
    grid->addItem(new QSpacerItem(widthForTitle() - margins.left() - margins.right(), 0, QSizePolicy::Fixed,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
    widenedLayout_ = grid;
}

void MessageBox::showEvent(QShowEvent* event)
{
    makeRoomForTitle();  // again, if the box rebuilt its layout since
    // QMessageBox sizes itself here, wrapping its text within half the
    // screen width (less on wide screens); only then is the size known.
    QMessageBox::showEvent(event);
    centre();
}

void MessageBox::resizeEvent(QResizeEvent* event)
{
    QMessageBox::resizeEvent(event);
    if (isVisible())
        centre();
}

void MessageBox::centre()
{
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* where = owner ? owner->screen() : screen();
    const QRect available = where->availableGeometry();
    QRect box = frameGeometry();
    box.moveCenter(owner ? owner->frameGeometry().center() : available.center());
    // Kept on the screen, its top-left corner first, when the window is
    // larger than the space around it.
    box.moveRight(qMin(box.right(), available.right()));
    box.moveBottom(qMin(box.bottom(), available.bottom()));
    box.moveLeft(qMax(box.left(), available.left()));
    box.moveTop(qMax(box.top(), available.top()));
    move(box.topLeft());
}

namespace {

void show(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent)
{
    MessageBox box(icon, title, text, parent);
    box.exec();
}

}  // namespace

void showWarning(QWidget* parent, const QString& text)
{
    show(QMessageBox::Warning, qtx(N_("Warning")), text, parent);
}

void showInformation(QWidget* parent, const QString& text)
{
    show(QMessageBox::Information, qtx(N_("Information")), text, parent);
}

void showApplicationError(QWidget* parent, const QString& text)
{
    show(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle), text + QLatin1Char('.'), parent);
}

void showWarning(QWidget* parent, const QString& title, const QString& text)
{
    show(QMessageBox::Warning, title, text, parent);
}

void showInformation(QWidget* parent, const QString& title, const QString& text)
{
    show(QMessageBox::Information, title, text, parent);
}

void showApplicationError(QWidget* parent, const QString& title, const QString& text)
{
    show(QMessageBox::Critical, title, text + QLatin1Char('.'), parent);
}

bool offerPdfInstead(QWidget* parent, const QString& failure)
{
    MessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle), failure + QLatin1Char('.'),
                   parent);
    box.setInformativeText(qtx(kSavePdfOffer));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Cancel);
    box.button(QMessageBox::Save)->setText(qtx(kSavePdfButton));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Save);
}

}  // namespace qm
