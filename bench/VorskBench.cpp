// The Vorsk engine on stereo blocks of 512 at 48 kHz, per factory preset, and
// a floor: only the float maths-library calls that the engine's per-sample
// algorithm makes, so engine / floor shows how close the engine runs to the
// cost of its transcendental functions.
//
// Counters: ns_per_sample is the time per stereo sample, realtime the seconds
// of audio rendered per second of CPU time.

#include "core/VorskEngine.h"
#include "support/EngineRig.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void setCounters (benchmark::State& state)
{
    const double samples = static_cast<double> (state.iterations()) * blockSize;
    state.counters["ns_per_sample"] =
        benchmark::Counter (samples * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
}

/** A drum-like test signal: a decaying 60 Hz kick every quarter second, a
    bass line and a little noise, a different mix on each side. */
void makeInput (std::vector<float>& left, std::vector<float>& right, int numSamples)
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

void engine (benchmark::State& state)
{
    EngineRig<VorskEngine> rig (sampleRate, blockSize);
    rig.applyPreset (static_cast<int> (state.range (0)));
    state.SetLabel (VorskEngine::presets()[static_cast<size_t> (state.range (0))].name);

    // A second of input, played block by block and looped.
    std::vector<float> inLeft, inRight;
    const int numBlocks = static_cast<int> (sampleRate) / blockSize;
    makeInput (inLeft, inRight, numBlocks * blockSize);
    std::vector<float> left (blockSize), right (blockSize);

    int block = 0;
    auto runBlock = [&]
    {
        const auto offset = static_cast<size_t> (block * blockSize);
        std::copy_n (inLeft.begin() + static_cast<std::ptrdiff_t> (offset), blockSize, left.begin());
        std::copy_n (inRight.begin() + static_cast<std::ptrdiff_t> (offset), blockSize, right.begin());
        rig.engine.process (left.data(), right.data(), blockSize);
        block = (block + 1) % numBlocks;
    };

    juce::ScopedNoDenormals settleNoDenormals;
    for (int i = 0; i < numBlocks; ++i) // settle the smoother and the envelopes
        runBlock();

    // The processors flush denormals around every block; so does the bench.
    juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        runBlock();
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
    setCounters (state);
}

/** Per stereo sample, as the engine makes them once its controls have
    settled: the two LFO sines with their phase floors, two pulse powers; per
    channel the cutoff's base-2 power and the filter's tangent; the
    compressor's logarithm and its two base-10 powers (gain and meter, the
    meter's only while it reduces); with "juice" on, one sine per channel. The
    low cut's and the release's exponentials are left out: they are computed
    again only when their smoothed control moves. */
void floorCalls (benchmark::State& state)
{
    const bool juice = state.range (0) != 0;
    state.SetLabel (juice ? "with juice" : "without juice");

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const float x = static_cast<float> (i) * (1.0f / blockSize); // 0..1, new on every call
            benchmark::DoNotOptimize (std::sin (6.2831853f * x));
            benchmark::DoNotOptimize (std::sin (6.2831853f * x + 1.0f));
            benchmark::DoNotOptimize (std::floor (x + 0.3f));
            benchmark::DoNotOptimize (std::floor (x + 0.6f));
            benchmark::DoNotOptimize (std::pow (x, 0.6f));
            benchmark::DoNotOptimize (std::pow (x + 0.01f, 0.6f));
            benchmark::DoNotOptimize (dsp::exp2 (x * 3.0f - 1.0f));
            benchmark::DoNotOptimize (dsp::exp2 (x * 3.0f - 1.5f));
            benchmark::DoNotOptimize (std::tan (x * 0.6f + 0.05f));
            benchmark::DoNotOptimize (std::tan (x * 0.5f + 0.05f));
            benchmark::DoNotOptimize (std::log10 (x + 0.05f));
            benchmark::DoNotOptimize (dsp::exp10 (x * -0.5f));
            benchmark::DoNotOptimize (dsp::exp10 (x * 0.25f));
            if (juice)
            {
                benchmark::DoNotOptimize (std::sin (x * 2.5f - 1.0f));
                benchmark::DoNotOptimize (std::sin (x * 2.0f - 0.7f));
            }
        }
    }
    setCounters (state);
}
} // namespace

BENCHMARK (engine)->DenseRange (0, 7)->Unit (benchmark::kMicrosecond);
BENCHMARK (floorCalls)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
