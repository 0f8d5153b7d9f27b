#pragma once

// What the benchmarks and the profile driver run Tamsel on: its input and its
// floor (see Floors.h).

#include "BenchInputs.h"
#include "Floors.h"

#include "core/TamselEngine.h"

namespace bench
{
template<>
struct EffectBench<TamselEngine>
{
    /** Something to filter: a plucked bass line (two notes a second) over a
        little noise, slightly different on the right. */
    static void input (std::vector<float>& left, std::vector<float>& right, int numSamples, double sampleRate)
    {
        left.resize (static_cast<size_t> (numSamples));
        right.resize (static_cast<size_t> (numSamples));
        uint32_t noise = 777u;
        for (int i = 0; i < numSamples; ++i)
        {
            const double t = i / sampleRate;
            const double pluck = std::exp (-6.0 * std::fmod (t, 0.5));
            const double freq = std::fmod (t, 1.0) < 0.5 ? 55.0 : 82.5;
            const double saw = 2.0 * std::fmod (freq * t, 1.0) - 1.0;
            noise = noise * 1664525u + 1013904223u;
            const double n = (static_cast<double> (noise >> 8) / 16777216.0 - 0.5) * 0.02;
            left[static_cast<size_t> (i)] = static_cast<float> (0.5 * pluck * saw + n);
            right[static_cast<size_t> (i)] = static_cast<float> (0.45 * pluck * saw - n);
        }
    }

    /** Tamsel: the two LFO phase floors and, while the shape has any sine in it,
        the two LFO sines; per channel the two base-2 powers and two tangents of
        the filters, a tangent for the phaser ("warp"), a floor and a sine for the
        ring modulator ("mutation"), a tangent for the resonator ("squeak" or
        "scream"), a sine for the fold ("morph") and a rounding for the quantiser
        ("pinch"), each only when the preset turns the stage on. The quantiser's
        base-2 power follows "pinch" alone and is left out. */
    struct Floor
    {
        explicit Floor (const ValueOf& value)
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

    /** Whether the floor changes from one factory preset to another. */
    static constexpr bool floorPerPreset = true;
};
} // namespace bench
