// A plan's runs as text, whatever the locale: amounts in full and with two
// decimals, months, and the months as CSV (RFC 4180), for the command line
// and the plan window's export.
#pragma once

#include <string>

#include "plan/plan.h"

namespace qm::plan {

// The columns of a plan's months, in order.
enum class PlanColumn { Number, Month, Rate, Payment, Interest, Principal, Prepayment, Insurance, Balance, Count };
inline constexpr const char* kPlanColumns[static_cast<int>(PlanColumn::Count)] = {
    "payment_number", "month", "rate", "payment", "interest", "principal", "prepayment", "insurance", "balance"};

// An amount of the run with two decimals and '.' (the lender's: its cents).
std::string PlainAmount(const PlanRun& run, Real amount);
// At full precision: 18 significant digits for the exact model, whole cents
// for the lender's.
std::string FullAmount(const PlanRun& run, Real amount);
// "2026-01".
std::string IsoMonth(Count monthIndex);
// The annual percent in force for a row, as a plain decimal.
const std::string& RateText(const PlanRun& run, const PlanRow& row);
// A row's value in a column as the CSV writes it.
std::string CsvCell(const PlanRun& run, const PlanRow& row, PlanColumn column);
// "none" in the user's language: a summary's or Compare's value that a plan
// does not have (the files keep their own "none" or null).
std::string NoneText();
// The whole run: a header row, then one row per payment, CRLF line ends.
std::string PlanCsvText(const PlanRun& run);

}  // namespace qm::plan
