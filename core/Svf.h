#pragma once

#include "core/FloatMath.h"

#include <algorithm>

namespace dsp
{
/** The angle whose tangent is svfG: pi * fc / sampleRate, with fc held
    inside 10 Hz .. 0.45 * sampleRate so the filter stays stable. Apart so
    that a block's tangents can run back to back. */
inline float svfGAngle (float cutoffHz, float sampleRate)
{
    float m = std::min (0.45f * sampleRate, cutoffHz) * pi;
    if (cutoffHz < 10.0f)
        m = 10.0f * pi;
    return m / sampleRate;
}

/** The filter coefficient g = tan(pi * fc / sampleRate), fc held as svfGAngle does. */
inline float svfG (float cutoffHz, float sampleRate) { return std::tan (svfGAngle (cutoffHz, sampleRate)); }

/** The state and the tick of the trapezoidal (zero-delay feedback)
    state-variable filter after Zavalishin and Simper, over one sample type:
    float for one channel, or a packed pair of channels (StereoPair.h), whose
    lanes then run exactly the float arithmetic. a1..a3 come from
    Svf::coefficients; k is the damping. */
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

/** Trapezoidal (zero-delay feedback) state-variable filter after Zavalishin
    and Simper. k is the damping: 2 at no resonance, smaller rings more. A
    normalised band-pass is k * band. */
struct Svf : SvfState<float>
{
    /** What one sample's tick needs of g and k, worked out ahead where the
        coefficient does not depend on the filter's own signal. */
    struct Coefficients
    {
        float a1, a2, a3, k;
    };

    static Coefficients coefficients (float g, float k)
    {
        const float a1 = 1.0f / (1.0f + g * (g + k));
        const float a2 = g * a1;
        const float a3 = g * a2;
        return { a1, a2, a3, k };
    }

    using SvfState<float>::tick;

    void tick (float in, float g, float k) { tick (in, coefficients (g, k)); }

    void tick (float in, const Coefficients& c) { tick (in, c.a1, c.a2, c.a3, c.k); }

    void clear() { *this = Svf {}; }
};
} // namespace dsp
