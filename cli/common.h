// What the screen command and the schedule command of quillmere-calc share:
// exit statuses, usage errors, JSON strings, field assignments and the final
// check that standard output was written.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/calculation.h"
#include "core/regional.h"

namespace qm::cli {

inline constexpr int kExitWarning = 1;
inline constexpr int kExitFault = 2;
inline constexpr int kExitUsage = 64;   // sysexits: EX_USAGE
inline constexpr int kExitOutput = 74;  // sysexits: EX_IOERR

// Says why on stderr and returns kExitUsage.
int usageError(const std::string& reason);

// A JSON string literal: quotes, backslashes and control characters escaped.
std::string jsonString(std::string_view text);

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
