#pragma once

// What the benchmarks and the profile driver run Gurrow on: its input and its
// floor (see Floors.h).

#include "BenchInputs.h"
#include "Floors.h"

#include "core/GurrowEngine.h"

namespace bench
{
template<>
struct EffectBench<GurrowEngine>
{
    /** Something to blow into the bottle: a breathy phrase of two notes that
        swell and fade twice a second, with a little hiss, mirrored on the right. */
    static void input (std::vector<float>& left, std::vector<float>& right, int numSamples, double sampleRate)
    {
        left.resize (static_cast<size_t> (numSamples));
        right.resize (static_cast<size_t> (numSamples));
        uint32_t hiss = 2024u;
        for (int i = 0; i < numSamples; ++i)
        {
            const double t = i / sampleRate;
            const double swell = 0.5 - 0.5 * std::cos (2.0 * M_PI * 2.0 * t);
            const double note = std::sin (2.0 * M_PI * 220.0 * t) + 0.5 * std::sin (2.0 * M_PI * 330.0 * t);
            hiss = hiss * 1664525u + 1013904223u;
            const double n = (static_cast<double> (hiss >> 8) / 16777216.0 - 0.5) * 0.05;
            left[static_cast<size_t> (i)] = static_cast<float> (0.4 * swell * note + n);
            right[static_cast<size_t> (i)] = static_cast<float> (0.35 * swell * note - n);
        }
    }

    /** Gurrow: the two LFO phase floors and sines; per channel the five
        tangents of the filters the pitch tunes (hollow body, whistle, three
        glass modes), the sub tone's phase floor and its sine. The breath's
        exponential, the air band's tangent and the base-2 powers of "liquid",
        "airspeed" and "cork" follow one control each; the envelope's, the input
        low-pass's, the pipes' and cork's and the echo damping's exponentials
        depend on the rate or on one control: all left out. */
    struct Floor
    {
        explicit Floor (const ValueOf&) {}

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

    /** Whether the floor changes from one factory preset to another. */
    static constexpr bool floorPerPreset = false;
};
} // namespace bench
