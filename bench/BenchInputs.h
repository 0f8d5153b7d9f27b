#pragma once

// The signals the benchmarks and the profile driver feed the engines: one
// second of stereo input, made to keep them busy. Each effect's own is in
// bench/<Effect>Bench.h; the chain's is here.

#include <cmath>
#include <cstdint>
#include <vector>

namespace bench
{
/** Writes numSamples of each side at sampleRate. */
using MakeInput = void (*) (std::vector<float>& left, std::vector<float>& right, int numSamples, double sampleRate);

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
