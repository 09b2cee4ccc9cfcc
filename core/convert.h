// The two field conversions: a field's text either converts as a whole or the
// field fails. Both are independent of the process locale; the decimal
// separator comes from the regional settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/regional.h"
#include "loan/real.h"

namespace qm {

// Leading blanks, then an optionally signed decimal number within
// +-2147483647. Nothing may follow. There is no hexadecimal form: a leading
// "$" is a dollar sign typed into a money field, and fails like any other
// character that is not part of a number.
std::optional<Count> StringToInteger(std::string_view text);

// A real field's text as its grammar reads it: blanks, optional sign, digits
// with an optional decimal separator (a lone separator reads as 0), an
// optional exponent ("E" with no digits is 0; its digits are read until it
// reaches 500), trailing blanks. Its value is
// +-digits x 10^(exponent - fractionDigits), exactly.
struct RealText {
    bool negative = false;
    std::string digits;      // every typed digit, integer and fraction part
    int fractionDigits = 0;  // how many of them follow the separator
    int exponent = 0;
};
std::optional<RealText> ScanRealText(std::string_view text, const RegionalSettings& settings);

// That text correctly rounded; beyond the extended range is a failure, too
// small becomes zero or denormal.
std::optional<Real> StringToReal(std::string_view text, const RegionalSettings& settings);

// A real field's text with the regional thousands separator between groups
// of three digits of its whole part ("1.000", "100.000,5" under de_DE; a
// plain blank stands for a blank separator): the text without them, which
// then reads. Empty when the text reads as it is or is not grouped so.
std::optional<std::string> UngroupedRealText(std::string_view text, const RegionalSettings& settings);

// A y/n field: exactly one letter, "y" or "n" in either case, no blanks.
enum class YesNo { Yes, No };
std::optional<YesNo> YesNoAnswer(std::string_view text);

}  // namespace qm
