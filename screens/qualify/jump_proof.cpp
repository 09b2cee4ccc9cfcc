#include "screens/qualify/jump_proof.h"

#include <cmath>

#include "screens/qualify/trial_pricing.h"

namespace qm::qualify {

bool PointsExact(const SearchParams& params, bool includeCosts)
{
    const Real pf = params.pointsFraction;
    int exponent = 0;
    const Real mantissa = std::frexp(pf, &exponent);
    return !includeCosts || pf == 0 || std::fabs(mantissa) == 0.5L;
}

JumpProof::JumpProof(const SearchParams& params, bool includeCosts) : params_(params), includeCosts_(includeCosts)
{
    const Real pf = params.pointsFraction;
    const Count financedPercent = 100 - params.downpaymentPercent;
    int exponent = 0;
    std::frexp(pf, &exponent);
    pointsExact_ = PointsExact(params, includeCosts);
    pointsGrid_ = pf == 0 ? Real{1} : std::ldexp(Real{1}, exponent - 1);
    // With exact bases every part of the total is linear in the base, and
    // so is the total; its slope is the sum of the parts' slopes.
    const Real financed = static_cast<Real>(financedPercent) * kOneHundredth;
    const Real perPrice = financedPercent > 0 ? 1 / financed : 0;
    const Real perMortgage = kOneThousandth * params.paymentPerThousand;
    const Real payment = includeCosts ? (1 + pf) * perMortgage : perMortgage;
    const Real taxes =
        params.annualTax > 0 ? 0 : params.assessmentFraction * params.millageFraction * kOneTwelfth * perPrice;
    const Real insurance =
        (kFireInsuranceRate + (params.downpaymentPercent < kNoMortgageInsuranceFrom ? kMortgageInsuranceRate : 0)) *
        kOneTwelfth * perPrice;
    slope_ = payment + taxes + insurance;
    priceParts_ = std::fabs(taxes) + std::fabs(insurance);
    const Real parts = (includeCosts ? 1 + std::fabs(pf) : 1) * std::fabs(perMortgage) + std::fabs(taxes) +
                       std::fabs(insurance);
    // The slope must be positive beyond doubt: far above the rounding of
    // the sum of its parts.
    enabled_ = financedPercent > 0 && std::isfinite(parts) && std::isfinite(pf) &&
               slope_ > std::ldexp(parts, kSlopeMarginExponent);
    // Rounding bases are vouched for here only for points above 0.
    stepsExact_ = pointsExact_ || pf > 0;
}

bool JumpProof::certain(Real from, Real to, Real step, const Trial& first, const Trial& last) const
{
    // All the bases are multiples of the grid of `from`; they are exact
    // while none leaves the 64 bits of that grid.
    if (!stepsExact_ || from == 0 || !std::isfinite(to))
        return false;
    const int e = std::ilogb(from);
    if (e > 63)
        return false;  // a step of 10 would not be a multiple of the grid
    const Real grid = std::ldexp(Real{1}, e - 63);
    const Real span = std::ldexp(Real{1}, e + 1);
    if (!(std::fabs(to) < span))
        return false;
    if (includeCosts_ && !(pointsExact_ ? costsExact(from, grid) && costsExact(to, grid)
                                        : baseComesBack(from, to, grid, first, last)))
        return false;
    return strict(from, to, step, first, last);
}

bool JumpProof::strict(Real from, Real to, Real step, const Trial& first, const Trial& last) const
{
    const Real size = std::fmax(sizeOf(first, from), sizeOf(last, to));
    if (!std::isfinite(size) || !std::isfinite(first.total) || !std::isfinite(last.total))
        return false;
    return slope_ * std::fabs(step) * 0.5L > std::ldexp(size, kStrictMarginExponent);
}

// base x points, + closing costs, + base: each exact, so the mortgage less
// the costs gives the base back exactly. The operations are linear in the
// base, so the two ends of a stretch bound every trial inside.
bool JumpProof::costsExact(Real base, Real grid) const
{
    const Real productGrid = grid * pointsGrid_;
    const Real product = base * params_.pointsFraction;
    if (!(std::fabs(product) < std::ldexp(productGrid, 64)))
        return false;
    const Real costsGrid = std::fmin(productGrid, Real{1});
    const Real costs = product + static_cast<Real>(params_.closingCosts);
    if (!(std::fabs(costs) < std::ldexp(costsGrid, 64)))
        return false;
    const Real mortgageGrid = std::fmin(grid, costsGrid);
    return std::fabs(base + costs) < std::ldexp(mortgageGrid, 64);
}

// Any other points fraction above 0: the mortgage rounds, but while the base
// and the mortgage share their binade the mortgage less the costs is the base
// plus at most half a unit of the base's last place, which rounds back to the
// base unless it is a tie (see TieFreeSteps). The mortgage rises with the
// base, so the two ends bound the stretch.
bool JumpProof::baseComesBack(Real from, Real to, Real grid, const Trial& first, const Trial& last) const
{
    const Real low = std::fmin(from, to), high = std::fmax(from, to);
    const Real binade = std::ldexp(grid, 63);
    return low > binade && high < 2 * binade && std::fmin(first.mortgage, last.mortgage) >= binade &&
           std::fmax(first.mortgage, last.mortgage) < 2 * binade;
}

Real JumpProof::sizeOf(const Trial& t, Real base) const
{
    const Real mortgageRounding = includeCosts_ ? (std::fabs(base) * (1 + std::fabs(params_.pointsFraction)) +
                                                   std::fabs(static_cast<Real>(params_.closingCosts))) *
                                                      kOneThousandth * std::fabs(params_.paymentPerThousand)
                                                : 0;
    // The house price comes from mortgage less costs, rounded to the
    // mortgage's last place, which may be coarser than the base's.
    const Real priceRounding = std::fabs(t.mortgage) * priceParts_;
    return std::fabs(t.principalInterest) + std::fabs(t.taxes) + std::fabs(t.fireInsurance) +
           std::fabs(t.mortgageInsurance) + mortgageRounding + priceRounding;
}

}  // namespace qm::qualify
