#pragma once

#include "core/FloatMath.h"
#include "core/StereoPair.h"

#include <cmath>

namespace dsp
{
/** The pole exp(-2 pi F / sampleRate) of a one-pole low-pass at cutoffHz.
    A fixed cutoff gives the same float on every call with the same sample
    rate, so it may be computed once per prepare. */
inline float onePolePole (float cutoffHz, float sampleRate) { return std::exp ((cutoffHz * -twoPi) / sampleRate); }

/** One step of a one-pole low-pass y, over float or Pair: y = (in - y) * k + y,
    where k = 1 - pole is the share of the step taken per sample. Returns the
    new y. */
template<class T>
inline T onePole (T& y, T in, T k)
{
    y = (in - y) * k + y;
    return y;
}
} // namespace dsp
