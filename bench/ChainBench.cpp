// The chain processor on stereo blocks of 512 at 48 kHz, per chain program:
// the three engines in series in the program's order, stages switched off
// skipped, exactly as a host runs it; and per program its floor, the sum of
// the floors (Floors.h) of the stages that run, in the same run.

#include "EffectBenches.h"
#include "EngineBench.h"

#include "chain/ChainProcessor.h"

#include <cmath>
#include <vector>

namespace
{
void chain (benchmark::State& state)
{
    const auto program = static_cast<int> (state.range (0));
    ChainProcessor processor;
    processor.setCurrentProgram (program);
    processor.prepareToPlay (bench::sampleRate, bench::blockSize);
    state.SetLabel (chainPresets[program].name);

    std::vector<float> inLeft, inRight;
    const int numBlocks = static_cast<int> (bench::sampleRate) / bench::blockSize;
    bench::chainInput (inLeft, inRight, numBlocks * bench::blockSize, bench::sampleRate);
    juce::AudioBuffer<float> buffer (2, bench::blockSize);
    juce::MidiBuffer midi;

    int block = 0;
    auto runBlock = [&]
    {
        const int offset = block * bench::blockSize;
        buffer.copyFrom (0, 0, inLeft.data() + offset, bench::blockSize);
        buffer.copyFrom (1, 0, inRight.data() + offset, bench::blockSize);
        processor.processBlock (buffer, midi);
        block = (block + 1) % numBlocks;
    };

    for (int i = 0; i < numBlocks; ++i) // fill the delay lines
        runBlock();

    for (auto _ : state)
    {
        runBlock();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    bench::setCounters (state);
}

void floorCalls (benchmark::State& state)
{
    const auto program = static_cast<int> (state.range (0));
    ChainProcessor processor;
    processor.setCurrentProgram (program);
    state.SetLabel (chainPresets[program].name);

    auto stageValues = [&processor] (int stage)
    {
        return [&processor, stage] (const char* id)
        { return processor.apvts.getRawParameterValue (prefixes[stage] + id)->load(); };
    };
    // The chain's stages, in its fixed order.
    const bench::EffectBench<TamselEngine>::Floor tamsel (stageValues (0));
    const bench::EffectBench<VorskEngine>::Floor vorsk (stageValues (1));
    const bench::EffectBench<GurrowEngine>::Floor gurrow (stageValues (2));
    const bool* on = chainPresets[program].stageOn;

    for (auto _ : state)
    {
        for (int i = 0; i < bench::blockSize; ++i)
        {
            const float x = static_cast<float> (i) * (1.0f / bench::blockSize); // 0..1, new on every call
            if (on[0])
                tamsel.sample (x);
            if (on[1])
                vorsk.sample (x);
            if (on[2])
                gurrow.sample (x);
        }
    }
    bench::setCounters (state);
}
} // namespace

BENCHMARK (chain)->DenseRange (0, numChainPrograms - 1)->Unit (benchmark::kMicrosecond);
BENCHMARK (floorCalls)->DenseRange (0, numChainPrograms - 1)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv) { return bench::runAll (argc, argv); }
