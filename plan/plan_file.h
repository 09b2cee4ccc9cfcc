// The plan file: a payoff plan as JSON, the form users keep and the command
// line reads.
//
//   { "format": "quillmere-plan", "version": 1, "name": "...",
//     "loan": { "amount": "200000", "rate": "4.5", "term": 360, "first_payment": "2026-01" },
//     "extra": [ { "every": "month", "amount": "84.45", "from": 61, "to": 120 },
//                { "every": "year", "amount": "5000", "month": 3, "from": 2027, "to": 2040 },
//                { "every": "once", "amount": "10000", "payment": 61, "recast": true },
//                { "every": "two-weeks" } ],
//     "rate_changes": [ { "payment": 61, "rate": "5.5" } ],
//     "adjustable": { "first_change": 61, "every": 12, "index": ["4.10"], "margin": "2.75",
//                     "first_cap": "2", "periodic_cap": "2", "lifetime_cap": "5", "floor": "2.75",
//                     "round_to": "0.125" },
//     "insurance": { "property_value": "250000", "monthly": "95" } }
//
// Read strictly: a file that is not JSON, has a key this version does not
// know, a value of the wrong type or out of range, or a newer version is
// refused whole, with one message naming the file and the place (line and
// column, or the key path such as extra[2].month). Amounts and rates are
// decimal texts in the C locale; a JSON number is accepted too, taken from
// its literal text, never through a binary double. Counts, months and years
// are integers. Only format, version and loan are required. Nothing depends
// on the locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plan/plan.h"

namespace qm::plan {

inline constexpr const char* kPlanFormat = "quillmere-plan";
inline constexpr int kPlanVersion = 1;

struct PlanFileError {
    Message message;    // names the file and the place: "bonus.json: extra[2].month: must be 1 to 12"
    std::string where;  // "line 3, column 7" or the key path
};

struct PlanFileRead {
    std::optional<Plan> plan;  // nothing half-read: empty when refused
    std::optional<PlanFileError> error;
};

// `fileName` is only used in the message.
PlanFileRead ReadPlanText(std::string_view text, const std::string& fileName);
// A folder, or a file that cannot be opened or read, is refused saying so in
// the user's language ("plans: is a folder, not a plan file").
PlanFileRead ReadPlanFile(const std::string& path);

// Why a file could not be read, for an errno, in the user's language
// ("permission denied").
std::string ReadFailure(int error);

// The canonical text of a plan: keys in a fixed order, amounts as the plan's
// decimal texts, optional values left out where absent; reads back to the
// same plan.
std::string PlanText(const Plan& plan);

// Writes the plan text atomically: a temporary file beside `path`, flushed to
// disk, then renamed over it. Empty, or why it failed.
std::optional<std::string> WritePlanFile(const std::string& path, const Plan& plan);

// "2026-01" for a month index, and back (years 1 to 9999).
std::string PlanMonthText(Count monthIndex);
std::optional<Count> ParsePlanMonth(std::string_view text);

}  // namespace qm::plan
