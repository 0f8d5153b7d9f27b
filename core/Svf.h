#pragma once

// The trapezoidal (zero-delay feedback) state-variable filter after
// Zavalishin and Simper, over one sample type: float for one channel, or both
// channels in a Pair (StereoPair.h), whose lanes then run exactly the float
// arithmetic. k is the damping: 2 at no resonance, smaller rings more. A
// normalised band-pass is k * band.

#include "core/FloatMath.h"
#include "core/StereoPair.h"

#include <cmath>

namespace dsp
{
/** The angle whose tangent is svfG: pi * fc / sampleRate, with fc held
    inside 10 Hz .. 0.45 * sampleRate so the filter stays stable. Apart so
    that a block's tangents can run back to back. */
template<class T>
inline T svfGAngle (T cutoffHz, float sampleRate)
{
    const T m = min (uniform<T> (0.45f * sampleRate), cutoffHz) * pi;
    return (cutoffHz < 10.0f ? uniform<T> (10.0f * pi) : m) / sampleRate;
}

/** The filter coefficient g = tan(pi * fc / sampleRate), fc held as svfGAngle does. */
inline float svfG (float cutoffHz, float sampleRate) { return std::tan (svfGAngle (cutoffHz, sampleRate)); }

/** What one sample's tick needs of g and k, worked out ahead where the
    coefficient does not depend on the filter's own signal. k is a float
    shared by both channels, or one per lane. */
template<class T>
struct SvfCoefficientsOf
{
    T a1, a2, a3;

    SvfCoefficientsOf() = default;

    template<class K>
    SvfCoefficientsOf (T g, K k)
    {
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
};

using SvfPairCoefficients = SvfCoefficientsOf<Pair>;

/** The filter's state and its tick; a1..a3 from SvfCoefficientsOf. */
template<class T>
struct SvfState
{
    T ic1 {}; // integrator states
    T ic2 {};
    T low {}; // last outputs
    T band {};
    T high {};

    void tick (T in, T a1, T a2, T a3, T k)
    {
        const T d = in - ic2;
        const T bp = a1 * ic1 + a2 * d;
        const T lp = a3 * d + (a2 * ic1 + ic2);
        ic1 = 2.0f * bp - ic1;
        ic2 = 2.0f * lp - ic2;
        low = lp;
        band = bp;
        high = in - k * bp - lp;
    }
};

using SvfPair = SvfState<Pair>;

/** The blend of a filter's outputs that "bandpass" sets: low-pass at 0, the
    band-pass bandN (normalised and lifted as the effect wants it) at 0.5,
    high-pass at 1. */
template<class T>
inline T svfBlend (const SvfState<T>& f, T bandN, float b)
{
    if (b < 0.5f)
        return (bandN - f.low) * (b + b) + f.low;
    return (f.high - bandN) * ((b - 0.5f) * 2.0f) + bandN;
}

/** The filter for one channel, its coefficients worked out per tick or ahead. */
struct Svf : SvfState<float>
{
    struct Coefficients : SvfCoefficientsOf<float>
    {
        float k;

        Coefficients (float g, float damping)
            : SvfCoefficientsOf<float> (g, damping)
            , k (damping)
        {
        }
    };

    static Coefficients coefficients (float g, float k) { return { g, k }; }

    using SvfState<float>::tick;

    void tick (float in, float g, float k) { tick (in, coefficients (g, k)); }

    void tick (float in, const Coefficients& c) { tick (in, c.a1, c.a2, c.a3, c.k); }

    void clear() { *this = Svf {}; }
};
} // namespace dsp
