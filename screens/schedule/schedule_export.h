// Saving the schedule shown in the Schedule window: as CSV, the standard
// form with '.' decimals that programs read, or as a spreadsheet file
// (.xlsx) that a spreadsheet opens with real numbers and dates in any
// language. Both write through a temporary file that replaces the chosen one
// only once whole: the file is whole or untouched.
#pragma once

#include <QString>
#include <QStringList>

#include "core/regional.h"
#include "screens/schedule/schedule.h"

namespace qm {

class ScheduleTableModel;

enum class ExportFormat { Csv, Spreadsheet };

// The save dialog's filters, in the order offered, and the format of each.
QStringList exportFilters();
ExportFormat exportFormatOfFilter(const QString& filter);

// The file an export goes to: the path chosen, with the format's suffix
// (".csv", ".xlsx") added unless it already ends so (in any case).
QString exportFilePath(const QString& chosen, ExportFormat format);
QString csvFilePath(const QString& chosen);
// The format a chosen name asks for by its suffix, or `otherwise`.
ExportFormat exportFormatOfPath(const QString& chosen, ExportFormat otherwise);

// The CSV of what the table shows: the monthly rows of the seven columns
// exactly as the command line writes them (schedule::CsvText); with a rate
// or insurance column, or by year, the same plain form ('.' decimals, two
// places, ISO months) with the columns shown.
std::string CsvTextOf(const ScheduleTableModel& table);

// A spreadsheet file of what the table shows: the lines in `above` (what
// the loan is, which run) on top, a header row, one row per payment or year
// with amounts as numbers in a currency format and months as dates, then a
// totals row. Exact runs keep their values to the double's precision, so
// sums in the spreadsheet agree with the totals; the lender's are whole
// cents.
QByteArray XlsxOf(const ScheduleTableModel& table, const QStringList& above, const RegionalSettings& settings,
                  QString* failure);

// Writes `bytes` to `path` through a temporary file renamed over it at the
// end. Returns the failure text, empty when it worked.
QString saveWhole(const QString& path, const QByteArray& bytes);

// "$#,##0.00" in the spreadsheet's own notation: the currency symbol where
// the settings put it, grouping and two decimals that the reader shows in
// its own language.
std::string SpreadsheetCurrencyFormat(const RegionalSettings& settings);

}  // namespace qm
