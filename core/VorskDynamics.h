#pragma once

// The Vorsk effect's dynamics as small pure functions: the LFO's pulse
// shaping, the linked soft-knee compressor whose threshold the LFO pumps, and
// the output limiter. The engine calls exactly these, so their numbers are the
// engine's numbers. Levels and gains in dB unless a name says otherwise.

#include "core/FloatMath.h"

#include <algorithm>
#include <cmath>

namespace dsp::vorsk
{
/** The exponent of the LFO's pulse shaping: 1 at pulse 0, 0.08 at pulse 1. */
inline float pulseExponent (float pulse) { return 1.0f - 0.92f * pulse; }

/** m with the sign of the LFO value s (0 counts as positive). */
inline float withSignOf (float s, float m) { return s >= 0.0f ? m : -m; }

/** Bends an LFO value s in [-1, 1] towards a square: |s|^(1 - 0.92 * pulse)
    with the sign of s (0 counts as positive). pulse 0 keeps the sine. The
    engine runs the two steps apart, the powers of a block back to back. */
inline float pulseShape (float s, float pulse)
{
    return withSignOf (s, std::pow (std::abs (s), pulseExponent (pulse)));
}

/** Compressor threshold: -3 dB at rest, down to -36 dB with squash and vorsk
    at 1, pumped by up to +-12 dB through pressure by the shaped LFO value. */
inline float thresholdDb (float squash, float vorsk, float pressure, float lfo)
{
    return (pressure * lfo) * 12.0f + (vorsk * -9.0f + (squash * -24.0f + -3.0f));
}

/** Compressor ratio, 1 to 21. */
inline float ratio (float squash, float vorsk) { return vorsk * 12.0f + (squash * 8.0f + 1.0f); }

/** The share of the overshoot that is taken away: 1 - 1 / ratio. */
inline float slope (float ratio) { return 1.0f - 1.0f / ratio; }

/** Detector level in dB, floored at -90 (also for a detector at or below 0). */
inline float levelDb (float detector)
{
    if (detector <= 0.0f)
        return -90.0f;
    return std::max (20.0f * std::log10 (detector), -90.0f);
}

/** Gain reduction for a level overDb above the threshold, with a 6 dB soft
    knee centred on the threshold. */
inline float gainReductionDb (float overDb, float slope)
{
    if (overDb > 3.0f)
        return overDb * slope;
    if (overDb > -3.0f)
        return ((slope * (overDb + 3.0f)) * (overDb + 3.0f)) / 12.0f;
    return 0.0f;
}

/** Makeup for a threshold below -3 dB: 30 % of what the slope takes away there. */
inline float makeupDb (float thresholdDb, float slope) { return (std::max (-3.0f - thresholdDb, 0.0f) * slope) * 0.3f; }

/** The linear gain reduction without makeup (1 = none), 0 at 100 dB or more. */
inline float reductionGain (float grDb) { return grDb >= 100.0f ? 0.0f : exp10 (grDb * -0.05f); }

/** One step of a peak detector (the compressor's, the punch's two), over
    float or Pair; coeff is the attack or the release pole. */
template<class T>
inline T detectorStep (T detector, T peak, T coeff)
{
    return (1.0f - coeff) * (peak - detector) + detector;
}

/** The gain that brings a peak down to the ceiling, 1 when it is below. */
inline float limiterTarget (float peak, float ceilingGain) { return peak > ceilingGain ? ceilingGain / peak : 1.0f; }

/** The limiter gain after one sample: drops to the target at once, recovers
    towards 1 with the release pole (exp(-1 / (sampleRate * 0.06)) for 60 ms). */
inline float limiterStep (float gain, float target, float releasePole)
{
    if (gain > target)
        return target;
    return (1.0f - releasePole) * (1.0f - gain) + gain;
}
} // namespace dsp::vorsk
