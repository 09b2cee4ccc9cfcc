/*
 * Reads decimal texts into ExactDecimal (sign, digit string, power of ten) and works on them
 * exactly, with digit strings and 128-bit integers instead of binary floating point. The parsers,
 * Times and DecimalOf all build their results through normalised, so digits never carry leading or
 * trailing zeros. From an ExactDecimal the code goes three ways: to an extended Real (RealOf), to
 * whole cents for the lender's model (ToCents, MonthlyInterestCents), or to 10^-18 fixed point for
 * the adjustable rate (FixedOf, DecimalOf, RoundToStep). ExactText and FullText turn extended
 * values back into text, and ShareThreshold uses both directions to test balances against a share
 * of a value.
 */
#include "plan/decimal.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <charconv>
#include <limits>

#include "core/c_numbers.h"
#include "core/convert.h"
#include "core/format.h"

namespace qm::plan {

namespace {

// Holds the carries of timesDigits and the fast path of MonthlyInterestCents, where a 64-bit value
// times an 18-digit number must not overflow.
__extension__ using Wide = unsigned __int128;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits, most significant first, times a non-negative 64-bit factor.
std::string timesDigits(const std::string& digits, std::uint64_t factor)
{
    // Schoolbook multiplication from the last digit up; digits left in the carry are prepended.
    // "25" x 4: 5x4 = 20 writes 0 with carry 2, then 2x4+2 = 10 writes 0 with carry 1, giving "1"
    // + "00" = "100".
    std::string out(digits.size(), '0');
    Wide carry = 0;
    for (std::size_t k = digits.size(); k-- > 0;) {
        const Wide t = static_cast<Wide>(digits[k] - '0') * factor + carry;
        out[k] = static_cast<char>('0' + static_cast<int>(t % 10));
        carry = t / 10;
    }
    std::string front;
    while (carry > 0) {
        front.insert(front.begin(), static_cast<char>('0' + static_cast<int>(carry % 10)));
        carry /= 10;
    }
    return front + out;
}

// Digits and a power of ten into the normal form: no leading or trailing
// zeros, zero with no digits.
std::optional<ExactDecimal> normalised(bool negative, std::string digits, long long exponent)
{
    // All zeros give zero with no digits, and the sign flag is kept as given.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return ExactDecimal{negative, {}, 0};
    digits.erase(0, first);
    const std::size_t lastNonZero = digits.find_last_not_of('0');
    // Each trailing zero dropped moves into the exponent: "12300" at exponent -2 loses two zeros
    // and becomes "123" at exponent 0.
    exponent += static_cast<long long>(digits.size() - 1 - lastNonZero);
    digits.erase(lastNonZero + 1);
    // Keeping exponents within half the int range leaves room for the small shifts made on int
    // exponents later (ShareThreshold adds and subtracts 2).
    if (exponent < std::numeric_limits<int>::min() / 2 || exponent > std::numeric_limits<int>::max() / 2)
        return std::nullopt;
    return ExactDecimal{negative, std::move(digits), static_cast<int>(exponent)};
}

}  // namespace

std::optional<ExactDecimal> ReadExactDecimal(std::string_view text, const RegionalSettings& settings)
{
    const std::optional<RealText> typed = ScanRealText(text, settings);
    if (!typed)
        return std::nullopt;
    // The digit string is scaled by the scanned exponent less the count of fraction digits, so the
    // separator's position never needs to be kept.
    return normalised(typed->negative, typed->digits,
                      static_cast<long long>(typed->exponent) - typed->fractionDigits);
}

std::optional<ExactDecimal> ParseDecimal(std::string_view text)
{
    std::size_t k = 0;
    const bool negative = k < text.size() && text[k] == '-';
    if (negative)
        ++k;
    std::string digits;
    long long fraction = 0;
    bool point = false;
    for (; k < text.size(); ++k) {
        const char c = text[k];
        if (isDigit(c)) {
            digits += c;
            // Counts only digits after the point: "84.450" gives digits "84450" and fraction 3,
            // which normalised turns into "8445" at exponent -2.
            fraction += point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A lone "." or "-" has no digits and is rejected; "5." and ".5" are accepted.
    if (digits.empty())
        return std::nullopt;
    long long exponent = 0;
    if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
        ++k;
        const bool down = k < text.size() && text[k] == '-';
        if (k < text.size() && (text[k] == '-' || text[k] == '+'))
            ++k;
        // An 'e' must be followed by at least one more character; "1e" and "1e-" fail, and "1e+x"
        // fails below because k stops short of the end.
        if (k == text.size())
            return std::nullopt;
        for (; k < text.size() && isDigit(text[k]); ++k) {
            exponent = exponent * 10 + (text[k] - '0');
            // The cap keeps the long long accumulator far from overflow and leaves the range check
            // in normalised to reject what is too large.
            if (exponent > 100000000)
                return std::nullopt;
        }
        if (down)
            exponent = -exponent;
    }
    if (k != text.size())
        return std::nullopt;
    return normalised(negative, std::move(digits), exponent - fraction);
}

std::string DecimalText(const ExactDecimal& d)
{
    if (d.digits.empty())
        return "0";
    std::string out = d.negative ? "-" : "";
    const long long size = static_cast<long long>(d.digits.size());
    // "8445" at exponent -2 gives point 2 and "84.45"; "25" at exponent -2 gives point 0 and
    // "0.25".
    const long long point = size + d.exponent;  // digits before the decimal point
    // Beyond 30 zeros either way the plain form is replaced by "digits e exponent", which
    // ParseDecimal still reads.
    if (d.exponent > 30 || point < -30)
        return out + d.digits + "e" + std::to_string(d.exponent);
    if (d.exponent >= 0)
        return out + d.digits + std::string(static_cast<std::size_t>(d.exponent), '0');
    if (point <= 0)
        return out + "0." + std::string(static_cast<std::size_t>(-point), '0') + d.digits;
    return out + d.digits.substr(0, static_cast<std::size_t>(point)) + "." +
           d.digits.substr(static_cast<std::size_t>(point));
}

std::string ExactText(Real value)
{
    if (value == 0 || !std::isfinite(value))
        return "0";
    // A binary fraction with b fraction bits has exactly b decimal places.
    const int e = std::ilogb(value);
    // The lowest bit of the value is 2^(e - (LDBL_MANT_DIG - 1)), and 2^-b has exactly b decimal
    // places, so this many places print the value with no rounding; 0.5 needs at most
    // LDBL_MANT_DIG places.
    const int places = std::max(0, LDBL_MANT_DIG - 1 - e);
    // The 4950 extra characters cover the whole-number digits of the largest extended value (about
    // 4933) plus sign and point.
    std::string buf(static_cast<std::size_t>(places) + 4950, '\0');
    const CNumbers cNumbers;
    const int n = std::snprintf(buf.data(), buf.size(), "%.*Lf", places, value);
    buf.resize(static_cast<std::size_t>(n));
    // The trailing zeros that %Lf pads with are dropped by the normalisation in ParseDecimal,
    // which reads only '.' as the point.
    const std::optional<ExactDecimal> d = ParseDecimal(buf);
    return d ? DecimalText(*d) : "0";
}

std::optional<Real> RealOf(const ExactDecimal& d)
{
    if (d.digits.empty())
        return d.negative ? -Real{0} : Real{0};
    // No decimal point in the text, so no locale can change how it reads.
    const std::string text = (d.negative ? "-" : "") + d.digits + "e" + std::to_string(d.exponent);
    errno = 0;
    const Real v = std::strtold(text.c_str(), nullptr);
    // Only overflow to infinity is refused; an underflow keeps whatever strtold returned.
    if (errno == ERANGE && std::isinf(v))
        return std::nullopt;
    return v;
}

int Compare(const ExactDecimal& a, const ExactDecimal& b)
{
    const bool aZero = a.digits.empty(), bZero = b.digits.empty();
    if (aZero && bZero)
        return 0;
    // A negative zero counts as zero, so it equals positive zero here.
    const bool aNeg = !aZero && a.negative, bNeg = !bZero && b.negative;
    if (aNeg != bNeg)
        return aNeg ? -1 : 1;
    const int sign = aNeg ? -1 : 1;
    if (aZero || bZero)
        return aZero ? -sign : sign;
    // Magnitudes: first by the position of the leading digit, then digit by digit.
    const long long aTop = static_cast<long long>(a.digits.size()) + a.exponent;
    const long long bTop = static_cast<long long>(b.digits.size()) + b.exponent;
    if (aTop != bTop)
        return aTop < bTop ? -sign : sign;
    const std::size_t n = std::max(a.digits.size(), b.digits.size());
    for (std::size_t k = 0; k < n; ++k) {
        // Equal tops align the digit strings, so the shorter one is padded with zeros: 0.25
        // against 0.3 is decided by 2 < 3.
        const char x = k < a.digits.size() ? a.digits[k] : '0';
        const char y = k < b.digits.size() ? b.digits[k] : '0';
        if (x != y)
            return x < y ? -sign : sign;
    }
    return 0;
}

ExactDecimal Times(const ExactDecimal& d, std::uint64_t factor)
{
    if (d.digits.empty() || factor == 0)
        return {};
    return normalised(d.negative, timesDigits(d.digits, factor), d.exponent).value_or(ExactDecimal{});
}

std::optional<std::int64_t> ToCents(const ExactDecimal& dollars)
{
    if (dollars.digits.empty())
        return 0;
    // A shift of 2 or more appends zeros; a negative shift drops digits, and only the first
    // dropped digit decides half up.
    const long long shift = static_cast<long long>(dollars.exponent) + 2;  // cents are 10^-2 dollars
    std::string whole;
    bool roundUp = false;
    if (shift >= 0) {
        // Eighteen digits stay below 10^18, inside int64 even after the rounding step adds one.
        if (static_cast<long long>(dollars.digits.size()) + shift > 18)
            return std::nullopt;
        whole = dollars.digits + std::string(static_cast<std::size_t>(shift), '0');
    } else {
        const long long keep = static_cast<long long>(dollars.digits.size()) + shift;
        if (keep > 18)
            return std::nullopt;
        if (keep >= 0) {
            whole = dollars.digits.substr(0, static_cast<std::size_t>(keep));
            // 84.455 gives keep 4, whole "8445" and dropped digit 5, so 8446 cents; keep below
            // zero leaves the value under a tenth of a cent and gives 0.
            roundUp = dollars.digits[static_cast<std::size_t>(keep)] >= '5';
        }
    }
    std::int64_t cents = 0;
    for (const char c : whole)
        cents = cents * 10 + (c - '0');
    if (roundUp)
        ++cents;
    // The magnitude is rounded before the sign is applied, so a half cent goes away from zero for
    // negatives too.
    return dollars.negative ? -cents : cents;
}

std::int64_t MonthlyInterestCents(std::int64_t balanceCents, const ExactDecimal& ratePercent)
{
    if (balanceCents <= 0 || ratePercent.digits.empty())
        return 0;
    // Most rates have few digits: the product then fits 128 bits (below
    // 2^63 x 10^18), and so does the power of ten it is cut by.
    if (ratePercent.digits.size() <= 18 && ratePercent.exponent <= 0 && ratePercent.exponent >= -38) {
        Wide digits = 0;
        for (const char c : ratePercent.digits)
            digits = digits * 10 + static_cast<unsigned>(c - '0');
        Wide cut = 1;
        for (int k = 0; k < -ratePercent.exponent; ++k)
            cut *= 10;
        const Wide whole = static_cast<Wide>(balanceCents) * digits / cut;
        return static_cast<std::int64_t>(whole / 1200 + (whole % 1200 >= 600 ? 1 : 0));
    }
    // balance x digits x 10^exponent / 1200: the product, cut to its whole
    // part, divided by 1200. The cut-off fraction never decides the rounding:
    // with a whole remainder r, r + fraction reaches 600 exactly when r does.
    std::string product = timesDigits(ratePercent.digits, static_cast<std::uint64_t>(balanceCents));
    // Rates with more than 18 digits or a positive exponent come here; the product's digits past
    // the point are dropped, and an all-fraction product leaves nothing, so the quotient is 0.
    if (ratePercent.exponent >= 0) {
        product.append(static_cast<std::size_t>(ratePercent.exponent), '0');
    } else {
        const std::size_t cut = static_cast<std::size_t>(-static_cast<long long>(ratePercent.exponent));
        product.resize(product.size() > cut ? product.size() - cut : 0);
    }
    std::uint64_t quotient = 0;  // at most a balance times 50 / 1200
    unsigned remainder = 0;
    for (const char c : product) {
        // Long division by 1200 one digit at a time; the remainder stays below 1200, so t stays
        // below 12000.
        const unsigned t = remainder * 10 + static_cast<unsigned>(c - '0');
        quotient = quotient * 10 + t / 1200;
        remainder = t % 1200;
    }
    if (remainder >= 600)
        ++quotient;
    return static_cast<std::int64_t>(quotient);
}

std::string FullText(Real amount)
{
    if (amount == 0)
        return "0";
    // 18 significant digits (nearest), written out without an exponent.
    char buf[64];
    // Precision 17 in scientific form gives 18 significant digits, one before the point, such as
    // "1.01337083021256507e+03".
    const auto res = std::to_chars(buf, buf + sizeof buf, amount, std::chars_format::scientific, 17);
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t k = 0; k < e; ++k)
        if (text[k] >= '0' && text[k] <= '9')
            digits += text[k];
    int exponent = 0;
    // from_chars does not take a leading '+', so it is skipped.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    std::string out = text[0] == '-' ? "-" : "";
    if (exponent < 0) {
        // Exponent 3 with 18 digits lands in the last branch and puts the point after four digits:
        // "1013.37083021256507".
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= static_cast<int>(digits.size())) {
        out += digits + std::string(static_cast<std::size_t>(exponent + 1) - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    // Trailing zeros are trimmed only when there is a point, so the zeros of whole numbers stay.
    if (out.find('.') != std::string::npos) {
        out.erase(out.find_last_not_of('0') + 1);
        if (out.back() == '.')
            out.pop_back();
    }
    return out;
}

std::string CentsText(std::int64_t cents)
{
    const unsigned long long magnitude =
        cents < 0 ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%llu.%02llu", cents < 0 ? "-" : "", magnitude / 100, magnitude % 100);
    return buf;
}

ShareThreshold::ShareThreshold(const ExactDecimal& value, std::uint64_t percent)
{
    ExactDecimal bound = Times(value, percent);
    if (!bound.digits.empty())
        bound.exponent -= 2;
    // A bound beyond extended range becomes infinity, below which every finite balance lies.
    nearest_ = RealOf(bound).value_or(std::numeric_limits<Real>::infinity());
    if (std::isfinite(nearest_)) {
        const std::optional<ExactDecimal> rounded = ParseDecimal(ExactText(nearest_));
        // The exact decimal of the rounded bound tells whether a balance equal to it is at or
        // below the exact bound.
        nearestIncluded_ = rounded && Compare(*rounded, bound) <= 0;
    }
    // Cents at or below the bound: the bound in cents, rounded down.
    ExactDecimal inCents = bound;
    if (!inCents.digits.empty())
        inCents.exponent += 2;
    if (inCents.negative && !inCents.digits.empty()) {
        cents_ = -1;  // a negative bound: only a negative balance is below it
        return;
    }
    // The count of whole digits in cents: 200,000 dollars is 2e7 cents, giving 8, and the loop
    // writes 2 then seven zeros; a bound under one cent gives 0 or less, so cents_ stays 0.
    const long long whole = static_cast<long long>(inCents.digits.size()) + inCents.exponent;
    if (whole > 18) {
        cents_ = std::numeric_limits<std::int64_t>::max();
        return;
    }
    std::int64_t c = 0;
    for (long long k = 0; k < whole; ++k)
        c = c * 10 + (k < static_cast<long long>(inCents.digits.size()) ? inCents.digits[static_cast<std::size_t>(k)] - '0' : 0);
    cents_ = c;
}

std::optional<FixedValue> FixedOf(const ExactDecimal& d)
{
    if (d.digits.empty())
        return FixedValue{0};
    const long long top = static_cast<long long>(d.digits.size()) + d.exponent;  // whole digits
    // More than 18 decimals cannot be held exactly, and more than 18 whole digits would exceed
    // kFixedLimit.
    if (d.exponent < -kFixedDecimals || top > 18)
        return std::nullopt;
    FixedValue v = 0;
    for (const char c : d.digits)
        v = v * 10 + (c - '0');
    // 0.125 (digits 125, exponent -3) becomes 125 x 10^15 units.
    for (int k = d.exponent + kFixedDecimals; k > 0; --k)
        v *= 10;
    return d.negative ? -v : v;
}

ExactDecimal DecimalOf(FixedValue v)
{
    const bool negative = v < 0;
    Wide magnitude = negative ? static_cast<Wide>(-v) : static_cast<Wide>(v);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude > 0);
    // The digits are read as units of 10^-18, so 125 x 10^15 normalises back to "125" at exponent
    // -3.
    return normalised(negative, std::move(digits), -kFixedDecimals).value_or(ExactDecimal{});
}

FixedValue RoundToStep(FixedValue v, FixedValue step)
{
    // n = floor((2v + step) / 2step): the nearest multiple, a tie upwards.
    const FixedValue num = 2 * v + step;
    const FixedValue den = 2 * step;
    FixedValue n = num / den;
    // C++ division truncates toward zero, so a negative quotient with a remainder is lowered to
    // the floor: -0.1 with step 0.125 gives num -0.075 over 0.25, truncated to 0 and lowered to
    // -1, so -0.125.
    if (num % den != 0 && num < 0)
        --n;
    return n * step;
}

std::int64_t CentsOf(Real dollars)
{
    RegionalSettings plain;
    plain.thousandsSeparator = "";
    plain.decimalSeparator = ".";
    // With no grouping and '.', the digit characters of a text with two decimals spell the cent
    // count: "1234.57" gives 123457.
    const std::string text = FixedText(dollars, 18, 2, plain);
    std::int64_t cents = 0;
    bool negative = false;
    for (const char c : text) {
        if (c == '-')
            negative = true;
        else if (isDigit(c))
            cents = cents * 10 + (c - '0');
    }
    return negative ? -cents : cents;
}

}  // namespace qm::plan
