// How far a jump may go with points in the loan that are not exact: up to the
// first trial whose mortgage less costs could be a tie, found exactly by
// Euclid's algorithm on the remainders of the product base x points, however
// far away (residues.h).
//
// While base and mortgage share the binade of unit u, mortgage less costs is
// the base plus d with |d| <= u/2 and d = -costs modulo u; it rounds back to
// the base unless |d| = u/2 and the base's last digit is odd (a tie goes to
// the even neighbour; an even base stays even, as the steps are even
// multiples of u). With exact bases the product base x points is an integer
// X_j = (B + j S) M in units w of u / N (points = M 2^(p - 64), N = 2^(64 - p)),
// and the costs are X_j rounded onto the product's grid, plus whole closing
// costs (a multiple of u), rounded onto the costs' grid: whether they are u/2
// modulo u depends on X_j modulo N alone, which moves by a fixed S M per step.
// So within a run of trials whose product and costs keep their grids, the
// first tie is the first j with X_j mod N in a fixed window.
#pragma once

#include <cstdint>

#include "screens/qualify/affordability.h"
#include "screens/qualify/residues.h"

namespace qm::qualify {

class TieFreeSteps {
public:
    TieFreeSteps(const SearchParams& params, bool includeCosts);

    // Whether stepping needs the ties at all: not where the bases are exact.
    bool needed() const { return includeCosts_ && !pointsExact_; }

    // Whether a jump from a trial with this base and mortgage can be certain
    // at all: where the mortgage has left the base's binade, the proof of
    // ties need not be tried.
    bool mayJump(Real base, Real mortgage) const;

    // How far a jump from base `from` may go as far as ties go: the index of
    // the first trial whose mortgage less costs could be a tie (up to `most`);
    // `most` itself where ties are not needed.
    Count steps(Real from, Real step, Count most) const;

private:
    Window halfWindow(int bits, int productGrid, int costsGrid) const;

    const SearchParams& params_;
    bool includeCosts_;
    bool pointsExact_;
    std::uint64_t pointsMantissa_ = 0;  // points above 0 as M 2^(exponent - 64)
    int pointsExponent_ = 0;
    // A search asks for the same few windows again and again.
    mutable int windowKey_[3] = {0, 0, 0};
    mutable Window window_{};
};

}  // namespace qm::qualify
