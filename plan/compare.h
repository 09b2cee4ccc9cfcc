// Two to four plans side by side: the rows the Compare window shows and
// `quillmere-calc compare` prints, each cell kept as a value (so the best of
// a row is found on values, not texts) and formatted with the regional
// settings on demand. Interest saved is against the first plan.
#pragma once

#include <string>
#include <vector>

#include "core/regional.h"
#include "plan/plan.h"

namespace qm::plan {

// The rows, in order; kCompareKeys are their keys on the command line.
enum class CompareRow { Name, Payment, Payoff, Payments, Interest, Paid, Insurance, InsuranceEnds, InterestSaved, Count };
inline constexpr int kCompareRows = static_cast<int>(CompareRow::Count);
inline constexpr const char* kCompareKeys[kCompareRows] = {
    "name", "payment", "payoff", "payments", "interest", "paid", "insurance", "insurance_ends", "interest_saved"};

inline constexpr std::size_t kMinCompared = 2;
inline constexpr std::size_t kMaxCompared = 4;

// One plan's column. Amounts are in the model's unit (cents in the lender's).
struct ComparedPlan {
    std::string name;
    Plan plan;
    PlanResult result;       // the plan in the comparison's model; error set when it cannot be computed
    Real interestSaved = 0;  // the first plan's interest minus this one's
};

struct Comparison {
    Model model = Model::Exact;
    std::vector<ComparedPlan> plans;
    // Whether the insurance rows apply (some plan has insurance).
    bool hasInsurance() const;
    // Whether a row is shown: the insurance rows only when some plan has it.
    bool shows(CompareRow row) const;
};

// Computes every plan in `model`. A plan that cannot be computed keeps its
// error in its column; `names` gives each column's title (a plan's own name,
// else the file's name, say).
Comparison ComparePlans(const std::vector<Plan>& plans, const std::vector<std::string>& names, Model model);

// The first plan whose result has an error, or -1.
int FirstFailed(const Comparison& c);

// A cell as text: amounts with the regional currency format, months as
// "May, 2052", counts as digits, the insurance's end as "N (May, 2052)",
// "none" where a plan has no such value.
std::string CompareText(const Comparison& c, CompareRow row, std::size_t column, const RegionalSettings& settings);

// The columns holding the best value of a row (the lowest payment, the
// earliest payoff and insurance end, the fewest payments, the least interest,
// paid and insurance, the most interest saved); ties are all best. The
// insurance rows rank only the plans that have insurance. Empty for the name
// row, where every column ranked holds the same value (nothing to choose),
// and where a plan could not be computed.
std::vector<bool> BestOf(const Comparison& c, CompareRow row);

// The whole comparison as text: one line per row shown, the key, then each
// column, tab-separated ("payoff\tMay, 2052\tMarch, 2049").
std::string CompareLines(const Comparison& c, const RegionalSettings& settings);

// The comparison as CSV (RFC 4180, CRLF), whatever the locale: a header row
// `row` and the plans' names, then one row per row shown, amounts with two
// decimals and '.', months as YYYY-MM, the insurance's end as its month.
std::string CompareCsvText(const Comparison& c);

// "May, 2052".
std::string MonthCommaYear(Count monthIndex);

}  // namespace qm::plan
