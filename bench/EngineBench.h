#pragma once

// What the engine benchmarks share: an engine on stereo blocks of 512 at
// 48 kHz with one of its factory presets and the per-sample counters; the
// main is bench::runAll.
//
// Counters: ns_per_sample is the time per stereo sample, realtime the seconds
// of audio rendered per second of CPU time.

#include "BenchInputs.h"
#include "BenchMain.h"
#include "Floors.h"
#include "support/EngineRig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace bench
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

inline void setCounters (benchmark::State& state)
{
    const double samples = static_cast<double> (state.iterations()) * blockSize;
    state.counters["ns_per_sample"] =
        benchmark::Counter (samples * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
}

/** Times Engine with factory preset state.range(0) on a second of input that
    makeInput writes, played block by block and looped after one warm-up pass. */
template<class Engine>
void runEngine (benchmark::State& state, MakeInput makeInput)
{
    const auto preset = static_cast<size_t> (state.range (0));
    EngineRig<Engine> rig (sampleRate, blockSize);
    rig.applyPreset (static_cast<int> (preset));
    state.SetLabel (Engine::presets()[preset].name);

    std::vector<float> inLeft, inRight;
    const int numBlocks = static_cast<int> (sampleRate) / blockSize;
    makeInput (inLeft, inRight, numBlocks * blockSize, sampleRate);
    std::vector<float> left (blockSize), right (blockSize);

    int block = 0;
    auto runBlock = [&]
    {
        const auto offset = static_cast<std::ptrdiff_t> (block * blockSize);
        std::copy_n (inLeft.begin() + offset, blockSize, left.begin());
        std::copy_n (inRight.begin() + offset, blockSize, right.begin());
        rig.engine.process (left.data(), right.data(), blockSize);
        block = (block + 1) % numBlocks;
    };

    // The processors flush denormals around every block; so does the bench.
    juce::ScopedNoDenormals noDenormals;
    for (int i = 0; i < numBlocks; ++i) // fill the delay lines
        runBlock();

    for (auto _ : state)
    {
        runBlock();
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
    setCounters (state);
}

/** Times the floor of Engine with factory preset state.range(0): Floor's
    calls for one stereo sample, blockSize times per iteration. */
template<class Engine, class Floor>
void runFloor (benchmark::State& state)
{
    const auto preset = static_cast<size_t> (state.range (0));
    EngineRig<Engine> rig;
    rig.applyPreset (static_cast<int> (preset));
    state.SetLabel (Engine::presets()[preset].name);
    const Floor floor ([&rig] (const char* id) { return rig.host.tree.getRawParameterValue (id)->load(); });

    for (auto _ : state)
        for (int i = 0; i < blockSize; ++i)
            floor.sample (static_cast<float> (i) * (1.0f / blockSize)); // 0..1, new on every call
    setCounters (state);
}
} // namespace bench
