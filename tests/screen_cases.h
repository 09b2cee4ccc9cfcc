// Shared by the screen calculation tests: field texts from overrides of the
// defaults, one case type, and one runner that compares each outcome as a
// whole (the order of the writes is part of it).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <span>
#include <utility>
#include <vector>

#include "core/calculation.h"

namespace qm {

using Overrides = std::vector<std::pair<const char*, const char*>>;

inline FieldTexts textsWith(std::span<const FieldSpec> fields, const Overrides& overrides)
{
    FieldTexts texts = defaultTexts(fields);
    for (const auto& [name, text] : overrides) {
        const int index = fieldIndex(fields, name);
        EXPECT_GE(index, 0) << "no field " << name;
        if (index >= 0)
            texts[static_cast<std::size_t>(index)] = text;
    }
    return texts;
}

inline void PrintTo(const Write& w, std::ostream* os) { *os << w.label << "=\"" << w.text << '"'; }
inline void PrintTo(const FinalEvent& e, std::ostream* os)
{
    *os << (e.kind == FinalEvent::Kind::Fault ? "fault: " : "warning: ") << e.text;
}

inline FinalEvent warning(const char* text) { return FinalEvent::warning(text); }
inline FinalEvent fault(FaultKind kind) { return FinalEvent::arithmetic(kind); }

// One row of a screen table: the fields that differ from the defaults, every
// write in order, and the final message if any.
struct ScreenCase {
    const char* name;
    Overrides in;
    std::vector<Write> out;
    std::optional<FinalEvent> msg;
};

inline Outcome runScreen(const ScreenDef& screen, const Overrides& in,
                         const RegionalSettings& settings = RegionalSettings::unitedStates())
{
    return screen.calculate(textsWith(screen.fields, in), settings);
}

inline void expectCases(const ScreenDef& screen, std::span<const ScreenCase> cases,
                        const RegionalSettings& settings = RegionalSettings::unitedStates())
{
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome got = runScreen(screen, c.in, settings);
        EXPECT_EQ(got.writes, c.out);
        EXPECT_EQ(got.message, c.msg);
    }
}

}  // namespace qm
