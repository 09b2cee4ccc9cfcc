/*
 * Converts field texts to numbers regardless of the process locale. Integers are parsed digit by
 * digit into a 64-bit value. Reals are scanned into sign, digits and exponent under the regional
 * decimal separator, then rebuilt in C form for strtold_l under the C locale. Grouped text is
 * checked group by group, stripped of its thousands separators and rescanned. Only blanks are
 * skipped, not tabs.
 */
#include "core/convert.h"

#include "core/c_numbers.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace qm {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipBlanks(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    return pos;
}

}  // namespace

std::optional<Count> StringToInteger(std::string_view text)
{
    std::size_t pos = skipBlanks(text, 0);
    if (pos == text.size())
        return std::nullopt;

    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        if (!isDigit(text[pos]))
            return std::nullopt;
        value = value * 10 + (text[pos] - '0');
        // Checked after every digit, so the 64-bit value never overflows; "-2147483648" fails,
        // since the magnitude is checked rather than the signed value.
        if (value > std::numeric_limits<Count>::max())
            return std::nullopt;
    }
    return static_cast<Count>(negative ? -value : value);
}

std::optional<RealText> ScanRealText(std::string_view text, const RegionalSettings& settings)
{
    const std::string_view separator = settings.decimalSeparator;
    std::size_t pos = skipBlanks(text, 0);
    RealText number;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        number.negative = text[pos++] == '-';

    bool mantissa = false;
    while (pos < text.size() && isDigit(text[pos])) {
        number.digits += text[pos++];
        mantissa = true;
    }
    // A separator with no digits on either side still counts as a mantissa, so "," under a comma
    // separator reads as 0.
    if (!separator.empty() && text.substr(pos, separator.size()) == separator) {
        pos += separator.size();
        mantissa = true;
        while (pos < text.size() && isDigit(text[pos])) {
            number.digits += text[pos++];
            ++number.fractionDigits;
        }
    }
    if (!mantissa)
        return std::nullopt;

    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        bool negativeExponent = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            negativeExponent = text[pos++] == '-';
        // Accumulation stops at 500 so the int cannot overflow, and any digit left over fails the
        // text: "1e5000" reads 5, 50, 500, then the last '0' remains and fails.
        while (number.exponent < 500 && pos < text.size() && isDigit(text[pos]))
            number.exponent = number.exponent * 10 + (text[pos++] - '0');
        if (pos < text.size() && isDigit(text[pos]))
            return std::nullopt;
        if (negativeExponent)
            number.exponent = -number.exponent;
    }

    pos = skipBlanks(text, pos);
    if (pos != text.size())
        return std::nullopt;
    return number;
}

std::optional<Real> StringToReal(std::string_view text, const RegionalSettings& settings)
{
    const std::optional<RealText> number = ScanRealText(text, settings);
    if (!number)
        return std::nullopt;

    // Rewritten in the C form ("-123.45e-6") for the correctly rounded strtold;
    // "5." and "." need a digit after the point.
    const std::size_t whole = number->digits.size() - static_cast<std::size_t>(number->fractionDigits);
    // For example, "12,5E3" under a comma separator scans as digits 125 with one fraction digit
    // and exponent 3, and becomes "12.5e3".
    std::string plain = number->negative ? "-" : "";
    plain.append(number->digits, 0, whole);
    plain += '.';
    plain += number->fractionDigits > 0 ? number->digits.substr(whole) : std::string("0");
    plain += 'e';
    plain += std::to_string(number->exponent);

    errno = 0;
    char* end = nullptr;
    const Real value = strtold_l(plain.c_str(), &end, CLocale());
    // Any character strtold_l leaves unread fails, and so does a result that overflows to
    // infinity.
    if (end != plain.c_str() + plain.size() || std::isinf(value) || std::isnan(value))
        return std::nullopt;
    return value;  // ERANGE on underflow leaves the denormal or zero: accepted
}

std::optional<std::string> UngroupedRealText(std::string_view text, const RegionalSettings& settings)
{
    const std::string_view separator = settings.thousandsSeparator;
    // With no separator, a separator equal to the decimal one, or text that already reads, there
    // is nothing to ungroup.
    if (separator.empty() || separator == settings.decimalSeparator || ScanRealText(text, settings))
        return std::nullopt;
    // A no-break space is typed as a plain one.
    const bool blank = separator == "\u00A0" || separator == "\u202F" || separator == " ";
    auto separatorAt = [&](std::size_t pos) -> std::size_t {
        if (text.substr(pos, separator.size()) == separator)
            return separator.size();
        return blank && pos < text.size() && text[pos] == ' ' ? 1 : 0;
    };
    std::size_t pos = skipBlanks(text, 0);
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    std::string plain(text.substr(0, pos));
    const std::size_t lead = pos;
    while (pos < text.size() && isDigit(text[pos]))
        plain += text[pos++];
    // The leading group holds one to three digits, so "1234.567" under de_DE fails here.
    if (pos == lead || pos - lead > 3)
        return std::nullopt;
    int groups = 0;
    for (std::size_t width = separatorAt(pos); width > 0; width = separatorAt(pos)) {
        const std::size_t start = pos + width;
        std::size_t end = start;
        while (end < text.size() && isDigit(text[end]))
            ++end;
        // Each later group is exactly three digits: "1.000.000" becomes "1000000", and "1.00"
        // fails.
        if (end - start != 3)
            return std::nullopt;
        plain += text.substr(start, 3);
        pos = end;
        ++groups;
    }
    if (groups == 0)
        return std::nullopt;
    // The rest (decimal part, exponent, blanks) is kept and the whole is rescanned, so "1.000,5"
    // under de_DE becomes "1000,5".
    plain += text.substr(pos);
    if (!ScanRealText(plain, settings))
        return std::nullopt;
    return plain;
}

std::optional<YesNo> YesNoAnswer(std::string_view text)
{
    if (text == "y" || text == "Y")
        return YesNo::Yes;
    if (text == "n" || text == "N")
        return YesNo::No;
    return std::nullopt;
}

}  // namespace qm
