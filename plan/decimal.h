// Decimal numbers read exactly, and the lender's whole-cent arithmetic.
//
// A plan's amounts and rates are decimal texts in the C locale; the screens'
// fields are decimal texts in the regional settings. Both read here into an
// ExactDecimal, never through a binary double. From there:
//   - the exact model takes the value correctly rounded to extended (RealOf);
//   - the lender's model works in whole cents: amounts rounded half up to the
//     cent (ToCents), each month's interest worked out exactly in decimal from
//     the rate as written (MonthlyInterestCents), payments rounded half up the
//     way the screens' currency texts round them (CentsOf);
//   - the adjustable rate's arithmetic is exact decimal in fixed point
//     (FixedDecimal), so rounding to 0.125 with ties up is exact;
//   - shares of a value (78 and 80 percent of the property's value) compare
//     with a balance exactly (ShareThreshold).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/regional.h"
#include "loan/real.h"

namespace qm::plan {

// sign x digits x 10^exponent.
struct ExactDecimal {
    bool negative = false;
    std::string digits;  // no leading or trailing zeros; empty for zero
    int exponent = 0;
    bool operator==(const ExactDecimal&) const = default;
};

// A typed decimal number exactly. The text is one that the real field
// conversion accepts (blanks, sign, digits, the regional decimal separator,
// an exponent).
std::optional<ExactDecimal> ReadExactDecimal(std::string_view text, const RegionalSettings& settings);

// A plan's decimal text, whatever the locale: an optional '-', digits with
// an optional '.' and fraction (at least one digit in all), an optional
// exponent (e or E, an optional sign, digits). Nothing else, no blanks.
std::optional<ExactDecimal> ParseDecimal(std::string_view text);

// The plain text of a decimal, in the form ParseDecimal reads: "84.45",
// "-0.25", "200000"; an exponent only where the plain form would be long.
std::string DecimalText(const ExactDecimal& d);

// The decimal text of an extended value, exactly (every binary fraction is a
// finite decimal one), in plain form.
std::string ExactText(Real value);

// The value correctly rounded to extended precision; empty beyond its range.
std::optional<Real> RealOf(const ExactDecimal& d);

// -1, 0 or 1 as a < b, a == b, a > b.
int Compare(const ExactDecimal& a, const ExactDecimal& b);

// d x factor, exactly.
ExactDecimal Times(const ExactDecimal& d, std::uint64_t factor);

// Rounded to whole cents, a half cent away from zero. Empty when it does not
// fit 64 bits.
std::optional<std::int64_t> ToCents(const ExactDecimal& dollars);

// The month's interest on `balanceCents` at `ratePercent` a year:
// balance x rate / 1200, exactly, rounded half up to the cent. The balance
// is not negative, the rate above zero.
std::int64_t MonthlyInterestCents(std::int64_t balanceCents, const ExactDecimal& ratePercent);

// An extended amount in whole cents the way the screens' currency texts round
// it (18 significant digits, then half up).
std::int64_t CentsOf(Real dollars);

// An extended amount at 18 significant digits (nearest), written out without
// an exponent, trailing zeros dropped: "1013.37083021256507".
std::string FullText(Real amount);

// "1234.56" for 123456 cents.
std::string CentsText(std::int64_t cents);

// `percent` percent of a value, as a bound for balances: AtOrBelow(b) is
// exactly b <= value x percent / 100, for extended balances (exact model)
// and for whole cents (lender's).
class ShareThreshold {
public:
    ShareThreshold() = default;
    ShareThreshold(const ExactDecimal& value, std::uint64_t percent);
    // The exact model's balance, in dollars.
    bool AtOrBelow(Real dollars) const { return dollars < nearest_ || (dollars == nearest_ && nearestIncluded_); }
    // The lender's balance, in whole cents.
    bool AtOrBelowCents(std::int64_t cents) const { return cents <= cents_; }

private:
    // The bound correctly rounded to extended. An extended balance below it
    // is below the bound itself (were it above, it would be nearer the bound
    // than the rounded value is), and one above it above; only a balance
    // equal to it needs the exact comparison, made once here.
    Real nearest_ = 0;
    bool nearestIncluded_ = false;
    std::int64_t cents_ = 0;  // the bound in cents, rounded down
};

// A decimal in fixed point, exactly: units of 10^-18. Holds the adjustable
// rate's index values, margin, caps and rounding step, whose sums, rounding
// and clamps must be exact decimal.
__extension__ using FixedValue = __int128;
inline constexpr int kFixedDecimals = 18;
// Values of at most this magnitude: a sum of two, doubled, plus a step stays
// far inside 2^127 (about 1.7 x 10^38).
inline constexpr std::int64_t kFixedLimit = 1000000000000000000;  // 10^18 whole units
std::optional<FixedValue> FixedOf(const ExactDecimal& d);
ExactDecimal DecimalOf(FixedValue v);
// v rounded to the nearest multiple of step (above zero), a tie upwards.
FixedValue RoundToStep(FixedValue v, FixedValue step);

}  // namespace qm::plan
