// The columns of the schedule's table, in order: the table, the copied rows,
// the CSV, the spreadsheet and the printed pages all read them from here.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>

#include "screens/schedule/schedule.h"

namespace qm::schedule {

enum class Column { Number, Month, Payment, Interest, Principal, Prepayment, Balance };
inline constexpr int kColumnCount = static_cast<int>(Column::Balance) + 1;

static_assert(std::size(kColumns) == kColumnCount, "the CSV and the table have the same columns");

// The first two columns hold a count and a month (a year and a count in the
// yearly view); the rest are amounts of the run.
inline constexpr int kFirstAmountColumn = static_cast<int>(Column::Payment);
inline bool IsAmount(int column) { return column >= kFirstAmountColumn && column < kColumnCount; }

inline constexpr std::array<const char*, kColumnCount> kMonthlyHeaders = {
    "No.", "Month", "Payment", "Interest", "Principal", "Prepayment", "Balance"};
inline constexpr std::array<const char*, kColumnCount> kYearlyHeaders = {
    "Year", "Payments", "Payment", "Interest", "Principal", "Prepayment", "Balance at year end"};
// The yearly CSV's header; the monthly one is kColumns (schedule.h).
inline constexpr std::array<const char*, kColumnCount> kYearlyCsvColumns = {
    "year", "payments", "payment", "interest", "principal", "prepayment", "balance"};

}  // namespace qm::schedule
