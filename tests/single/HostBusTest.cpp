/*
 * Checks that HostBus::clearSurplus zeroes only the output channels that have no input, within
 * however many channels the buffer has, and that MonoScratch grows for a longer block, keeps its
 * size for shorter ones, and is reset by prepare.
 */
#include "single/HostBus.h"
#include "support/TreeHost.h"

#include <gtest/gtest.h>

namespace
{
TEST (HostBus, ClearsOutputsWithoutInputAsFarAsTheBufferHasThem)
{
    TreeHost host { {} };
    host.setPlayConfigDetails (1, 3, 48000.0, 64);
    ASSERT_EQ (host.getTotalNumInputChannels(), 1);
    ASSERT_EQ (host.getTotalNumOutputChannels(), 3);

    // With one input, channel 0 keeps its 0.5 and every later channel the buffer has is zeroed; a
    // one-channel buffer has nothing to clear.
    for (const int channels : { 3, 2, 1 })
    {
        SCOPED_TRACE (channels);
        juce::AudioBuffer<float> b (channels, 64);
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (b.getWritePointer (ch), 0.5f, 64);

        HostBus::clearSurplus (host, b, 64);
        EXPECT_EQ (b.getMagnitude (0, 0, 64), 0.5f);
        for (int ch = 1; ch < channels; ++ch)
            EXPECT_EQ (b.getMagnitude (ch, 0, 64), 0.0f) << ch;
    }
}

TEST (MonoScratch, GrowsOnlyForALongerBlockAndPrepareSetsItBack)
{
    MonoScratch scratch;
    EXPECT_EQ (scratch.size(), 0u);
    scratch.prepare (256);
    // prepare (256) gives 4096, not 256.
    EXPECT_EQ (scratch.size(), 4096u);

    juce::AudioBuffer<float> mono (1, 4100);
    mono.clear();
    mono.setSample (0, 4099, 1.0f);
    float* right = scratch.right (mono, 4100);
    // A 4100-sample block grows the scratch to exactly 4100, and the mono input's last sample
    // shows up in the returned right channel.
    EXPECT_EQ (scratch.size(), 4100u);
    EXPECT_EQ (right[4099], 1.0f);

    juce::AudioBuffer<float> shorter (1, 100);
    scratch.right (shorter, 100);
    EXPECT_EQ (scratch.size(), 4100u);

    scratch.prepare (8192);
    EXPECT_EQ (scratch.size(), 8192u);
    scratch.prepare (512);
    // prepare (512) shrinks it from 8192 back to 4096.
    EXPECT_EQ (scratch.size(), 4096u);
}
} // namespace
