/*
 * Exact money arithmetic in whole cents. ReadExactDecimal turns typed text into digits with a
 * power-of-ten exponent and strips zeros from both ends. ToCents rounds such a value to cents,
 * half away from zero. MonthlyInterestCents computes one month's interest, balance times annual
 * percent divided by 1200, rounded half up. Products that may pass 64 bits go through 128-bit
 * integers or long multiplication on digit strings. CentsOf brings a binary Real to cents through
 * formatted text.
 */
#include "screens/schedule/cents.h"

#include <limits>

#include "core/convert.h"
#include "core/format.h"

namespace qm::schedule {

namespace {

// This is the GCC/Clang unsigned 128-bit integer. __extension__ keeps pedantic builds from warning
// about it.
__extension__ using Wide = unsigned __int128;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits, most significant first, times a non-negative 64-bit factor.
std::string timesDigits(const std::string& digits, std::uint64_t factor)
{
    // Schoolbook multiplication from the last digit. A digit times a 64-bit factor plus the carry
    // always fits in 128 bits. Any carry left at the end becomes leading digits: "25" times 4
    // gives "00" with carry 1, so the result is "100".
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

}  // namespace

std::optional<ExactDecimal> ReadExactDecimal(std::string_view text, const RegionalSettings& settings)
{
    const std::optional<RealText> typed = ScanRealText(text, settings);
    if (!typed)
        return std::nullopt;
    ExactDecimal d;
    d.negative = typed->negative;
    std::string digits = typed->digits;
    long long exponent = typed->exponent;
    const int fractionDigits = typed->fractionDigits;

    // The exponent now counts the fraction digits: "12.50" has digits "1250" and exponent -2.
    exponent -= fractionDigits;
    const std::size_t first = digits.find_first_not_of('0');
    // An all-zero input keeps its sign but gets no digits and exponent 0.
    if (first == std::string::npos)
        return ExactDecimal{d.negative, {}, 0};
    digits.erase(0, first);
    const std::size_t lastNonZero = digits.find_last_not_of('0');
    // Trailing zeros move into the exponent: "1250" with exponent -2 becomes "125" with exponent
    // -1.
    exponent += static_cast<long long>(digits.size() - 1 - lastNonZero);
    digits.erase(lastNonZero + 1);
    // Exponents beyond half of int's range are rejected before the value is narrowed to int.
    if (exponent < std::numeric_limits<int>::min() / 2 || exponent > std::numeric_limits<int>::max() / 2)
        return std::nullopt;
    d.digits = std::move(digits);
    d.exponent = static_cast<int>(exponent);
    return d;
}

std::optional<std::int64_t> ToCents(const ExactDecimal& dollars)
{
    if (dollars.digits.empty())
        return 0;
    // Example: 125 times 10^-1 dollars gives shift 1 and "1250" cents. For 0.125 (125 times
    // 10^-3), the shift is -1, keep is 2 and whole is "12". The next digit, '5', rounds this up to
    // 13.
    const long long shift = static_cast<long long>(dollars.exponent) + 2;  // cents are 10^-2 dollars
    std::string whole;
    bool roundUp = false;
    if (shift >= 0) {
        // At most 18 digits keeps cents below 10^18, so neither the int64 result nor the +1 from
        // rounding can overflow.
        if (static_cast<long long>(dollars.digits.size()) + shift > 18)
            return std::nullopt;
        whole = dollars.digits + std::string(static_cast<std::size_t>(shift), '0');
    } else {
        const long long keep = static_cast<long long>(dollars.digits.size()) + shift;
        if (keep > 18)
            return std::nullopt;
        // When keep is negative, the value lies below a tenth of a cent and gives 0. When keep is
        // 0, only the first digit decides the rounding: 0.005 gives 1 cent.
        if (keep >= 0) {
            whole = dollars.digits.substr(0, static_cast<std::size_t>(keep));
            roundUp = dollars.digits[static_cast<std::size_t>(keep)] >= '5';
        }
    }
    std::int64_t cents = 0;
    for (const char c : whole)
        cents = cents * 10 + (c - '0');
    if (roundUp)
        ++cents;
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
    // A positive exponent appends zeros. A negative one drops digits down to the whole part. When
    // every digit is dropped, the product is empty and the result is 0.
    if (ratePercent.exponent >= 0) {
        product.append(static_cast<std::size_t>(ratePercent.exponent), '0');
    } else {
        const std::size_t cut = static_cast<std::size_t>(-static_cast<long long>(ratePercent.exponent));
        product.resize(product.size() > cut ? product.size() - cut : 0);
    }
    std::uint64_t quotient = 0;  // at most a balance times 50 / 1200
    unsigned remainder = 0;
    // Long division by 1200, one digit at a time. The remainder stays below 1200, so t stays below
    // 12000.
    for (const char c : product) {
        const unsigned t = remainder * 10 + static_cast<unsigned>(c - '0');
        quotient = quotient * 10 + t / 1200;
        remainder = t % 1200;
    }
    if (remainder >= 600)
        ++quotient;
    return static_cast<std::int64_t>(quotient);
}

std::int64_t CentsOf(Real dollars)
{
    // The value is formatted with a '.' point and no grouping, then its digits are read back, with
    // '-' taken as the sign. The formatter therefore decides the rounding.
    RegionalSettings plain;
    plain.thousandsSeparator = "";
    plain.decimalSeparator = ".";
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

}  // namespace qm::schedule
