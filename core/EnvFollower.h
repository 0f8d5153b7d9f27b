#pragma once

#include <cmath>

namespace dsp
{
/** Peak follower with per-sample coefficients (fixed numbers, not tied to the
    sample rate): attack 0.01, release as the engine asks. */
struct EnvFollower
{
    float e = 0.0f;

    float follow (float x, float attack, float release)
    {
        const float a = std::abs (x);
        const float k = a > e ? attack : release;
        e = (a - e) * k + e;
        return e;
    }
};

/** One-pole DC blocker, pole at 0.995, over one sample type: float for one
    channel, or a packed pair of channels (StereoPair.h). */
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
} // namespace dsp
