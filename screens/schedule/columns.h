// The columns of the schedule's table, in order: the table, the copied rows,
// the CSV, the spreadsheet and the printed pages all read them from here. A
// plan with rate changes shows the rate, one with mortgage insurance the
// premium; the others show the seven columns of the screens' schedule.
#pragma once

#include <array>
#include <iterator>
#include <string_view>
#include <vector>

#include "core/i18n.h"
#include "screens/schedule/schedule.h"

namespace qm::schedule {

enum class Column { Number, Month, Rate, Payment, Interest, Principal, Prepayment, Insurance, Balance };
inline constexpr int kAllColumns = static_cast<int>(Column::Balance) + 1;

struct ColumnNames {
    const char* monthly;    // the table's header, monthly (translated in the "column" context)
    const char* yearly;     // by calendar year
    const char* csv;        // the CSV's header, monthly
    const char* yearlyCsv;  // by calendar year
};
inline constexpr std::array<ColumnNames, kAllColumns> kColumnNames = {{
    {NC_("column", "No."), NC_("column", "Year"), "payment_number", "year"},
    {NC_("column", "Month"), NC_("column", "Payments"), "month", "payments"},
    {NC_("column", "Rate (%)"), NC_("column", "Rate at year end (%)"), "rate", "rate"},
    {NC_("column", "Payment"), NC_("column", "Payment"), "payment", "payment"},
    {NC_("column", "Interest"), NC_("column", "Interest"), "interest", "interest"},
    {NC_("column", "Principal"), NC_("column", "Principal"), "principal", "principal"},
    {NC_("column", "Prepayment"), NC_("column", "Prepayment"), "prepayment", "prepayment"},
    {NC_("column", "Insurance"), NC_("column", "Insurance"), "insurance", "insurance"},
    {NC_("column", "Balance"), NC_("column", "Balance at year end"), "balance", "balance"},
}};

inline const ColumnNames& NamesOf(Column c) { return kColumnNames[static_cast<std::size_t>(c)]; }

// The first two columns hold a count and a month (a year and a count in the
// yearly view), the rate is a percentage, the rest are amounts of the run.
inline constexpr bool IsAmount(Column c)
{
    return c != Column::Number && c != Column::Month && c != Column::Rate;
}

// The columns shown, in order.
inline std::vector<Column> ShownColumns(bool rate, bool insurance)
{
    std::vector<Column> out;
    for (int k = 0; k < kAllColumns; ++k) {
        const auto c = static_cast<Column>(k);
        if ((c == Column::Rate && !rate) || (c == Column::Insurance && !insurance))
            continue;
        out.push_back(c);
    }
    return out;
}

// Without rate and insurance, the CSV's columns are the command line's (kColumns).
constexpr bool SameAsCommandLine()
{
    std::size_t k = 0;
    for (const ColumnNames& n : kColumnNames) {
        const std::string_view name = n.csv;
        if (name == "rate" || name == "insurance")
            continue;
        if (k >= std::size(kColumns) || name != kColumns[k])
            return false;
        ++k;
    }
    return k == std::size(kColumns);
}
static_assert(SameAsCommandLine(), "the CSV and the command line have the same columns");

}  // namespace qm::schedule
