// Two to four plans side by side: the rows the Compare window shows and
// `quillmere-calc compare` prints, each cell kept as a value (so the best of
// a row is found on values, not texts) and formatted with the regional
// settings on demand, or plain for a spreadsheet. The rules of what is ranked
// live here, so that the window and the command line mark the same bests:
//   - the rows that say what a plan is (its loan, its events, its insurance's
//     terms) are descriptions and are not ranked, except the rate while no
//     plan's rate changes;
//   - a plan without insurance pays none, the least there is;
//   - loans that differ in amount or first payment month make the payoff
//     month and the total paid reflect that more than the plans, so those
//     rows are not ranked, and CompareNote says why.
// Interest saved is against a reference plan, the first unless chosen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/regional.h"
#include "plan/plan.h"

namespace qm::plan {

// The rows, in order; kCompareKeys are their keys on the command line and in
// the CSV.
enum class CompareRow {
    Name,
    Amount,
    Rate,
    RateChanges,
    Term,
    FirstPayment,
    Extras,
    InsuranceTerms,
    Payment,
    Payoff,
    Payments,
    Interest,
    Paid,
    Insurance,
    InsuranceEnds,
    InterestSaved,
    Count
};
inline constexpr int kCompareRows = static_cast<int>(CompareRow::Count);
inline constexpr const char* kCompareKeys[kCompareRows] = {
    "name",    "amount",   "rate",     "rate_changes", "term", "first_payment", "extras",         "insurance_terms",
    "payment", "payoff",   "payments", "interest",     "paid", "insurance",     "insurance_ends", "interest_saved"};

inline constexpr std::size_t kMinCompared = 2;
inline constexpr std::size_t kMaxCompared = 4;

// One plan's column. Amounts are in the model's unit (cents in the lender's).
struct ComparedPlan {
    std::string name;
    Plan plan;
    PlanResult result;       // the plan in the comparison's model; error set when it cannot be computed
    Real interestSaved = 0;  // the reference plan's interest minus this one's
};

struct Comparison {
    Model model = Model::Exact;
    std::vector<ComparedPlan> plans;
    std::size_t reference = 0;  // the plan interest saved is measured against
    // Whether the insurance rows apply (some plan has insurance).
    bool hasInsurance() const;
    // Whether some plan's rate changes (rate changes or an adjustable rate).
    bool hasRateChanges() const;
    // Whether a row is shown: the insurance rows only when some plan has
    // insurance, the rate changes only when some plan's rate changes.
    bool shows(CompareRow row) const;
    // Whether the loans differ in amount, or in the month of payment 1.
    bool amountsDiffer() const;
    bool startsDiffer() const;
    // Whether the best of a shown row is looked for (see the top of this file).
    bool ranks(CompareRow row) const;
};

// Computes every plan in `model`. A plan that cannot be computed keeps its
// error in its column; `names` gives each column's title (a plan's own name,
// else the file's name, say). `reference` is taken as 0 when out of range.
Comparison ComparePlans(const std::vector<Plan>& plans, const std::vector<std::string>& names, Model model,
                        std::size_t reference = 0);

// The first plan whose result has an error, or -1.
int FirstFailed(const Comparison& c);

// A cell as text: amounts with the regional currency format, months as
// "May, 2052", counts as digits, the insurance's end as "N (May, 2052)",
// "none" where a plan has no such value; the events in a line
// ("$200.00 a month from payment 13; $10,000.00 once at payment 61").
std::string CompareText(const Comparison& c, CompareRow row, std::size_t column, const RegionalSettings& settings);

// A cell as a plain value for a spreadsheet, whatever the locale: amounts
// with two decimals and '.', no symbol or grouping (the loan's amount and
// rates as written), months as YYYY-MM, counts as digits; the descriptions in
// words with plain figures; empty where a plan has no such value. With another
// decimal separator (the regional one, for pasting), the figures take it.
std::string ComparePlain(const Comparison& c, CompareRow row, std::size_t column,
                         std::string_view decimalSeparator = ".");

// The columns holding the best value of a row (the lowest rate and payment,
// the earliest payoff, the fewest payments and premiums, the least interest,
// paid and insurance, the most interest saved); ties are all best. All false
// where the row is not ranked, where every column holds the same value
// (nothing to choose), and where a plan could not be computed.
std::vector<bool> BestOf(const Comparison& c, CompareRow row);

// The names of the best plans of a row, "; " between them; empty if none.
std::string BestNames(const Comparison& c, CompareRow row);

// The shown rows that are not ranked because the loans differ, in order.
std::vector<CompareRow> NotRanked(const Comparison& c);

// Why rows that are figures are not ranked, in the user's language ("The
// loans differ in amount, so payoff month and total paid are not ranked."),
// or empty.
std::string CompareNote(const Comparison& c);

// The whole comparison as text: one line per row shown, the key, then each
// column, tab-separated ("payoff\tMay, 2052\tMarch, 2049"); then `best` with
// each column's best rows' keys (comma-separated), `reference` with the
// reference plan's name, and `note` with CompareNote when there is one.
std::string CompareLines(const Comparison& c, const RegionalSettings& settings);

// The comparison as CSV (RFC 4180, CRLF), whatever the locale: a header row
// `row`, the plans' names and `best`, then one row per row shown of plain
// values (ComparePlain), its last cell the best plans' names.
std::string CompareCsvText(const Comparison& c);

// "May, 2052".
std::string MonthCommaYear(Count monthIndex);

}  // namespace qm::plan
