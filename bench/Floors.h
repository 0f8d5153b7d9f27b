#pragma once

// The floors: per stereo sample, only the float maths-library calls that an
// engine's algorithm needs with a preset's settings once its controls have
// settled. What depends only on the sample rate (worked out per prepare) or
// on one settled control (worked out again only when that control moves) is
// left out, so engine / floor shows how close an engine runs to the cost of
// the transcendental functions it cannot avoid. Each call gets an argument
// that changes on every call, so none can be folded or hoisted.

#include "core/FloatMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>

namespace bench
{
/** A preset's raw value by parameter id. */
using ValueOf = std::function<float (const char* id)>;

/** The LFO's per-sample calls: the two channels' phase floors and, where the
    waveform has a sine in it, their sines. */
inline void lfoCalls (float x, bool sines)
{
    benchmark::DoNotOptimize (std::floor (x + 0.3f));
    benchmark::DoNotOptimize (std::floor (x + 0.6f));
    if (sines)
    {
        benchmark::DoNotOptimize (std::sin (dsp::twoPi * x));
        benchmark::DoNotOptimize (std::sin (dsp::twoPi * x + 1.0f));
    }
}

/** Tamsel: the two LFO phase floors and, while the shape has any sine in it,
    the two LFO sines; per channel the two base-2 powers and two tangents of
    the filters, a tangent for the phaser ("warp"), a floor and a sine for the
    ring modulator ("mutation"), a tangent for the resonator ("squeak" or
    "scream"), a sine for the fold ("morph") and a rounding for the quantiser
    ("pinch"), each only when the preset turns the stage on. The quantiser's
    base-2 power follows "pinch" alone and is left out. */
struct TamselFloor
{
    explicit TamselFloor (const ValueOf& value)
        : lfoSine (value ("shape") < 1.0f)
        , warp (value ("warp") > 0.001f)
        , mutation (value ("mutation") > 0.001f)
        , squeak (value ("squeak") > 0.001f || value ("scream") > 0.5f)
        , morph (value ("morph") > 0.001f)
        , pinch (value ("pinch") > 0.001f)
    {
    }

    void sample (float x) const
    {
        lfoCalls (x, lfoSine);

        for (int channel = 0; channel < 2; ++channel)
        {
            const float y = x + 0.01f * static_cast<float> (channel);
            benchmark::DoNotOptimize (dsp::exp2 (y * 3.0f - 1.5f));
            benchmark::DoNotOptimize (dsp::exp2 (y * 2.4f - 1.2f));
            benchmark::DoNotOptimize (std::tan (y * 0.2f + 0.05f));
            benchmark::DoNotOptimize (std::tan (y * 0.4f + 0.1f));
            if (warp)
                benchmark::DoNotOptimize (std::tan (y * 0.1f + 0.02f));
            if (mutation)
            {
                benchmark::DoNotOptimize (std::floor (y * 1.7f));
                benchmark::DoNotOptimize (std::sin (dsp::twoPi * y));
            }
            if (squeak)
                benchmark::DoNotOptimize (std::tan (y * 0.3f + 0.08f));
            if (morph)
                benchmark::DoNotOptimize (std::sin (y * 4.0f - 2.0f));
            if (pinch)
                benchmark::DoNotOptimize (std::round (y * 300.0f));
        }
    }

    bool lfoSine, warp, mutation, squeak, morph, pinch;
};

/** Vorsk: the two LFO phase floors and sines and the two pulse powers; per
    channel the cutoff's base-2 power and the filter's tangent; the
    compressor's logarithm and its two base-10 powers (gain, and the meter's
    while it reduces); one sine per channel for "juice" when the preset turns
    it on. The low cut's and the release's exponentials follow one control
    each and are left out. */
struct VorskFloor
{
    explicit VorskFloor (const ValueOf& value)
        : juice (value ("juice") > 0.001f)
    {
    }

    void sample (float x) const
    {
        lfoCalls (x, true);

        for (int channel = 0; channel < 2; ++channel)
        {
            const float y = x + 0.01f * static_cast<float> (channel);
            benchmark::DoNotOptimize (std::pow (y, 0.6f));
            benchmark::DoNotOptimize (dsp::exp2 (y * 3.0f - 1.5f));
            benchmark::DoNotOptimize (std::tan (y * 0.5f + 0.05f));
            if (juice)
                benchmark::DoNotOptimize (std::sin (y * 2.5f - 1.0f));
        }

        benchmark::DoNotOptimize (std::log10 (x + 0.05f));
        benchmark::DoNotOptimize (dsp::exp10 (x * -0.5f));
        benchmark::DoNotOptimize (dsp::exp10 (x * 0.25f));
    }

    bool juice;
};

/** Gurrow: the two LFO phase floors and sines; per channel the five
    tangents of the filters the pitch tunes (hollow body, whistle, three
    glass modes), the sub tone's phase floor and its sine. The breath's
    exponential, the air band's tangent and the base-2 powers of "liquid",
    "airspeed" and "cork" follow one control each; the envelope's, the input
    low-pass's, the pipes' and cork's and the echo damping's exponentials
    depend on the rate or on one control: all left out. */
struct GurrowFloor
{
    explicit GurrowFloor (const ValueOf&) {}

    void sample (float x) const
    {
        lfoCalls (x, true);

        for (int channel = 0; channel < 2; ++channel)
        {
            const float y = x + 0.01f * static_cast<float> (channel);
            benchmark::DoNotOptimize (std::tan (y * 0.01f + 0.005f));
            benchmark::DoNotOptimize (std::tan (y * 0.3f + 0.1f));
            benchmark::DoNotOptimize (std::tan (y * 0.2f + 0.02f));
            benchmark::DoNotOptimize (std::tan (y * 0.4f + 0.05f));
            benchmark::DoNotOptimize (std::tan (y * 0.6f + 0.1f));
            benchmark::DoNotOptimize (std::floor (y * 1.3f));
            benchmark::DoNotOptimize (std::sin (dsp::twoPi * y));
        }
    }
};
} // namespace bench
