// Slow, plain references of the five screen calculations that the screen fuzz
// targets hold the screens against, write for write and message for message,
// with United States settings. Each is written straight from the screen's
// rules: its own field table, the conversions by the grammars of reference.h,
// every operation in the stated order in extended precision, faults found
// from the values, and the result formats spelt out from exact digits.
// Nothing here calls into core/, loan/ or screens/: only the names of the
// fault kinds come from loan/fault.h.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "loan/fault.h"

namespace qm::ref {

struct ExpectedOutcome {
    std::vector<std::pair<std::string, std::string>> writes;
    std::optional<std::string> warning;
    std::optional<FaultKind> fault;
};

// Field texts by control name; a field without a text keeps its default.
using NamedTexts = std::map<std::string, std::string, std::less<>>;

// The most trials the Qualify reference steps through before it declines:
// few enough for a fuzzer's pace, or every trial the screen's search may take
// (it stops at 4,000,000 with its message), some hundred milliseconds for the
// largest searches.
inline constexpr long long kQuickSearchTrials = 200000;
inline constexpr long long kEverySearchTrial = 4000000;

// The outcome of screen `id` for these texts, or nullopt where the reference
// declines (an unknown screen, or a search longer than `mostSearchTrials`).
std::optional<ExpectedOutcome> referenceScreen(std::string_view id, const NamedTexts& texts,
                                               long long mostSearchTrials = kQuickSearchTrials);

}  // namespace qm::ref
