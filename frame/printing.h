// Printing a screen: an image of its client area on the default printer,
// at the size the body has on a 96-dpi screen, on one page.
#pragma once

#include "core/i18n.h"

#include <QString>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace qm {

// The density the layout is drawn at: the image prints at its size on such a screen.
inline constexpr int kFormPixelsPerInch = 96;

// Renders `form` as it now looks into an image of its client size (filled
// with its background first) and draws it at the top-left of the printable
// area of `printer`, scaled by the printer's dots per inch over 96, as a
// one-page job. Returns an empty text on success, else what went wrong (the
// error box text without its full stop).
QString printFormImage(QWidget& form, QPrinter& printer);

// Prints `form` on the system's default printer without a dialog, as a job
// named `jobName`. Returns an empty text on success, else the error box text
// without its full stop.
QString printOnDefaultPrinter(QWidget& form, const QString& jobName);

// Prints `form` into the PDF file `path` as a job named `jobName`, the page
// as it would come from a printer. Returns an empty text on success, else the
// error box text without its full stop.
QString printFormToPdf(QWidget& form, const QString& path, const QString& jobName);

// Where a page of `title` is saved by default: "<title>.pdf" in the user's
// documents folder (the home folder when there is none).
QString suggestedPdfPath(const QString& title);

// The file a save goes to: the path chosen, with ".pdf" added unless it
// already ends so (in any case).
QString pdfFilePath(const QString& chosen);

// Asks where to save a PDF file, starting at `suggested`; empty when the
// user cancels.
QString askPdfFile(QWidget* parent, const QString& suggested);

// Makes a print dialog offer "<title>.pdf" in the documents folder as the
// output file for printing to a file, where it would offer a bare folder
// (as on Wayland) or nothing at all; a file name the printer already holds
// is kept.
void suggestPdfFile(QPrintDialog& dialog, const QString& title);

inline constexpr const char* kNoDefaultPrinter = N_("There is no default printer currently selected");
inline constexpr const char* kInvalidPrinter = N_("Printer selected is not valid");

}  // namespace qm
