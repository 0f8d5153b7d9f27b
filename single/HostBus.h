#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <vector>

/** The engines always run on a left and a right buffer. On a one-channel bus
    the right one is this scratch, holding a copy of the channel; after the
    last engine the two are averaged back into the channel.

    prepare() runs on the host's preparing thread; everything else on the
    render thread, where the scratch only grows for a mono block longer than
    anything announced (at least 4096 samples are there once prepared). */
class MonoScratch
{
public:
    static constexpr int minScratch = 4096;

    /** Refills the scratch with max(4096, maximumBlockSize) zeros. */
    void prepare (int maximumBlockSize)
    {
        scratch.assign (static_cast<size_t> (std::max (minScratch, maximumBlockSize)), 0.0f);
    }

    /** The right channel for n samples of buffer: channel 1 when there is one,
        otherwise the scratch holding a copy of channel 0. */
    float* right (juce::AudioBuffer<float>& buffer, int n)
    {
        if (buffer.getNumChannels() >= 2)
            return buffer.getWritePointer (1);

        if (scratch.size() < static_cast<size_t> (n))
            scratch.resize (static_cast<size_t> (n), 0.0f);

        std::copy_n (buffer.getReadPointer (0), n, scratch.data());
        return scratch.data();
    }

    /** On a one-channel buffer: channel 0 becomes (channel 0 + scratch) * 0.5. */
    void fold (juce::AudioBuffer<float>& buffer, int n)
    {
        if (buffer.getNumChannels() != 1)
            return;

        float* left = buffer.getWritePointer (0);
        for (int i = 0; i < n; ++i)
            left[i] = (left[i] + scratch[static_cast<size_t> (i)]) * 0.5f;
    }

    size_t size() const { return scratch.size(); }

private:
    std::vector<float> scratch;
};

/** The bus rules both processors share. */
namespace HostBus
{
/** Clears the output channels that have no input (as far as the buffer
    has them) for n samples. */
inline void clearSurplus (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer, int n)
{
    const int end = std::min (processor.getTotalNumOutputChannels(), buffer.getNumChannels());
    for (int ch = processor.getTotalNumInputChannels(); ch < end; ++ch)
        buffer.clear (ch, 0, n);
}

/** Mono in with mono out, or stereo in with stereo out; nothing else. */
inline bool supports (const juce::AudioProcessor::BusesLayout& layouts)
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}
} // namespace HostBus
