/*
 * Prints the schedule on a printer. The first page holds a title, the caller's paragraphs and,
 * when there is room and a chart painter, the chart. Then come as many table pages as the rows
 * need, each opening with the bold header and closing with a "Page n of m" footer. columnWidths
 * measures the header, the totals and a few sampled rows and scales them to the page width, and
 * the header height and rows per page follow from those widths. The result is the page count, or
 * -1 when the painter cannot begin, a new page fails or ending fails.
 */
#include "screens/schedule/schedule_print.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <vector>

#include "frame/look.h"
#include "screens/schedule/ScheduleTable.h"

namespace qm {

namespace {

// Columns as wide as their widest text (a header on at most the two lines the
// window shows it on, not a word a line over a narrow figure), the room left
// shared out in proportion.
std::vector<int> columnWidths(const ScheduleTableModel& table, const QStringList& header, const QStringList& totals,
                              const QFontMetrics& body, const QFontMetrics& bold, int pageWidth, int pad)
{
    // One width per model column, in device pixels.
    std::vector<int> widths(static_cast<std::size_t>(table.columnCount()));
    const int rows = table.rowCount();
    // The first two, middle and last two rows stand in for all rows. With few rows some indices
    // fall outside and are skipped: one row gives {0, 1, 0, -1, 0}, so only row 0 is measured.
    const int samples[] = {0, 1, rows / 2, rows - 2, rows - 1};
    int sum = 0;
    for (int c = 0; c < table.columnCount(); ++c) {
        int w = bold.horizontalAdvance(totals.value(c));
        for (const QString& line : header.value(c).split(QLatin1Char('\n')))
            w = std::max(w, bold.horizontalAdvance(line));
        for (const int r : samples)
            if (r >= 0 && r < rows)
                w = std::max(w, body.horizontalAdvance(table.cellText(r, c)));
        // A monthly table reserves room for a long month name, so the width does not depend on
        // which months were sampled.
        if (table.column(c) == schedule::Column::Month && !table.yearly())
            w = std::max(w, body.horizontalAdvance(QStringLiteral("September 2000")));
        widths[static_cast<std::size_t>(c)] = w + pad;
        sum += w + pad;
    }
    for (int& w : widths)
        w = static_cast<int>(static_cast<long long>(w) * pageWidth / std::max(sum, 1));
    return widths;
}

}  // namespace

int PrintSchedule(QPrinter& printer, const SchedulePrintout& printout)
{
    const ScheduleTableModel& table = *printout.table;
    QPainter painter;
    if (!painter.begin(&printer))
        return -1;
    // The printable area, moved to start at 0,0; every coordinate below is relative to it.
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRect page = paint.translated(-paint.topLeft());
    QFont body(QStringLiteral("Liberation Sans"));
    body.setPointSizeF(9.5);
    QFont bold = body;
    bold.setBold(true);
    QFont title = body;
    title.setPointSizeF(14);
    title.setBold(true);
    const QFontMetrics bodyMetrics(body, &printer), boldMetrics(bold, &printer);
    // Rows are a quarter taller than a body text line, and each cell is padded by half a row in
    // all.
    const int line = bodyMetrics.height() * 5 / 4;
    const int pad = line / 2;

    QStringList header;
    for (const QString& text : table.headerTexts())
        header << ScheduleTableModel::shownHeader(text);
    const QStringList totals = table.totalTexts();
    const std::vector<int> widths = columnWidths(table, header, totals, bodyMetrics, boldMetrics, page.width(), pad);
    // The header as tall as its most wrapped column.
    int headerLines = 1;
    for (int c = 0; c < table.columnCount(); ++c) {
        // Wraps the header to the column's width less padding, in a box tall enough never to clip.
        // The height is then rounded up to whole body lines: 30 pixels at a 14-pixel line gives
        // (30 + 13) / 14 = 3.
        const QRect need = boldMetrics.boundingRect(QRect(0, 0, widths[static_cast<std::size_t>(c)] - pad, 100 * line),
                                                    Qt::TextWordWrap, header.value(c));
        headerLines = std::max(headerLines, (need.height() + bodyMetrics.height() - 1) / bodyMetrics.height());
    }
    const int headerHeight = headerLines * bodyMetrics.height() + line / 4;

    const int rows = table.rowCount();
    const int footer = line * 2;
    // Leaves room for the footer, the header and one more row for the rule and totals; at least
    // one row fits.
    const int rowsPerPage = std::max(1, (page.height() - footer - headerHeight - line) / line);
    // The totals take a row of their own after the last one.
    const int tablePages = std::max(1, (rows + 1 + rowsPerPage - 1) / rowsPerPage);
    const int pages = 1 + tablePages;
    int pageNumber = 1;
    // Reads pageNumber by reference, so it must run after the page's number is incremented.
    auto drawFooter = [&] {
        painter.setFont(body);
        painter.drawText(QRect(page.left(), page.bottom() - line, page.width(), line), Qt::AlignCenter,
                         qtx("Page %1 of %2").arg(pageNumber).arg(pages));
    };

    // Page 1: what the loan is, the totals, the chart.
    int y = 0;
    painter.setFont(title);
    painter.drawText(QRect(0, y, page.width(), line * 2), Qt::AlignLeft | Qt::AlignVCenter,
                     qtx("Payment schedule"));
    y += line * 2;
    painter.setFont(body);
    for (const QString& text : printout.paragraphs) {
        // Measures the wrapped paragraph first, so the next one starts half a row below its real
        // bottom.
        const QRect box = painter.boundingRect(QRect(0, y, page.width(), page.height()), Qt::TextWordWrap, text);
        painter.drawText(box, Qt::TextWordWrap, text);
        y = box.bottom() + line / 2;
    }
    // The chart takes the room left under the text, capped at three quarters of the page width. It
    // is skipped when that room is under four rows tall or no chart painter is set.
    const QRect chartArea(0, y + line, page.width(), std::min(page.height() - y - footer - line, page.width() * 3 / 4));
    if (chartArea.height() > line * 4 && printout.chart)
        printout.chart(painter, QRectF(chartArea));
    drawFooter();

    // The table: the header on every page, its lines standing on the rule
    // under it, amounts right-aligned.
    auto cellsAt = [&](int top, int height, const QStringList& cells, const QFont& font, int flags) {
        painter.setFont(font);
        int x = 0;
        for (int c = 0; c < table.columnCount(); ++c) {
            const int w = widths[static_cast<std::size_t>(c)];
            int align = int(table.alignment(c));
            // Header cells keep the column's horizontal alignment but sit at the bottom, so
            // one-line headers line up with wrapped ones above the rule.
            if (flags & Qt::AlignBottom)
                align = (align & ~int(Qt::AlignVertical_Mask)) | Qt::AlignBottom;
            // Cells are inset by half the padding on each side, and only the wrap flag passes
            // through from flags.
            painter.drawText(QRect(x + pad / 2, top, w - pad, height), align | (flags & Qt::TextWordWrap),
                             cells.value(c));
            x += w;
        }
    };
    for (int p = 0; p < tablePages; ++p) {
        // Page 1 is already current, so each table page starts with newPage. A failure closes the
        // painter before returning -1.
        if (!printer.newPage()) {
            painter.end();
            return -1;
        }
        ++pageNumber;
        cellsAt(0, headerHeight, header, bold, Qt::TextWordWrap | Qt::AlignBottom);
        painter.drawLine(0, headerHeight + line / 8, page.width(), headerHeight + line / 8);
        int top = headerHeight + line / 4;
        // This page's slice of rows, ending at the last row of the table.
        for (int r = p * rowsPerPage; r < std::min(rows, (p + 1) * rowsPerPage); ++r, top += line)
            cellsAt(top, line, table.rowTexts(r), body, 0);
        // The totals go on the last table page under their own rule; rowsPerPage already left a
        // row for them.
        if (p == tablePages - 1) {
            painter.drawLine(0, top + line / 8, page.width(), top + line / 8);
            cellsAt(top + line / 4, line, totals, bold, 0);
        }
        drawFooter();
    }
    if (!painter.end())
        return -1;
    return pages;
}

}  // namespace qm
