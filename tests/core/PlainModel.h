#pragma once

// What the reference tests' plain models of the engines share: the blocks
// every engine has (soft clip, filter, follower, output stage) and the frame
// around them (decibel controls, smoothing, the scope and trace readout),
// each written out formula by formula in the order of evaluation, with
// nothing computed ahead and no code shared with core/, so that a slip in
// either the engines or the model shows as a mismatch.

#include <algorithm>
#include <cmath>
#include <vector>

namespace plain
{
constexpr float pi = 3.14159265358979323846f;

inline bool nonFinite (float x) { return std::isnan (x) || std::isinf (x); }

inline float softClip (float x)
{
    x = std::min (4.5f, x);
    if (x < -4.5f)
        x = -4.5f;
    const float sq = x * x;
    return ((sq + 27.0f) * x) / (sq * 9.0f + 27.0f);
}

/** The state-variable filter's g for a cutoff held within 10 Hz .. 0.45 x rate. */
inline float filterG (float fc, float rate)
{
    float m = std::min (0.45f * rate, fc) * pi;
    if (fc < 10.0f)
        m = 10.0f * pi;
    return ::tanf (m / rate);
}

/** The trapezoidal state-variable filter, its coefficients worked out per tick. */
struct Filter
{
    float ic1 = 0, ic2 = 0, low = 0, band = 0, high = 0;

    void tick (float in, float g, float k)
    {
        const float a1 = 1.0f / (1.0f + g * (g + k));
        const float a2 = g * a1;
        const float a3 = g * a2;
        const float d = in - ic2;
        const float bp = a1 * ic1 + a2 * d;
        const float lp = a3 * d + (a2 * ic1 + ic2);
        ic1 = 2.0f * bp - ic1;
        ic2 = 2.0f * lp - ic2;
        low = lp;
        band = bp;
        high = (in - k * bp) - lp;
    }
};

/** A peak follower with fixed per-sample coefficients. */
inline float follow (float& e, float x, float attack, float release)
{
    const float a = std::abs (x);
    e = (a - e) * (a > e ? attack : release) + e;
    return e;
}

// The slots of the controls every effect shares.
constexpr int mixSlot = 20, inputSlot = 24, outputSlot = 25, ceilingSlot = 26, numSlots = 28;

/** A block's targets: the three decibel controls become gains; -36 dB of
    output is silence. */
inline void gainsOf (float* targets)
{
    const auto gain = [] (float db, float floorDb) { return db <= floorDb ? 0.0f : ::exp10f (db * 0.05f); };
    targets[inputSlot] = gain (targets[inputSlot], -100.0f);
    targets[outputSlot] = gain (targets[outputSlot], -36.0f);
    targets[ceilingSlot] = gain (targets[ceilingSlot], -100.0f);
}

/** The smoothing step: a 30 ms one-pole per sample. */
inline float smoothingOf (float rate) { return 1.0f - ::expf (-1.0f / (rate * 0.03f)); }

/** One sample of smoothing of the values v towards the targets; the first
    sample after priming jumps to them. */
inline void smooth (float* v, const float* targets, float coeff, bool& primed)
{
    for (int p = 0; p < numSlots; ++p)
        v[p] = primed ? (targets[p] - v[p]) * coeff + v[p] : targets[p];
    primed = true;
}

/** Wet against the gained input with "mix", then the output gain. */
inline float mixAndGain (float wet, float dry, const float* v)
{
    const float t = (wet - dry) * v[mixSlot] + dry;
    return t * v[outputSlot];
}

/** The ceiling's soft clip, never below 0.05. */
inline float ceilingClip (float t, const float* v)
{
    const float c = std::max (v[ceilingSlot], 0.05f);
    return softClip (t / c) * c;
}

/** The scope and the two traces as the editor reads them. */
struct Readout
{
    std::vector<float> scope = std::vector<float> (4096, 0.0f);
    std::vector<float> lfoTrace = std::vector<float> (512, 0.0f);
    std::vector<float> modTrace = std::vector<float> (512, 0.0f);
    int scopePos = 0, tracePos = 0, traceCounter = 0;

    /** One output sample: into the scope, and a trace point every 256th
        sample, whose values traceValues() gives. */
    template<class TraceValues>
    void show (float left, float right, TraceValues&& traceValues)
    {
        scope[static_cast<size_t> (scopePos)] = (left + right) * 0.5f;
        scopePos = (scopePos + 1) % 4096;
        const int c = traceCounter;
        traceCounter = c + 1;
        if (c >= 255)
        {
            traceCounter = 0;
            float lfo = 0.0f, mod = 0.0f;
            traceValues (lfo, mod);
            lfoTrace[static_cast<size_t> (tracePos)] = lfo;
            modTrace[static_cast<size_t> (tracePos)] = mod;
            tracePos = (tracePos + 1) % 512;
        }
    }
};
} // namespace plain
