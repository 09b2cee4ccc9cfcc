// Bases stepped alone, in integers: with points in the loan, a trial's next
// base is its mortgage less its costs, plus the step, and where the mortgage
// rounds (it lies a binade above the base, or the costs tie) that base drifts
// from the last one plus the step by a unit of its last place. While the
// base, the product base x points, the costs and the mortgage each keep
// their binade, the drift follows from remainders alone: in units w of the
// product's last bit, base x points is the integer B x M for the base's
// B units u and the points' 64-bit mantissa M, the base is B x 2^g, and
// every rounding of a step (product, costs, mortgage, mortgage less costs)
// is decided by their sum B x (M + 2^g) modulo four units of the base's
// last place, and the base's last bit. The sum moves by a fixed amount per
// step and drift, so a step is a table lookup and an addition.
#pragma once

#include <cstdint>
#include <vector>

#include "loan/real.h"

namespace qm::qualify {

class BaseSteps {
public:
    // Points above 0; whole closing costs.
    BaseSteps(Real pointsFraction, Real closingCosts);

    // The base `count` steps of `step` after the base `from`, each the last
    // one's mortgage less costs plus the step, exactly as the trials take
    // them; false where that cannot be vouched for: where the amounts of a
    // trial in between could leave the binades of the first one's, or
    // their grids do not suit the tables.
    bool run(Real from, Real step, std::int64_t count, Real& to);

    // Whether the last run was refused because a trial's amounts could
    // change binade on the way.
    bool crossesChange() const { return crosses_; }

private:
    struct Shape {
        int e = 0;       // the bases' binade
        int product = 0; // the grids of the product, costs and mortgage, in units w
        int costs = 0;
        int mortgage = 0;
        bool operator==(const Shape&) const = default;
    };
    bool prepare(const Shape& shape);
    // The sum of the drifts of `count` steps of s units from the base of b0
    // units, from the table prepared for the shape.
    std::int64_t sumOfDrifts(const Shape& shape, std::int64_t s, std::uint64_t b0, std::int64_t count) const;
    int remainderBits(const Shape& shape) const;

    Real pointsFraction_;
    Real closing_;
    bool usable_ = false;
    bool crosses_ = false;
    std::uint64_t mantissa_ = 0;  // points = mantissa_ x 2^(exponent_ - 64)
    int exponent_ = 0;
    int trailingZeros_ = 0;       // of mantissa_
    // The drift (+1) by remainder rounded to the product's grid and the
    // base's last bit, for the shape it was made for.
    bool haveTable_ = false;
    Shape tableShape_;
    std::vector<std::int8_t> drifts_;
};

}  // namespace qm::qualify
