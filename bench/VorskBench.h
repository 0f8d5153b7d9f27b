#pragma once

// What the benchmarks and the profile driver run Vorsk on: its input and its
// floor (see Floors.h).

#include "BenchInputs.h"
#include "Floors.h"

#include "core/VorskEngine.h"

namespace bench
{
template<>
struct EffectBench<VorskEngine>
{
    /** Something to crush: a decaying 60 Hz kick every quarter second over a
        bass line and a little noise, a different mix on each side. */
    static void input (std::vector<float>& left, std::vector<float>& right, int numSamples, double sampleRate)
    {
        left.resize (static_cast<size_t> (numSamples));
        right.resize (static_cast<size_t> (numSamples));
        uint32_t noise = 12345u;
        for (int i = 0; i < numSamples; ++i)
        {
            const double t = i / sampleRate;
            const double beat = std::fmod (t, 0.25);
            const double kick = std::exp (-beat * 20.0) * std::sin (2.0 * M_PI * 60.0 * beat);
            const double bass = 0.3 * std::sin (2.0 * M_PI * 110.0 * t);
            noise = noise * 1664525u + 1013904223u;
            const double n = (static_cast<double> (noise >> 8) / 16777216.0 - 0.5) * 0.1;
            left[static_cast<size_t> (i)] = static_cast<float> (0.6 * kick + bass + n);
            right[static_cast<size_t> (i)] = static_cast<float> (0.5 * kick + 0.8 * bass - n);
        }
    }

    /** Vorsk: the two LFO phase floors and sines and the two pulse powers; per
        channel the cutoff's base-2 power and the filter's tangent; the
        compressor's logarithm and its two base-10 powers (gain, and the meter's
        while it reduces); one sine per channel for "juice" when the preset turns
        it on. The low cut's and the release's exponentials follow one control
        each and are left out. */
    struct Floor
    {
        explicit Floor (const ValueOf& value)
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

    /** Whether the floor changes from one factory preset to another. */
    static constexpr bool floorPerPreset = true;
};
} // namespace bench
