/*
 * Exports the schedule table a window shows, either as CSV text or as an .xlsx workbook, and maps
 * between dialog filters, file suffixes and formats. CsvTextOf writes the table's visible columns,
 * or defers to the schedule's own CSV for the standard monthly view. XlsxOf lets libxlsxwriter
 * build the workbook in a temporary folder, then reads the finished file back as bytes. saveWhole
 * then writes those bytes to the chosen path in one step. SpreadsheetCurrencyFormat turns the
 * regional currency settings into an Excel number format, so amounts stay numeric cells shown with
 * the user's symbol.
 */
#include "screens/schedule/schedule_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <array>
#include <charconv>
#include <vector>
// libxlsxwriter: a small C library, packaged in Debian and maintained, that
// writes real number and date cells with their formats, so a spreadsheet in
// any language reads amounts as numbers (a CSV with '.' decimals arrives as
// text in a language that writes ','). It needs nothing of Qt or a desktop.
#include <xlsxwriter.h>

#include "core/c_numbers.h"
#include "core/format.h"
#include "frame/look.h"
#include "screens/schedule/ScheduleTable.h"
#include "screens/schedule/columns.h"

namespace qm {


namespace {

QString csvFilter() { return qtx("CSV, standard with '.' decimals (*.csv)"); }
QString spreadsheetFilter() { return qtx("Spreadsheet (*.xlsx)"); }

QString suffixOf(ExportFormat format)
{
    return format == ExportFormat::Csv ? QStringLiteral("csv") : QStringLiteral("xlsx");
}

// A literal text in a number format: quoted, quotes doubled.
std::string quoted(const std::string& text)
{
    // Example: the symbol kr becomes "kr", and a quote inside the symbol is doubled.
    std::string out = "\"";
    for (const char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

QStringList exportFilters() { return {spreadsheetFilter(), csvFilter()}; }

ExportFormat exportFormatOfFilter(const QString& filter)
{
    // Any filter other than the CSV one, including an empty one, selects the spreadsheet.
    return filter == csvFilter() ? ExportFormat::Csv : ExportFormat::Spreadsheet;
}

QString exportFilePath(const QString& chosen, ExportFormat format)
{
    // A matching suffix is kept in any case. "a.CSV" stays as it is for CSV, while "a.xlsx" chosen
    // with the CSV format becomes "a.xlsx.csv".
    if (QFileInfo(chosen).suffix().compare(suffixOf(format), Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + QLatin1Char('.') + suffixOf(format);
}

QString csvFilePath(const QString& chosen) { return exportFilePath(chosen, ExportFormat::Csv); }

ExportFormat exportFormatOfPath(const QString& chosen, ExportFormat otherwise)
{
    // The suffix decides the format when it names one, whatever the dialog filter, and otherwise
    // the caller's fallback applies.
    const QString suffix = QFileInfo(chosen).suffix();
    for (const ExportFormat f : {ExportFormat::Csv, ExportFormat::Spreadsheet})
        if (suffix.compare(suffixOf(f), Qt::CaseInsensitive) == 0)
            return f;
    return otherwise;
}

std::string CsvTextOf(const ScheduleTableModel& table)
{
    const schedule::ScheduleRun* run = table.run();
    // A table with no run gives an empty text.
    if (!run)
        return {};
    // The standard monthly columns give exactly the schedule's own CSV, so the two exports agree.
    if (!table.yearly() && table.standardColumns())
        return schedule::CsvText(*run);
    RegionalSettings plain;
    plain.thousandsSeparator = "";
    plain.decimalSeparator = ".";
    std::string out;
    for (int c = 0; c < table.columnCount(); ++c) {
        const schedule::ColumnNames& names = schedule::NamesOf(table.column(c));
        // Yearly tables use each column's yearly CSV name.
        out += std::string(c ? "," : "") + (table.yearly() ? names.yearlyCsv : names.csv);
    }
    out += "\r\n";
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) {
            const schedule::Column column = table.column(c);
            out += c ? "," : "";
            // Amounts are written with two decimals and '.', and rates are copied as their plan
            // text. Months are ISO text only in the monthly view. Every other column, including
            // the month column of the yearly view, is written as its count.
            if (schedule::IsAmount(column))
                out += FixedText(table.amount(r, c), 18, 2, plain);
            else if (column == schedule::Column::Rate)
                out += table.rate(r).text;
            else if (column == schedule::Column::Month && !table.yearly())
                out += schedule::IsoMonth(table.count(r, c));
            else
                out += std::to_string(table.count(r, c));
        }
        out += "\r\n";
    }
    return out;
}

std::string SpreadsheetCurrencyFormat(const RegionalSettings& settings)
{
    const std::string number = "#,##0.00";
    // With no symbol, both sections are the plain grouped number, giving "#,##0.00;-#,##0.00".
    if (settings.currencySymbol.empty())
        return number + ";-" + number;
    const std::string s = quoted(settings.currencySymbol);
    // The settings' currency formats: S the symbol, N the number.
    static constexpr std::array<const char*, 4> kPositive = {"SN", "NS", "S N", "N S"};
    static constexpr std::array<const char*, 16> kNegative = {
        "(SN)", "-SN", "S-N", "SN-", "(NS)", "-NS", "N-S", "NS-",
        "-N S", "-S N", "N S-", "S N-", "S -N", "N- S", "(S N)", "(N S)"};
    // Each S becomes the quoted symbol and each N the number, and a space is escaped for the
    // format. For "$", positive pattern 0 and negative pattern 1, the result is
    // "$"#,##0.00;-"$"#,##0.00.
    auto expand = [&](const char* pattern) {
        std::string out;
        for (const char* p = pattern; *p; ++p)
            out += *p == 'S' ? s : *p == 'N' ? number : *p == ' ' ? std::string("\\ ") : std::string(1, *p);
        return out;
    };
    const auto positive = static_cast<std::size_t>(settings.positiveCurrencyFormat);
    const auto negative = static_cast<std::size_t>(settings.negativeCurrencyFormat);
    // An out-of-range setting falls back to pattern 0 for positive amounts and pattern 1, "-SN",
    // for negative ones.
    return expand(kPositive[positive < kPositive.size() ? positive : 0]) + ";" +
           expand(kNegative[negative < kNegative.size() ? negative : 1]);
}

QByteArray XlsxOf(const ScheduleTableModel& table, const QStringList& above, const RegionalSettings& settings,
                  QString* failure)
{
    // The library writes a file by name; it is read back and saved whole by the caller.
    QTemporaryDir dir;
    // QTemporaryDir removes the folder and the workbook in it when this function returns, after
    // the bytes have been read.
    if (!dir.isValid()) {
        *failure = qtx("no temporary folder: %1").arg(dir.errorString());
        return {};
    }
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("schedule.xlsx")));
    const QByteArray tmp = QFile::encodeName(dir.path());
    lxw_workbook_options options{};
    // The library's own scratch files go into the same temporary folder. tmp must outlive the
    // workbook because only its pointer is passed.
    options.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    if (!book) {
        *failure = qtx("the spreadsheet could not be started");
        return {};
    }
    // The sheet name follows the table's view, with monthly and yearly views named apart.
    lxw_worksheet* sheet = workbook_add_worksheet(book, tx(table.yearly() ? N_("Schedule by year") : N_("Schedule")));
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* title = workbook_add_format(book);
    format_set_bold(title);
    format_set_font_size(title, 14);
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_bottom(header, LXW_BORDER_THIN);
    format_set_text_wrap(header);
    lxw_format* money = workbook_add_format(book);
    const std::string currency = SpreadsheetCurrencyFormat(settings);
    format_set_num_format(money, currency.c_str());
    lxw_format* totalMoney = workbook_add_format(book);
    format_set_num_format(totalMoney, currency.c_str());
    format_set_bold(totalMoney);
    format_set_top(totalMoney, LXW_BORDER_THIN);
    lxw_format* totalText = workbook_add_format(book);
    format_set_bold(totalText);
    format_set_top(totalText, LXW_BORDER_THIN);
    lxw_format* month = workbook_add_format(book);
    format_set_num_format(month, "mmmm yyyy");
    format_set_align(month, LXW_ALIGN_LEFT);
    lxw_format* whole = workbook_add_format(book);
    format_set_num_format(whole, "0");
    lxw_format* percent = workbook_add_format(book);
    // Rates keep at least three decimals and show up to five when the written value has them.
    format_set_num_format(percent, "0.000##");

    lxw_row_t row = 0;
    for (const QString& line : above) {
        // Only the first line above the table uses the larger title format.
        worksheet_write_string(sheet, row, 0, line.toUtf8().constData(), row == 0 ? title : nullptr);
        ++row;
    }
    // One blank row separates the lines above from the header row.
    ++row;
    const QStringList headers = table.headerTexts();
    const auto columns = static_cast<lxw_col_t>(table.columnCount());
    for (lxw_col_t c = 0; c < columns; ++c)
        worksheet_write_string(sheet, row, c, headers.value(static_cast<int>(c)).toUtf8().constData(), header);
    const lxw_row_t headerRow = row++;
    // Freezing below the header keeps it in view while scrolling, and repeat_rows below reprints
    // it on each printed page.
    worksheet_freeze_panes(sheet, headerRow + 1, 0);

    // Running sums per column feed the totals row, and only amount columns add to them.
    std::vector<Real> sums(columns, 0);
    for (int r = 0; r < table.rowCount(); ++r, ++row) {
        for (lxw_col_t c = 0; c < columns; ++c) {
            const int at = static_cast<int>(c);
            const schedule::Column column = table.column(at);
            if (schedule::IsAmount(column)) {
                const Real v = table.amount(r, at);
                sums[c] += v;
                worksheet_write_number(sheet, row, c, static_cast<double>(v), money);
            } else if (column == schedule::Column::Rate) {
                // The plan's decimal read as a number: the cell is a number, shown as written.
                const std::string& text = table.rate(r).text;
                double value = 0;
                // A rate text that does not parse leaves the cell at 0.
                std::from_chars(text.data(), text.data() + text.size(), value);
                worksheet_write_number(sheet, row, c, value, percent);
            } else if (column == schedule::Column::Month && !table.yearly()) {
                const Count m = table.count(r, at);
                // Month cells are real dates on the 1st of the month, so a spreadsheet can sort
                // and filter them.
                lxw_datetime date{};
                date.year = schedule::YearOf(m);
                date.month = schedule::MonthOf(m);
                date.day = 1;
                worksheet_write_datetime(sheet, row, c, &date, month);
            } else {
                worksheet_write_number(sheet, row, c, table.count(r, at), whole);
            }
        }
    }
    // The totals of the run, the interest being the run's own total (what the window shows).
    const schedule::ScheduleRun& run = *table.run();
    const schedule::Totals totals = schedule::TotalsOf(run);
    worksheet_write_string(sheet, row, 0, tx("Totals"), totalText);
    // Column 1 holds the payment count, with "payment" singular only when it is exactly 1.
    worksheet_write_string(
        sheet, row, 1, txf(totals.months == 1 ? N_("%s payment") : N_("%s payments"), {std::to_string(totals.months)}).c_str(),
        totalText);
    // The "Paid in all" figure goes under the Payment column, or under column 2 if the table has
    // none.
    lxw_col_t payment = 2;
    for (lxw_col_t c = 2; c < columns; ++c) {
        const schedule::Column column = table.column(static_cast<int>(c));
        if (column == schedule::Column::Payment)
            payment = c;
        // The balance and non-amount columns get a blank cell, so the top border runs across the
        // whole row.
        if (!schedule::IsAmount(column) || column == schedule::Column::Balance) {
            worksheet_write_blank(sheet, row, c, totalText);
            continue;
        }
        // Interest uses the run's own total, converted from cents for the lender's run, rather
        // than the sum of the rounded cells, so it matches the window. Other amounts use their
        // column sums.
        const Real total = column == schedule::Column::Interest ? run.dollars(totals.interest) : sums[c];
        worksheet_write_number(sheet, row, c, static_cast<double>(total), totalMoney);
    }
    ++row;
    // Everything paid: payments, extras and premiums.
    Real paid = run.dollars(totals.paid);
    for (lxw_col_t c = 0; c < columns; ++c)
        if (table.column(static_cast<int>(c)) == schedule::Column::Insurance)
            paid += sums[c];
    worksheet_write_string(sheet, row, 0, tx("Paid in all"), bold);
    worksheet_write_number(sheet, row, payment, static_cast<double>(paid), totalMoney);

    // The widths of the first two columns depend on whether the month column holds a year or a
    // month date. All remaining columns share one width.
    worksheet_set_column(sheet, 0, 0, table.yearly() ? 8 : 6, nullptr);
    worksheet_set_column(sheet, 1, 1, table.yearly() ? 10 : 16, nullptr);
    worksheet_set_column(sheet, 2, columns - 1, 15, nullptr);
    worksheet_set_landscape(sheet);
    worksheet_repeat_rows(sheet, headerRow, headerRow);

    // The library writes its cells' numbers on closing, with snprintf, which a
    // German or French process would give a decimal comma no spreadsheet reads.
    const lxw_error closed = [book] {
        // The guard lives only for the workbook_close call, where the numbers are actually
        // written.
        const CNumbers cNumbers;
        return workbook_close(book);
    }();
    // Any failure returns empty bytes with the reason in *failure, which must point to a string.
    if (closed != LXW_NO_ERROR) {
        *failure = QString::fromUtf8(lxw_strerror(closed));
        return {};
    }
    QFile written(QFile::decodeName(path));
    if (!written.open(QIODevice::ReadOnly)) {
        *failure = written.errorString();
        return {};
    }
    // The whole workbook is returned in memory. It is written to its real destination by
    // saveWhole.
    return written.readAll();
}

QString saveWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and renames it only on commit, so a failed export
    // leaves any existing file at `path` as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return qtx("The schedule could not be saved to %1: %2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        // The reason is read before cancelWriting drops the temporary file.
        const QString why = file.errorString();
        file.cancelWriting();
        return qtx("The schedule could not be saved to %1: %2").arg(QDir::toNativeSeparators(path), why);
    }
    // An empty string means the file was written.
    return {};
}

}  // namespace qm
