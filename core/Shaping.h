#pragma once

// The clippers and the output stage every engine shares, over one sample
// type: float for one channel, or both channels in a Pair (StereoPair.h).

#include "core/StereoPair.h"

namespace dsp
{
/** Rational soft clipper: 0 at 0, 1 at 3, 1.016129 at the clamp of +-4.5.
    The input is limited first, so NaN comes out as the positive limit. */
template<class T>
inline T softClip (T x)
{
    x = min (uniform<T> (4.5f), x);
    x = x < -4.5f ? uniform<T> (-4.5f) : x;
    const T x2 = x * x;
    return ((x2 + 27.0f) * x) / (x2 * 9.0f + 27.0f);
}

/** Wet/dry mix and output gain: the signal that goes into the ceiling's soft
    clip. dry is the input sample times the smoothed input gain. */
template<class T>
inline T mixAndGain (T wet, T dry, float mix, float outGain)
{
    const T t = (wet - dry) * mix + dry;
    return t * outGain;
}

/** The ceiling's soft clip. A ceiling gain below 0.05 still clips at 0.05. */
template<class T>
inline T ceilingClip (T t, float ceilGain)
{
    const float c = std::max (ceilGain, 0.05f);
    return softClip (t / c) * c;
}

/** Wet/dry mix, output gain and the ceiling's soft clip. The result never
    exceeds 1.016129 * max(ceilGain, 0.05) in magnitude. */
template<class T>
inline T outputStage (T wet, T dry, float mix, float outGain, float ceilGain)
{
    return ceilingClip (mixAndGain (wet, dry, mix, outGain), ceilGain);
}
} // namespace dsp
