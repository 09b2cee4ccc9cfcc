// The affordability search's back-off policy: when each speed-up is tried.
// None of this decides a result, only what it costs: every speed-up either
// changes nothing or lands where stepping would, so trying one more or less
// often moves no bit of the outcome. The numbers were tuned on the slowest
// known inputs (bench/bench_worst.cpp).
#pragma once

#include <algorithm>
#include <cstdint>

#include "loan/real.h"

namespace qm::qualify {

// A jump that lands fewer trials ahead than this costs more than the steps
// it saves (it prices a handful of trials and vouches for them): it backs
// off as a failure does.
inline constexpr Count kShortJump = 64;
// Bases stepped alone: a stretch priced at its end, and the most stepped in
// integers before jumps are tried again.
inline constexpr Count kStretch = 4096;
inline constexpr Count kLongStretch = 16384;

struct BackOff {
    // Jumps: after a failed or short attempt, step singly for a while before
    // the next one (longer after each failure in a row): where no jump is
    // ever certain, the attempts then cost next to nothing.
    Count pause = 0;
    Count nextPause = 1;
    static constexpr Count kMostPause = 1 << 10;
    Count jumpStart = 1;  // where the next jump's growing starts

    // Drift jumps: after a failed or short attempt, wait a number of
    // trials (a window across a binade boundary fails until the boundary is
    // passed).
    Count driftResume = 0;
    Count driftNextPause = 1;
    static constexpr Count kMostDriftPause = 1 << 12;

    // Bases stepped alone: trials to price one by one before the next
    // stretch, after one that passed the amount or could not be vouched for.
    Count pricedAhead = 0;

    bool jumpDue()
    {
        if (pause > 0) {
            --pause;
            return false;
        }
        return true;
    }
    void jumped(bool far)
    {
        if (far) {
            nextPause = 1;
            return;
        }
        pause = nextPause;
        nextPause = std::min<Count>(nextPause * 2, kMostPause);
    }
    bool driftDue(Count trials) const { return trials >= driftResume; }
    void drifted(bool far, Count trials)
    {
        if (far) {
            driftNextPause = 1;
            return;
        }
        driftResume = trials + driftNextPause;
        driftNextPause = std::min<Count>(driftNextPause * 2, kMostDriftPause);
    }
    // Bases alone only after some failed jumps in a row (a boundary where a
    // jump fails once is crossed by a single step); in floating point only
    // after more of them, in integers after one failure or short stretch of
    // each kind. `jumps` and `drifts` say which kinds of jump are tried.
    bool basesDue(bool jumps, bool drifts)
    {
        if (pricedAhead > 0 || (jumps && nextPause < 2) || (drifts && driftNextPause < 16)) {
            if (pricedAhead > 0)
                --pricedAhead;
            return false;
        }
        return true;
    }
    bool onlyInIntegers(bool jumps, bool drifts) const
    {
        return (jumps && nextPause < 16) || (drifts && driftNextPause < 256);
    }
    // A stretch of bases stepped alone lands thousands of steps ahead; after
    // a run of failures (where the mortgage lies in the binade above the
    // base) jumps must be tried again soon after the run ends.
    void basesLanded() { pause = 0; }
};

// Periods whose drift stretches could not be vouched for lately in one
// binade of the bases: the windows between two stretches of one pattern
// often show the same false periods, and vouching costs a few hundred steps'
// worth. Forgotten after a while.
struct FailedPeriods {
    std::uint64_t periods = 0;  // bit p: period p failed
    int exponent = 0;
    int count = 0;
    static constexpr int kForgetAfter = 64;

    bool failedLately(int e, int p) const { return e == exponent && (periods >> p & 1) != 0; }
    void fail(int e, int p)
    {
        if (e != exponent || ++count > kForgetAfter) {
            exponent = e;
            periods = 0;
            count = 0;
        }
        periods |= std::uint64_t{1} << p;
    }
};

}  // namespace qm::qualify
