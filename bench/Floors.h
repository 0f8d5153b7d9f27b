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

/** What an effect's benchmark runs on, in bench/<Effect>Bench.h for each
    effect E:
    - static void input (left, right, numSamples, sampleRate): a MakeInput,
      one second of stereo input made to keep the effect busy;
    - struct Floor, built from a ValueOf, whose sample (x) const makes the
      maths-library calls of one stereo sample;
    - static constexpr bool floorPerPreset: false where the floor is the
      same for every preset (then it is timed once). */
template<class E>
struct EffectBench;
} // namespace bench
