/*
 * Reference checks that work out exactly, and independently of the code under test, what parsing
 * and formatting should give. Text goes through referenceInteger or referenceRealGrammar into an
 * integer or an ExactDecimal (digits times 10^exponent10, with no leading or trailing zeros), and
 * isCorrectlyRounded compares that value with BigInt arithmetic against the halfway points around
 * a candidate Real. In the other direction, exactDigits writes a Real's exact decimal expansion
 * and formatRounding rounds it for a given precision and number of decimals. checkScientific and
 * parseCurrencyText then take formatted texts apart so they can be compared with those digits. No
 * function keeps state between calls.
 */
#include "fuzz/reference.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm::ref {

// ---- the field grammars ----------------------------------------------------

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

std::string_view withoutLeadingZeros(std::string_view s)
{
    const auto first = s.find_first_not_of('0');
    // A run of zeros only, such as "000", gives the empty view, so callers must read empty as
    // zero.
    return first == std::string_view::npos ? std::string_view() : s.substr(first);
}

}  // namespace

std::optional<std::int32_t> referenceInteger(std::string_view text)
{
    std::size_t i = 0;
    // Only leading spaces are skipped, so a trailing space fails the all-digits test below.
    while (i < text.size() && text[i] == ' ')
        ++i;
    const std::string_view body = text.substr(i);
    if (body.empty())
        return std::nullopt;

    const bool negative = body[0] == '-';
    // A sign with nothing after it, such as "-", leaves digits empty and is refused.
    const std::string_view digits = body[0] == '-' || body[0] == '+' ? body.substr(1) : body;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), digit))
        return std::nullopt;
    const std::string_view significant = withoutLeadingZeros(digits);
    // Eleven or more significant digits cannot fit, and ten digits stay below 10^10, so the loop
    // cannot overflow 64 bits.
    if (significant.size() > 10)
        return std::nullopt;
    std::uint64_t magnitude = 0;
    for (const char c : significant)
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    // The bound is the same for both signs: "-2147483647" passes and "-2147483648" is refused.
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::optional<ExactDecimal> referenceRealGrammar(std::string_view text, std::string_view separator)
{
    std::size_t i = 0;
    // Advances i over the characters accept takes and returns the span it passed.
    auto run = [&](auto accept) {
        const std::size_t from = i;
        while (i < text.size() && accept(text[i]))
            ++i;
        return text.substr(from, i - from);
    };

    run([](char c) { return c == ' '; });
    ExactDecimal exact;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        exact.negative = text[i++] == '-';
    const std::string_view whole = run(digit);
    std::string_view fraction;
    bool separatorSeen = false;
    // With an empty separator no fraction is read, so "1.5" leaves ".5" unread and is refused.
    if (!separator.empty() && text.substr(i).starts_with(separator)) {
        separatorSeen = true;
        i += separator.size();
        fraction = run(digit);
    }
    // A separator alone is accepted: with "." as the separator, " . " parses as zero.
    if (whole.empty() && !separatorSeen)
        return std::nullopt;

    long exponent = 0;
    // An 'e' with no digits after it leaves the exponent 0, so "1e" reads as 1.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        // Each further digit is taken only while the exponent is below 500.
        for (; i < text.size() && digit(text[i]); ++i) {
            // Leading zeros keep the exponent at 0, so "1e0004999" passes, while "1e5000" is
            // refused at its last digit.
            if (exponent >= 500)
                return std::nullopt;
            exponent = exponent * 10 + (text[i] - '0');
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    run([](char c) { return c == ' '; });
    // Anything left over, such as a second sign or a letter, refuses the whole text.
    if (i != text.size())
        return std::nullopt;

    std::string all = std::string(whole) + std::string(fraction);
    // For example, "12.50e1" gives "1250" with exponent 1 - 2 = -1. Stripping the trailing zero
    // then gives "125" x 10^0.
    exact.exponent10 = exponent - static_cast<long>(fraction.size());
    all = std::string(withoutLeadingZeros(all));
    while (!all.empty() && all.back() == '0') {
        all.pop_back();
        ++exact.exponent10;
    }
    exact.digits = all;
    // Zero keeps the parsed sign, so "-0" is negative with empty digits.
    if (all.empty())
        exact.exponent10 = 0;
    return exact;
}

// ---- exact rounding checks ---------------------------------------------------

namespace {

constexpr int kLowestPower = -16445;  // the last bit of the smallest denormal

// |value| = mantissa x 2^power, exactly.
struct Dyadic {
    std::uint64_t mantissa = 0;
    int power = 0;
};

// Canonical form: a 64-bit mantissa with its top bit set, or the denormal
// scale with power kLowestPower.
Dyadic dyadicOf(Real magnitude)
{
    if (magnitude == 0)
        return {0, kLowestPower};
    int e = 0;
    const Real f = std::frexp(magnitude, &e);
    // frexp gives f in [0.5, 1), so scaling by 2^64 puts the top bit at bit 63.
    Dyadic d{static_cast<std::uint64_t>(std::ldexp(f, 64)), e - 64};
    if (d.power < kLowestPower) {
        // A value below 2^kLowestPower x 2^63 is denormal and therefore a multiple of
        // 2^kLowestPower, so the bits shifted out are zero.
        d.mantissa >>= (kLowestPower - d.power);
        d.power = kLowestPower;
    }
    return d;
}

// Compares digits x 10^exponent10 with n x 2^power.
int compareExact(const ExactDecimal& exact, BigInt n, long power)
{
    // Both sides are scaled to integers before comparing. For example, "5"x10^-1 against 1x2^-1
    // becomes 5x2 against 1x10, which compares equal. The sign is ignored.
    BigInt left = BigInt::fromDecimal(exact.digits);
    if (exact.exponent10 >= 0)
        left.mul(BigInt::powerOf(10, static_cast<unsigned>(exact.exponent10)));
    else
        n.mul(BigInt::powerOf(10, static_cast<unsigned>(-exact.exponent10)));
    if (power >= 0)
        n.shiftLeft(static_cast<unsigned>(power));
    else
        left.shiftLeft(static_cast<unsigned>(-power));
    return compare(left, n);
}

// 2k+1 or 4k-1 and the like without a subtraction below zero.
BigInt times(std::uint64_t k, unsigned shift, std::uint32_t plus)
{
    BigInt n(k);
    n.shiftLeft(shift).addSmall(plus);
    return n;
}

}  // namespace

bool isCorrectlyRounded(const ExactDecimal& exact, std::optional<Real> value)
{
    // Rounding reaches infinity from (2^65 - 1) x 2^16319 up: half an ulp
    // above the largest value, whose odd mantissa loses the tie.
    const BigInt overflowMidpoint = times(~std::uint64_t{0}, 1, 1);
    // No value means the parser reported overflow. That is right only when the magnitude reaches
    // the overflow midpoint.
    if (!value)
        return !exact.digits.empty() && compareExact(exact, overflowMidpoint, 16319) >= 0;

    const Real v = *value;
    if (!std::isfinite(v))
        return false;
    // A zero of either sign matches empty digits.
    if (exact.digits.empty())
        return v == 0;
    // A zero result is not checked for sign, since a value can underflow to zero.
    if (v != 0 && std::signbit(v) != exact.negative)
        return false;

    const Dyadic d = dyadicOf(std::fabs(v));
    if (d.mantissa == 0)  // zero: the exact value is at most half the smallest denormal
        return compareExact(exact, BigInt(1), kLowestPower - 1) <= 0;

    const bool even = d.mantissa % 2 == 0;
    // Halfway up to the next value, and down to the previous one (closer when
    // the mantissa is a power of two above the denormals).
    const int above = compareExact(exact, times(d.mantissa, 1, 1), d.power - 1);
    // At a power of two the gap below is half as wide, so the midpoint below is (4m-1) x 2^(p-2) =
    // m - 1/4. Denormals are spaced evenly, so kLowestPower is excluded.
    const bool powerOfTwo = d.mantissa == (std::uint64_t{1} << 63) && d.power > kLowestPower;
    const int below = powerOfTwo ? compareExact(exact, times(d.mantissa - 1, 2, 3), d.power - 2)
                                 : compareExact(exact, times(d.mantissa - 1, 1, 1), d.power - 1);
    // A value exactly on a midpoint rounds to the even mantissa, so such a tie is accepted only
    // when m is even.
    return (above < 0 || (above == 0 && even)) && (below > 0 || (below == 0 && even));
}

// Unlike ExactDecimal, exponent10 here is the power of the first digit. For example, 0.75 has
// mantissa 3 and power -2, giving 3 x 25 = "75" with exponent10 = 2 - 1 - 2 = -1.
DecimalDigits exactDigits(Real magnitude)
{
    magnitude = std::fabs(magnitude);
    if (magnitude == 0)
        return {};
    int e = 0;
    const Real f = std::frexp(magnitude, &e);
    std::uint64_t mantissa = static_cast<std::uint64_t>(std::ldexp(f, 64));
    int power = e - 64;
    // Removing factors of two keeps the power of five below as small as possible.
    while (mantissa % 2 == 0) {
        mantissa /= 2;
        ++power;
    }
    DecimalDigits out;
    if (power >= 0) {
        BigInt n(mantissa);
        out.digits = n.shiftLeft(static_cast<unsigned>(power)).toDecimal();
        out.exponent10 = static_cast<int>(out.digits.size()) - 1;
    } else {
        // m x 2^-k = m x 5^k x 10^-k
        BigInt n(mantissa);
        out.digits = n.mul(BigInt::powerOf(5, static_cast<unsigned>(-power))).toDecimal();
        out.exponent10 = static_cast<int>(out.digits.size()) - 1 + power;
    }
    // The 2^power branch can end in zeros: 5 x 2^1 gives "10", which becomes "1" with exponent10
    // 1.
    out.digits.erase(out.digits.find_last_not_of('0') + 1);
    return out;
}

namespace {

// Adds one at the last digit; a carry out of the first adds a leading 1.
void incrementLast(DecimalDigits& d)
{
    std::size_t i = d.digits.size();
    // "999" with exponent10 2 becomes "1000" with exponent10 3. Trailing zeros stay for the caller
    // to remove.
    while (i > 0 && d.digits[i - 1] == '9')
        d.digits[--i] = '0';
    if (i == 0) {
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent10;
    } else {
        ++d.digits[i - 1];
    }
}

}  // namespace

DecimalDigits formatRounding(const DecimalDigits& exact, int precision, int decimals)
{
    DecimalDigits d = exact;
    if (d.digits.empty())
        return d;

    // The value is first rounded half-to-even to 18 significant digits, then rounded half-up to
    // the format below.
    if (d.digits.size() > 18) {
        const std::string rest = d.digits.substr(18);
        d.digits.resize(18);
        // exact.digits ends in a non-zero digit, so "5" alone is the tie.
        const bool up = rest[0] > '5' || (rest[0] == '5' && (rest.size() > 1 || (d.digits[17] - '0') % 2 == 1));
        if (up)
            incrementLast(d);
    }

    // lowestKept is the power of the last digit kept. For 1234.5678 ("12345678", exponent10 3)
    // with precision 6 and 2 decimals, it is max(-2, -2) = -2. That keeps 6 digits and rounds
    // "123456" up on the '7' to give 1234.57.
    const int lowestKept = std::max(-decimals, d.exponent10 - precision + 1);
    const int kept = d.exponent10 - lowestKept + 1;  // digits before the cut
    // kept is -1 when the value lies wholly below the digit after the cut, such as 0.0004 with 2
    // decimals, so it rounds to zero.
    if (kept < 0)
        return {};
    if (kept < static_cast<int>(d.digits.size())) {
        const bool up = d.digits[static_cast<std::size_t>(kept)] >= '5';
        d.digits.resize(static_cast<std::size_t>(kept));
        if (up) {
            // With no digits before the cut, such as 0.006 with 2 decimals, the value rounds up to
            // a single 1 at the last kept place, giving 0.01. A value like 0.004 drops to empty.
            if (kept == 0) {
                d.digits = "1";
                d.exponent10 = lowestKept;
            } else {
                incrementLast(d);
            }
        }
    }
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    if (d.digits.empty())
        return {};
    return d;
}

// ---- currency texts ----------------------------------------------------------

const char* positivePattern(int format)
{
    // S stands for the symbol and N for the number. Any other character is copied as it is.
    static constexpr const char* kPatterns[] = {"SN", "NS", "S N", "N S"};
    // A format out of range takes the nearest end of the table.
    return kPatterns[std::clamp(format, 0, 3)];
}

const char* negativePattern(int format)
{
    static constexpr const char* kPatterns[] = {
        "(SN)", "-SN", "S-N", "SN-", "(NS)", "-NS", "N-S", "NS-",
        "-N S", "-S N", "N S-", "S N-", "S -N", "N- S", "(S N)", "(N S)",
    };
    return kPatterns[std::clamp(format, 0, 15)];
}

namespace {

std::string expand(std::string_view pattern, std::string_view symbol)
{
    std::string out;
    for (const char c : pattern)
        out += c == 'S' ? std::string(symbol) : std::string(1, c);
    return out;
}

// The number part: integer digits grouped by three from the right, the
// decimal separator, two decimals.
std::string parseNumberPart(std::string_view n, std::string_view thousands, std::string_view decimal,
                            ParsedCurrency& out)
{
    auto trailingDigits = [](std::string_view s) {
        std::size_t k = 0;
        while (k < s.size() && digit(s[s.size() - 1 - k]))
            ++k;
        return k;
    };
    // Exactly two decimals are required. "1.234" takes "34", leaves "1.2", and fails the separator
    // test.
    if (n.size() < 2 || trailingDigits(n) < 2)
        return "no two decimals";
    out.decimalDigits = std::string(n.substr(n.size() - 2));
    n.remove_suffix(2);
    if (!n.ends_with(decimal))
        return "no decimal separator before the decimals";
    n.remove_suffix(decimal.size());

    std::string integer;
    // Groups are read from the right, and only the leftmost may be shorter than three digits:
    // "1,234" passes and "12,34" does not.
    for (;;) {
        const std::size_t k = trailingDigits(n);
        if (k == 0 || k > 3)
            return "a digit group of " + std::to_string(k);
        integer.insert(0, n.substr(n.size() - k));
        n.remove_suffix(k);
        if (n.empty())
            break;
        if (k < 3)
            return "a short group inside the number";
        if (!n.ends_with(thousands))
            return "no thousands separator between groups";
        n.remove_suffix(thousands.size());
    }
    // "0.50" is accepted and "01.00" is not.
    if (integer.size() > 1 && integer[0] == '0')
        return "a leading zero";
    out.integerDigits = integer;
    return {};
}

}  // namespace

ParsedCurrency parseCurrencyText(std::string_view text, std::string_view symbol, int positiveFormat,
                                 int negativeFormat, std::string_view thousands, std::string_view decimal)
{
    ParsedCurrency out;
    // The positive pattern is tried first, so a text that fits both reads as positive. On failure
    // the error of the last attempt is kept.
    for (const bool negative : {false, true}) {
        const std::string_view pattern = negative ? negativePattern(negativeFormat) : positivePattern(positiveFormat);
        const std::size_t at = pattern.find('N');
        const std::string prefix = expand(pattern.substr(0, at), symbol);
        const std::string suffix = expand(pattern.substr(at + 1), symbol);
        // The length test keeps the prefix and suffix from overlapping inside a short text.
        if (text.size() < prefix.size() + suffix.size() || !text.starts_with(prefix) || !text.ends_with(suffix)) {
            out.error = "does not fit the pattern";
            continue;
        }
        const std::string_view n = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
        ParsedCurrency attempt;
        attempt.negative = negative;
        attempt.error = parseNumberPart(n, thousands, decimal, attempt);
        if (attempt.error.empty())
            return attempt;
        out.error = attempt.error;
    }
    return out;
}

std::string checkScientific(std::string_view text, bool negative, const DecimalDigits& rounded, int precision,
                            std::string_view decimal)
{
    if (negative != text.starts_with('-'))
        return "sign";
    if (negative)
        text.remove_prefix(1);
    if (text.empty() || text[0] < '1' || text[0] > '9')
        return "first digit";
    std::string digits(1, text[0]);
    text.remove_prefix(1);
    if (text.starts_with(decimal)) {
        text.remove_prefix(decimal.size());
        std::size_t k = 0;
        while (k < text.size() && digit(text[k]))
            ++k;
        // rounded.digits has no trailing zeros, so the text may not have any either. A separator
        // with no digits after it, as in "1.E5", is refused.
        if (k == 0 || text[k - 1] == '0')
            return "decimals empty or with a trailing zero";
        digits += text.substr(0, k);
        text.remove_prefix(k);
    }
    if (!text.starts_with('E'))
        return "no E";
    text.remove_prefix(1);
    const bool negativePower = text.starts_with('-');
    if (negativePower)
        text.remove_prefix(1);
    // At most five digits with no leading zero keeps stoi within range.
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), digit) ||
        (text.size() > 1 && text[0] == '0'))
        return "power";
    const int power = std::stoi(std::string(text)) * (negativePower ? -1 : 1);
    if (static_cast<int>(digits.size()) > precision)
        return "more than " + std::to_string(precision) + " digits";
    // Both use the power of the first digit, so the E power compares directly with exponent10.
    if (digits != rounded.digits || power != rounded.exponent10)
        return "value: expected " + rounded.digits + "E" + std::to_string(rounded.exponent10);
    return {};
}

}  // namespace qm::ref
