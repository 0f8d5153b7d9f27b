// A plain driver for instruction counts: one engine at one factory preset, or
// the chain at one program, on the benchmarks' input in blocks of 512 at
// 48 kHz. One second fills the delay lines, then profiledBlocks renders the
// counted seconds. Under callgrind:
//
//   valgrind --tool=callgrind --toggle-collect=profiledBlocks build/bench/marvane_profile gurrow 0 2
//
// and the instructions per stereo sample are the total over 2 x 48000. EFFECT
// is an effect's id ("tamsel"), or "chain" with a chain program.

#include "EffectBenches.h"
#include "MarvaneEffects.h"

#include "chain/ChainProcessor.h"
#include "support/EngineRig.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

using Block = std::function<void (float*, float*)>;

/** numBlocks blocks of the looped input. */
void playBlocks (const Block& process, const std::vector<float>& inL, const std::vector<float>& inR, int numBlocks)
{
    std::vector<float> left (blockSize), right (blockSize);
    const int loop = static_cast<int> (inL.size()) / blockSize;
    for (int b = 0; b < numBlocks; ++b)
    {
        const auto offset = static_cast<std::ptrdiff_t> ((b % loop) * blockSize);
        std::copy_n (inL.begin() + offset, blockSize, left.begin());
        std::copy_n (inR.begin() + offset, blockSize, right.begin());
        process (left.data(), right.data());
    }
}

/** The counted part. */
extern "C" __attribute__ ((noinline)) void
profiledBlocks (const Block& process, const std::vector<float>& inL, const std::vector<float>& inR, int numBlocks)
{
    playBlocks (process, inL, inR, numBlocks);
}

template<class Engine>
int runEngine (int preset, int seconds, bench::MakeInput makeInput)
{
    EngineRig<Engine> rig (sampleRate, blockSize);
    if (preset < 0 || preset >= static_cast<int> (Engine::presets().size()))
        return 2;
    rig.applyPreset (preset);
    std::vector<float> inL, inR;
    makeInput (inL, inR, static_cast<int> (sampleRate) / blockSize * blockSize, sampleRate);

    juce::ScopedNoDenormals noDenormals;
    const Block process = [&rig] (float* l, float* r) { rig.engine.process (l, r, blockSize); };
    playBlocks (process, inL, inR, static_cast<int> (sampleRate) / blockSize);
    profiledBlocks (process, inL, inR, static_cast<int> (seconds * sampleRate) / blockSize);
    return 0;
}

int runChain (int program, int seconds)
{
    if (program < 0 || program >= numChainPrograms)
        return 2;
    ChainProcessor processor;
    processor.setCurrentProgram (program);
    processor.prepareToPlay (sampleRate, blockSize);
    std::vector<float> inL, inR;
    bench::chainInput (inL, inR, static_cast<int> (sampleRate) / blockSize * blockSize, sampleRate);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const Block process = [&] (float* l, float* r)
    {
        buffer.copyFrom (0, 0, l, blockSize);
        buffer.copyFrom (1, 0, r, blockSize);
        processor.processBlock (buffer, midi);
    };
    playBlocks (process, inL, inR, static_cast<int> (sampleRate) / blockSize);
    profiledBlocks (process, inL, inR, static_cast<int> (seconds * sampleRate) / blockSize);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: marvane_profile EFFECT|chain PRESET [SECONDS]\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    const int index = std::atoi (argv[2]);
    const int seconds = argc > 3 ? std::atoi (argv[3]) : 2;
    int result = 2;
    Effects::forEach (
        [&] (auto effect)
        {
            using E = typename decltype (effect)::Engine;
            if (std::strcmp (argv[1], Effects::productOf<E>().id()) == 0)
                result = runEngine<E> (index, seconds, bench::EffectBench<E>::input);
        });
    if (std::strcmp (argv[1], "chain") == 0)
        result = runChain (index, seconds);
    if (result != 0)
        std::fprintf (stderr, "marvane_profile: unknown effect or index out of range\n");
    return result;
}
