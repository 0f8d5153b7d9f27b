#pragma once

// Both channels of an engine side by side in one SSE register: lane 0 is the
// left channel, lane 1 the right (lanes 2 and 3 carry zeros along). Each
// packed operation is the same IEEE single-precision operation as its scalar
// form, lane by lane, so a chain written once over Pair gives both channels
// the bits the scalar chain gives each, in half the instructions. Choices
// that a scalar chain makes with if or std::min/max are selects here, with
// the same operand order, so NaN and signed zeros fall the same way. The
// maths-library functions run per lane on the scalar functions.

#include "core/EnvFollower.h"
#include "core/Svf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dsp
{
typedef float Pair __attribute__ ((vector_size (16)));
typedef int32_t PairMask __attribute__ ((vector_size (16)));

inline Pair pair (float left, float right) { return Pair { left, right, 0.0f, 0.0f }; }
inline Pair splat (float x) { return Pair { x, x, x, x }; }

inline float leftOf (Pair p) { return p[0]; }
inline float rightOf (Pair p) { return p[1]; }

/** std::abs per lane: the sign bit cleared. */
inline Pair abs (Pair x) { return (Pair)((PairMask)x & PairMask { 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff }); }

/** std::min (a, b) per lane: b where b < a, else a. */
inline Pair min (Pair a, Pair b) { return b < a ? b : a; }

/** std::max (a, b) per lane: b where a < b, else a. */
inline Pair max (Pair a, Pair b) { return a < b ? b : a; }

/** std::clamp (x, lo, hi) per lane. */
inline Pair clamp (Pair x, Pair lo, Pair hi) { return x < lo ? lo : (hi < x ? hi : x); }

/** f applied to each of the two channels' lanes. */
template<class F>
inline Pair perLane (Pair x, F&& f)
{
    return pair (f (x[0]), f (x[1]));
}

/** softClip (Shaping.h) per lane. */
inline Pair softClip (Pair x)
{
    x = x < splat (4.5f) ? x : splat (4.5f);
    x = x < splat (-4.5f) ? splat (-4.5f) : x;
    const Pair x2 = x * x;
    return ((x2 + 27.0f) * x) / (x2 * 9.0f + 27.0f);
}

/** Svf (Svf.h) for both channels, with each channel's coefficients in its lane. */
using SvfPair = SvfState<Pair>;

/** Svf::coefficients for both channels, g per lane and k shared. */
struct SvfPairCoefficients
{
    Pair a1, a2, a3;

    SvfPairCoefficients() = default;

    SvfPairCoefficients (Pair g, float k)
        : SvfPairCoefficients (g, splat (k))
    {
    }

    SvfPairCoefficients (Pair g, Pair k)
    {
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
};

/** svfGAngle (Svf.h) for both channels. */
inline Pair svfGAngle (Pair cutoffHz, float sampleRate)
{
    const Pair m = min (splat (0.45f * sampleRate), cutoffHz) * pi;
    return (cutoffHz < 10.0f ? splat (10.0f * pi) : m) / sampleRate;
}

/** std::tan per lane. */
inline Pair tan (Pair angle)
{
    return perLane (angle, [] (float w) { return std::tan (w); });
}

/** The peak follower (EnvFollower.h) for both channels. */
inline Pair follow (Pair& e, Pair x, float attack, float release)
{
    const Pair a = abs (x);
    const Pair k = a > e ? splat (attack) : splat (release);
    e = (a - e) * k + e;
    return e;
}

/** The one-pole low-pass (OnePole.h) for both channels; k is the step. */
inline Pair onePole (Pair& y, Pair in, Pair k)
{
    y = (in - y) * k + y;
    return y;
}

/** The DC blocker (EnvFollower.h) for both channels. */
using DcPair = DcBlockerOf<Pair>;

/** isNonFinite (FloatMath.h) per lane: all bits set where a lane is NaN or
    infinite. */
inline PairMask nonFinite (Pair x) { return ~(abs (x) < splat (INFINITY)); }

/** Whether either channel's lane is NaN or infinite. */
inline bool eitherNonFinite (Pair x)
{
    const PairMask m = nonFinite (x);
    return (m[0] | m[1]) != 0;
}

/** mixAndGain (Shaping.h) for both channels. */
inline Pair mixAndGain (Pair wet, Pair dry, float mix, float outGain)
{
    const Pair t = (wet - dry) * mix + dry;
    return t * outGain;
}

/** ceilingClip (Shaping.h) for both channels. */
inline Pair ceilingClip (Pair t, float ceilGain)
{
    const float c = std::max (ceilGain, 0.05f);
    return softClip (t / c) * c;
}
} // namespace dsp
