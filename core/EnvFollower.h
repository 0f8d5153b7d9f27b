#pragma once

// The peak follower and the DC blocker, over one sample type: float for one
// channel, or both channels in a Pair (StereoPair.h).

#include "core/StereoPair.h"

namespace dsp
{
/** One step of a peak follower e with per-sample coefficients (fixed
    numbers, not tied to the sample rate): attack where |x| is above e, else
    release. Returns the new e. */
template<class T>
inline T follow (T& e, T x, float attack, float release)
{
    const T a = abs (x);
    const T k = a > e ? uniform<T> (attack) : uniform<T> (release);
    e = (a - e) * k + e;
    return e;
}

/** One-pole DC blocker, pole at 0.995. */
template<class T>
struct DcBlockerOf
{
    T x1 {};
    T y1 {};

    T process (T x)
    {
        const T y = y1 * 0.995f + (x - x1);
        x1 = x;
        y1 = y;
        return y;
    }
};

using DcBlocker = DcBlockerOf<float>;
using DcPair = DcBlockerOf<Pair>;
} // namespace dsp
