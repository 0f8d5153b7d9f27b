#pragma once

#include <algorithm>

namespace dsp
{
/** Rational soft clipper: 0 at 0, 1 at 3, 1.016129 at the clamp of +-4.5.
    The input is limited first, so NaN comes out as the positive limit. */
inline float softClip (float x)
{
    x = std::min (4.5f, x);
    if (x < -4.5f)
        x = -4.5f;
    const float x2 = x * x;
    return ((x2 + 27.0f) * x) / (x2 * 9.0f + 27.0f);
}

/** Wet/dry mix and output gain: the signal that goes into the ceiling's soft
    clip. dry is the input sample times the smoothed input gain. */
inline float mixAndGain (float wet, float dry, float mix, float outGain)
{
    const float t = (wet - dry) * mix + dry;
    return t * outGain;
}

/** The ceiling's soft clip. A ceiling gain below 0.05 still clips at 0.05. */
inline float ceilingClip (float t, float ceilGain)
{
    const float c = std::max (ceilGain, 0.05f);
    return softClip (t / c) * c;
}

/** Wet/dry mix, output gain and the ceiling's soft clip. The result never
    exceeds 1.016129 * max(ceilGain, 0.05) in magnitude. */
inline float outputStage (float wet, float dry, float mix, float outGain, float ceilGain)
{
    return ceilingClip (mixAndGain (wet, dry, mix, outGain), ceilGain);
}
} // namespace dsp
