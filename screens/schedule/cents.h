// The lender's model: a run in whole cents, as a lender's statement shows it.
// The payment is the level payment rounded half up to the cent; each month's
// interest is the balance times the annual rate / 1200, worked out exactly in
// decimal from the rate as typed and rounded half up to the cent; principal is
// payment - interest and the prepayment comes off the balance too; the last
// payment is the balance plus its interest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/regional.h"
#include "loan/real.h"

namespace qm::schedule {

// A typed decimal number exactly: sign x digits x 10^exponent. The text is
// one that the real field conversion accepts (blanks, sign, digits, the
// regional decimal separator, an exponent).
struct ExactDecimal {
    bool negative = false;
    std::string digits;  // no leading or trailing zeros; empty for zero
    int exponent = 0;
};
std::optional<ExactDecimal> ReadExactDecimal(std::string_view text, const RegionalSettings& settings);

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

}  // namespace qm::schedule
