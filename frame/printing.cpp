#include "frame/printing.h"
#include "frame/look.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QWidget>

namespace qm {

QString printFormImage(QWidget& form, QPrinter& printer)
{
    // One image pixel per layout pixel, whatever the screen's scale factor.
    QImage image(form.size(), QImage::Format_RGB32);
    if (image.isNull())
        return qtx(N_("The screen could not be drawn for printing"));
    image.fill(form.palette().color(form.backgroundRole()));
    form.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);

    printer.setFullPage(false);  // the painter's origin is the printable area's top-left
    printer.setCopyCount(1);
    QPainter painter;
    if (!painter.begin(&printer))
        return qtx(kInvalidPrinter);
    // Otherwise the PDF engine may store the image as JPEG when that is
    // smaller, blurring the text.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const QRectF target(0, 0, qreal(image.width()) * printer.logicalDpiX() / kFormPixelsPerInch,
                        qreal(image.height()) * printer.logicalDpiY() / kFormPixelsPerInch);
    painter.drawImage(target, image);
    if (!painter.end())
        return qtx(N_("The print job could not be finished"));
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return qtx(N_("The printer reported an error while printing"));
    return {};
}

QString printOnDefaultPrinter(QWidget& form, const QString& jobName)
{
    // Without this check a default QPrinter silently falls back to PDF output
    // with no file name, and nothing at all reaches a printer.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull() || info.printerName().isEmpty())
        return qtx(kNoDefaultPrinter);

    QPrinter printer(info, QPrinter::HighResolution);
    // A printer the print server no longer knows also falls back to PDF output.
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat)
        return qtx(kInvalidPrinter);
    printer.setDocName(jobName);
    return printFormImage(form, printer);
}

QString printFormToPdf(QWidget& form, const QString& path, const QString& jobName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(jobName);
    const QString failure = printFormImage(form, printer);
    // A PDF "printer" that cannot be opened is a file that cannot be written.
    if (failure == qtx(kInvalidPrinter))
        return QString::fromStdString(
            txf(N_("The file %s could not be written"), {QDir::toNativeSeparators(path).toStdString()}));
    return failure;
}

QString suggestedPdfPath(const QString& title)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QString name = title;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

QString pdfFilePath(const QString& chosen)
{
    if (chosen.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".pdf");
}

QString askPdfFile(QWidget* parent, const QString& suggested)
{
    const QString chosen = QFileDialog::getSaveFileName(parent, qtx(N_("Save the page as PDF")), suggested,
                                                        qtx(N_("PDF files (*.pdf)")));
    return chosen.isEmpty() ? QString() : pdfFilePath(chosen);
}

namespace {

// The dialog fills its output file field each time it is shown, from the
// printer: with nothing to go on it writes a folder. So the name goes in
// once the dialog is showing.
class PdfFileSuggestion : public QObject {
public:
    PdfFileSuggestion(QPrintDialog& dialog, const QString& title) : QObject(&dialog), title_(title)
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* edit = watched->findChild<QLineEdit*>(QStringLiteral("filename"))) {
                const QString shown = edit->text().trimmed();
                if (shown.isEmpty() || shown.endsWith(QLatin1Char('/')) || QFileInfo(shown).isDir() ||
                    QFileInfo(shown).fileName() == QLatin1String("print.pdf"))
                    edit->setText(suggestedPdfPath(title_));
            }
        return false;
    }

private:
    QString title_;
};

}  // namespace

void suggestPdfFile(QPrintDialog& dialog, const QString& title)
{
    if (dialog.printer() && dialog.printer()->outputFileName().isEmpty())
        new PdfFileSuggestion(dialog, title);
}

}  // namespace qm
