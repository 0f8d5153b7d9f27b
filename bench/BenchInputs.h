#pragma once

// The signals the benchmarks and the profile driver feed the engines: one
// second of stereo input per effect, made to keep that effect busy.

#include <cmath>
#include <cstdint>
#include <vector>

namespace bench
{
/** Writes numSamples of each side at sampleRate. */
using MakeInput = void (*) (std::vector<float>& left, std::vector<float>& right, int numSamples, double sampleRate);

/** Something to filter: a plucked bass line (two notes a second) over a
    little noise, slightly different on the right. */
inline void tamselInput (std::vector<float>& left, std::vector<float>& right, int numSamples, double sampleRate)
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

/** Something to crush: a decaying 60 Hz kick every quarter second over a
    bass line and a little noise, a different mix on each side. */
inline void vorskInput (std::vector<float>& left, std::vector<float>& right, int numSamples, double sampleRate)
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

/** Something to blow into the bottle: a breathy phrase of two notes that
    swell and fade twice a second, with a little hiss, mirrored on the right. */
inline void gurrowInput (std::vector<float>& left, std::vector<float>& right, int numSamples, double sampleRate)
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

/** A mix for the whole chain: a plucked bass line, a breathy two-note pad and
    a little noise, a different balance on each side. */
inline void chainInput (std::vector<float>& left, std::vector<float>& right, int numSamples, double sampleRate)
{
    left.resize (static_cast<size_t> (numSamples));
    right.resize (static_cast<size_t> (numSamples));
    uint32_t noise = 4711u;
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        const double pluck = std::exp (-6.0 * std::fmod (t, 0.5));
        const double saw = 2.0 * std::fmod (55.0 * t, 1.0) - 1.0;
        const double pad = std::sin (2.0 * M_PI * 220.0 * t) + 0.5 * std::sin (2.0 * M_PI * 330.0 * t);
        noise = noise * 1664525u + 1013904223u;
        const double n = (static_cast<double> (noise >> 8) / 16777216.0 - 0.5) * 0.05;
        left[static_cast<size_t> (i)] = static_cast<float> (0.4 * pluck * saw + 0.2 * pad + n);
        right[static_cast<size_t> (i)] = static_cast<float> (0.35 * pluck * saw + 0.25 * pad - n);
    }
}
} // namespace bench
