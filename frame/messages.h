// The three kinds of message box. Each is modal, has one OK button that both
// Enter and Esc press, and stands centred on the window it belongs to.
#pragma once

#include "core/i18n.h"

#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QString>

namespace qm {

// Captioned "Warning": the input-error text, a failed check, a warning while
// computing. Word-wrapped within half the screen width.
void showWarning(QWidget* parent, const QString& text);

// Captioned "Information": a screen's Help note.
void showInformation(QWidget* parent, const QString& text);

// The application error box, captioned with the application title: faults no
// screen handles. `text` comes without its full stop; the box adds it.
void showApplicationError(QWidget* parent, const QString& text);

// The same boxes titled by what they are about ("Plan not saved", "Export
// failed"), for the plan window, Compare and the menu's plans; the calculator
// screens keep the fixed titles above.
void showWarning(QWidget* parent, const QString& title, const QString& text);
void showInformation(QWidget* parent, const QString& title, const QString& text);
void showApplicationError(QWidget* parent, const QString& title, const QString& text);
inline constexpr const char* kExportFailedTitle = N_("Export failed");
inline constexpr const char* kPrintingFailedTitle = N_("Printing failed");

// Printing failed for want of a printer: the application error box with
// `failure` (without its full stop), offering to save the page as a PDF file
// instead. True when the user takes the offer.
bool offerPdfInstead(QWidget* parent, const QString& failure);
inline constexpr const char* kSavePdfOffer = N_("You can save the page as a PDF file instead.");
inline constexpr const char* kSavePdfButton = N_("Save as PDF...");

// A message box that stays above the screens (they stay on top), is centred
// on its parent's window (kept on the screen), and is never so narrow that
// the window manager cuts its title.
class MessageBox : public QMessageBox {
public:
    MessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent);

    // The narrowest frame that shows the whole title beside a title bar's
    // icon and buttons.
    int widthForTitle() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeRoomForTitle();
    void centre();
    QPointer<QLayout> widenedLayout_;
};

}  // namespace qm
