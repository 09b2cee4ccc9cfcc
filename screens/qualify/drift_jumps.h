// Drift jumps. Where the bases do round between trials (costs in the loan,
// points of more than one bit), they still follow a pattern over long
// stretches: each step adds the step and a drift of -1, 0 or +1 unit of the
// base's last place, and the drifts repeat with a short period. In units of
// the exact product base x points every rounding of a step (the product, the
// costs, the mortgage, mortgage less costs) is then a rounding of a value
// that moves linearly from one period to the next; it rounds the same way
// while its remainder modulo the grid stays strictly inside the half-grid
// around 0, which the two ends of the stretch decide. Only remainders
// matter, so all values are kept modulo four units of the base's last place,
// exactly, in 128-bit integers.
//
// Contract of DriftJumpAhead: either the state is left as it was (false), or
// it stands on the trial that stepping one trial after the other reaches
// after the same number of steps, with the same bits, and no trial before it
// would have ended the phase.
#pragma once

#include <cstdint>

#include "screens/qualify/backoff.h"
#include "screens/qualify/jump_proof.h"
#include "screens/qualify/residues.h"
#include "screens/qualify/search_state.h"

namespace qm::qualify {

// The drifts are read over a window of this many steps; a period is at most
// half of it, so that it shows at least twice.
inline constexpr int kDriftWindow = 64;
inline constexpr int kLongestDriftPeriod = kDriftWindow / 2;
static_assert(kLongestDriftPeriod < 64, "a failed period is a bit of a 64-bit set (FailedPeriods)");

// The bases' binades analysed. At most 2^61: the residues are kept modulo
// four units of the base's last place, 2^(e - 61), and whole closing costs
// add a multiple of that only while it is at most 1. At least 2^16: a binade
// below holds under 2^16 / 10 = 6,554 steps up and no window of steps down
// (64 x 2000 = 128,000), too few to pay for the few hundred steps' worth
// of vouching; it also keeps |1 + points| below 16 wherever a mortgage comes
// back below the bases' binade with closing costs the screen admits (see
// DriftJumps::comesBack).
inline constexpr int kMostDriftExponent = 61;
inline constexpr int kFewestDriftExponent = 16;
static_assert(kMostDriftExponent - 63 + 2 <= 0, "four units of the last place must divide a whole dollar");
static_assert(kDriftWindow * 10 < (1 << kFewestDriftExponent), "a window of steps up must fit the lowest binade");

class DriftJumps {
public:
    DriftJumps(const SearchParams& params, bool includeCosts);

    bool enabled() const { return enabled_; }

    // The bases of one stretch, as integers in units of their last place.
    // Rounding to nearest is symmetric: bases below 0 are handled by their
    // magnitudes (the costs and the step change sign, which the analysis
    // does not depend on).
    struct Stretch {
        int exponent = 0;          // of the bases' binade
        Real unit = 0;             // of their last place, 2^(exponent - 63)
        bool negative = false;     // the bases' sign
        int period = 0;            // at most kLongestDriftPeriod
        SignedWide perPeriod = 0;  // what a period adds to a base
        std::uint64_t first[kLongestDriftPeriod];  // the bases of the first period
        Count periods = 0;         // certain for the trials of this many more periods
        Real baseOf(Count k) const
        {
            const SignedWide b = static_cast<SignedWide>(first[k % period]) + perPeriod * (k / period);
            const Real magnitude = static_cast<Real>(static_cast<std::uint64_t>(b)) * unit;
            return negative ? -magnitude : magnitude;
        }
        Count trials() const { return period * (periods + 1); }
    };

    // Whether the drifts of bases b[0..period) repeat for `periods` more
    // periods; lowers `periods` to what can be vouched for.
    bool repeats(Stretch& s) const;

    // Mortgages below the bases' binade (or in it, for even bases and
    // steps): every step adds the step alone. Lowers `periods` likewise.
    bool comesBack(Stretch& s) const;

private:
    struct Borrowed {
        Real product, costs, mortgage;
    };
    Borrowed borrowed(Real base) const;
    bool round(Wide& value, Wide& slope, int k, SignedWide& limit, SignedWide& remainderSlope) const;
    bool residue(const Stretch& s, int i, const Borrowed& at, SignedWide& limit) const;

    const SearchParams& params_;
    bool enabled_ = false;
    bool negative_ = false;
    std::uint64_t mantissa_ = 0;
    int shift_ = 0;
    Wide mask_ = 0;
};

// Where a drift jump landed: the period of the stretch found and the trials
// of its window before the pattern settled (the policy weighs the jump by
// the trials beyond them).
struct DriftLanding {
    Count period = 0;
    Count offset = 0;
};

// Reads the drifts of the next bases, finds the shortest period they repeat
// with that can be vouched for over many trials, and jumps within the
// stretch it holds for to the first trial that passes the target.
template <class Op, bool IncludeCosts>
bool DriftJumpAhead(SearchState& s, const DriftJumps& drifts, const JumpProof& proof, Real step,
                    const Target& target, FailedPeriods& failed, DriftLanding& landing);

}  // namespace qm::qualify
