// A trial of the affordability search in its two halves, shared by the
// search and its speed-ups: each prices trials with exactly these operations,
// so a trial priced by any of them has the bits stepping would give it.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "loan/fault.h"
#include "screens/qualify/affordability.h"

namespace qm::qualify {

// Yearly insurance rates charged on the house price.
inline constexpr Real kFireInsuranceRate = 0.0022L;
inline constexpr Real kMortgageInsuranceRate = 0.0018L;
// From this downpayment on no mortgage insurance is charged.
inline constexpr Count kNoMortgageInsuranceFrom = 20;

inline constexpr Real kStepDown = 2000;
inline constexpr Real kStepUp = 10;

// The margins and limits of the speed-ups count in units of the last place
// of the 64-bit significand: a rounding to nearest moves a value by at most
// 2^-64 of its size.
inline constexpr int kSignificandBits = 64;
static_assert(LDBL_MANT_DIG == kSignificandBits, "the search's proofs assume the x87 extended format");

// The operations of a trial, plain or through the fault checks.
struct PlainOps {
    static Real add(Real a, Real b) { return a + b; }
    static Real sub(Real a, Real b) { return a - b; }
    static Real mul(Real a, Real b) { return a * b; }
    static Real div(Real a, Real b) { return a / b; }
};
struct CheckedOps {
    static Real add(Real a, Real b) { return fp::add(a, b); }
    static Real sub(Real a, Real b) { return fp::sub(a, b); }
    static Real mul(Real a, Real b) { return fp::mul(a, b); }
    static Real div(Real a, Real b) { return fp::div(a, b); }
};

// What the base amount borrows. The monthly half depends on the mortgage and
// the costs alone, so the search carries only those two (and the total) from
// step to step and prices the final trial's monthly parts again at the end:
// the same operations on the same values give the same results.
template <class Op, bool IncludeCosts>
[[gnu::always_inline]] inline void borrow(Real base, const SearchParams& params, Trial& trial)
{
    trial.pointsAndClosing = IncludeCosts ? Op::add(Op::mul(base, params.pointsFraction),
                                                    static_cast<Real>(params.closingCosts))
                                          : Real{0};
    trial.mortgage = Op::add(base, trial.pointsAndClosing);
}

template <class Op>
[[gnu::always_inline]] inline void priceMonthly(const SearchParams& params, Trial& trial)
{
    trial.principalInterest = Op::mul(Op::mul(trial.mortgage, kOneThousandth), params.paymentPerThousand);
    const Count financedPercent = 100 - params.downpaymentPercent;
    trial.housePrice = Op::div(Op::sub(trial.mortgage, trial.pointsAndClosing),
                               Op::mul(static_cast<Real>(financedPercent), kOneHundredth));
    trial.taxes = params.annualTax > 0
                      ? Op::mul(static_cast<Real>(params.annualTax), kOneTwelfth)
                      : Op::mul(Op::mul(Op::mul(trial.housePrice, params.assessmentFraction), params.millageFraction),
                                kOneTwelfth);
    trial.fireInsurance = Op::mul(Op::mul(trial.housePrice, kFireInsuranceRate), kOneTwelfth);
    trial.mortgageInsurance = params.downpaymentPercent < kNoMortgageInsuranceFrom
                                  ? Op::mul(Op::mul(trial.housePrice, kMortgageInsuranceRate), kOneTwelfth)
                                  : Real{0};
    trial.total = Op::add(Op::add(Op::add(trial.principalInterest, trial.taxes), trial.fireInsurance),
                          trial.mortgageInsurance);
}

template <class Op, bool IncludeCosts>
[[gnu::always_inline]] inline void priceTrial(Real base, const SearchParams& params, Trial& trial)
{
    borrow<Op, IncludeCosts>(base, params, trial);
    priceMonthly<Op>(params, trial);
}

// std::ilogb and whether the value is a power of two, read from the stored
// form for normal values: the drift analysis asks for thousands of them per
// attempt, and the library calls cost more than the analysis around them.
struct StoredForm {
    std::uint64_t mantissa;  // the integer bit included
    int biased;              // the exponent: 0 below the normal range, 0x7fff not finite
};
inline StoredForm storedForm(Real x)
{
    unsigned char raw[sizeof(Real)];
    std::memcpy(raw, &x, sizeof raw);
    StoredForm f{};
    std::memcpy(&f.mantissa, raw, sizeof f.mantissa);
    f.biased = (raw[8] | raw[9] << 8) & 0x7fff;
    return f;
}
inline int exponentOf(Real x)
{
    const StoredForm f = storedForm(x);
    return f.biased != 0 && f.biased != 0x7fff ? f.biased - 16383 : std::ilogb(x);
}
inline bool powerOfTwo(Real x)
{
    const StoredForm f = storedForm(x);
    if (f.biased != 0 && f.biased != 0x7fff)
        return f.mantissa == std::uint64_t{1} << 63;
    return x != 0 && std::isfinite(x) && std::fabs(x) == std::ldexp(Real{1}, std::ilogb(x));
}

}  // namespace qm::qualify
