#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>
#include <vector>

/** What the host-level tests and the processor renderer agree on: the
    deliverables, the rate and length of a render, and the input signal. Both
    sides compile this, each against its own JUCE. */
namespace RenderCase
{
struct Deliverable
{
    juce::String name;
};

/** Every deliverable the build declares, in its order
    (MARVANE_DELIVERABLE_NAMES: the names separated by '|'). */
inline const std::vector<Deliverable>& deliverables()
{
    static const std::vector<Deliverable> all = []
    {
        std::vector<Deliverable> list;
        for (const auto& name : juce::StringArray::fromTokens (MARVANE_DELIVERABLE_NAMES, "|", {}))
            list.push_back ({ name });
        return list;
    }();
    return all;
}

/** The first sample where two renders differ bit for bit, or -1 (0 when
    their lengths differ). */
inline long firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (float)) != 0)
            return static_cast<long> (i);
    return -1;
}

inline constexpr double sampleRate = 48000.0;
inline constexpr int frames = 12000;

/** The input, channel by channel: a falling chirp under a little noise, a
    different one per channel, loud enough to drive every stage. */
inline void fill (juce::AudioBuffer<float>& audio)
{
    juce::Random random (7);
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const double t = i / sampleRate;
            const double phase = 2.0 * juce::MathConstants<double>::pi * (220.0 + 80.0 * c) * t * (1.0 - 0.3 * t);
            audio.setSample (c, i, static_cast<float> (0.5 * std::sin (phase)) + 0.05f * (random.nextFloat() - 0.5f));
        }
}

/** Renders audio in place through p, block by block, as a host does. */
template<class Processor>
void render (Processor& p, juce::AudioBuffer<float>& audio, int block)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += block)
    {
        const int n = std::min (block, audio.getNumSamples() - start);
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, n);
        p.processBlock (view, midi);
    }
}

inline juce::AudioProcessor::BusesLayout layout (int channels)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (set);
    l.outputBuses.add (set);
    return l;
}
} // namespace RenderCase
