#pragma once

#include "core/FloatMath.h"

#include <cmath>

namespace dsp
{
/** The pole exp(-2 pi F / sampleRate) of a one-pole low-pass at cutoffHz.
    A fixed cutoff gives the same float on every call with the same sample
    rate, so it may be computed once per prepare. */
inline float onePolePole (float cutoffHz, float sampleRate) { return std::exp ((cutoffHz * -twoPi) / sampleRate); }

/** One-pole low-pass: y = (in - y) * k + y, where k = 1 - pole is the share of
    the step taken per sample. */
struct OnePole
{
    float y = 0.0f;

    float process (float in, float k)
    {
        y = (in - y) * k + y;
        return y;
    }
};
} // namespace dsp
