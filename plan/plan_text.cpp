/*
 * Turns a plan run into text that does not depend on the locale. When the run is in whole cents,
 * its amounts go through CentsText; otherwise they are formatted with a plain '.' and no thousands
 * separator. Months are written as year-month. The CSV is a header taken from kPlanColumns, then
 * one line per PlanRow built cell by cell through CsvCell, each line ending in CRLF.
 */
#include "plan/plan_text.h"

#include <cstdio>

#include "core/format.h"
#include "core/i18n.h"
#include "plan/decimal.h"

namespace qm::plan {

std::string PlainAmount(const PlanRun& run, Real amount)
{
    if (run.inCents())
        return CentsText(static_cast<std::int64_t>(amount));
    // The run gets settings of its own rather than the user's, so the locale's separators never
    // reach a file or the command line.
    RegionalSettings plain;
    plain.thousandsSeparator = "";
    plain.decimalSeparator = ".";
    return FixedText(amount, 18, 2, plain);
}

std::string FullAmount(const PlanRun& run, Real amount)
{
    return run.inCents() ? CentsText(static_cast<std::int64_t>(amount)) : FullText(amount);
}

std::string IsoMonth(Count monthIndex)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d", PlanYearOf(monthIndex), PlanMonthOf(monthIndex));
    return buf;
}

const std::string& RateText(const PlanRun& run, const PlanRow& row)
{
    // A row keeps only the index of its rate step, so its rate is that step's decimal text exactly
    // as the plan gave it; the index must lie within run.rateSteps.
    return run.rateSteps[static_cast<std::size_t>(row.rateStep)].rate.text;
}

std::string CsvCell(const PlanRun& run, const PlanRow& row, PlanColumn column)
{
    switch (column) {
    case PlanColumn::Number: return std::to_string(row.number);
    case PlanColumn::Month: return IsoMonth(row.monthIndex);
    case PlanColumn::Rate: return RateText(run, row);
    case PlanColumn::Payment: return PlainAmount(run, row.payment);
    case PlanColumn::Interest: return PlainAmount(run, row.interest);
    case PlanColumn::Principal: return PlainAmount(run, row.principal);
    case PlanColumn::Prepayment: return PlainAmount(run, row.prepayment);
    case PlanColumn::Insurance: return PlainAmount(run, row.insurance);
    case PlanColumn::Balance: return PlainAmount(run, row.balance);
    case PlanColumn::Count: break;
    }
    return {};
}

std::string PlanCsvText(const PlanRun& run)
{
    std::string out;
    // Count is the enum's last member, so n is the number of real columns (9), the size of
    // kPlanColumns.
    constexpr int n = static_cast<int>(PlanColumn::Count);
    for (int c = 0; c < n; ++c)
        out += std::string(c ? "," : "") + kPlanColumns[c];
    out += "\r\n";
    for (const PlanRow& row : run.rows) {
        for (int c = 0; c < n; ++c)
            out += (c ? "," : "") + CsvCell(run, row, static_cast<PlanColumn>(c));
        out += "\r\n";
    }
    return out;
}

std::string NoneText() { return txc("no value", NC_("no value", "none")); }

}  // namespace qm::plan
