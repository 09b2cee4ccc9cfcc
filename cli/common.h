// What the commands of quillmere-calc share: exit statuses, usage errors,
// the JSON documents and their message objects, field assignments and the
// final check that standard output was written.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/calculation.h"
#include "core/regional.h"

namespace qm::cli {

inline constexpr int kExitWarning = 1;
inline constexpr int kExitFault = 2;
inline constexpr int kExitUsage = 64;   // sysexits: EX_USAGE
inline constexpr int kExitData = 65;    // sysexits: EX_DATAERR (a plan file refused)
inline constexpr int kExitOutput = 74;  // sysexits: EX_IOERR

// Says why on stderr and returns kExitUsage.
int usageError(const std::string& reason);

// Every JSON document is built as one of these (keys in the order written)
// and printed by printJson, on one line.
using Json = nlohmann::ordered_json;
void printJson(const Json& document);

// The message object of every command: {"kind": "warning"|"error",
// "text": ..., "field": the input field or plan key it is about, or null}.
Json messageJson(bool error, const std::string& text, const std::string& field);

// The screen's field texts: the defaults as the window shows them (in the
// regional form), then each FIELD=TEXT in turn. A malformed assignment, an
// unknown field or a field named twice ends the run as a usage error: the
// returned status is then kExitUsage, otherwise 0.
int fieldTexts(const ScreenDef& screen, std::span<const std::string_view> assignments,
               const RegionalSettings& settings, FieldTexts& texts);

// Standard output is written in full or the run fails: a result cut short
// must not look like a whole one. Returns status, or kExitOutput.
int finish(int status);

}  // namespace qm::cli
