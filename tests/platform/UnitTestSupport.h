/*
 * Provides helpers the client tests share for finding component bundles, loading their interface,
 * opening hosted instances, rendering a whole buffer block by block and making a repeatable input
 * signal. Bundle reading records a failure and carries on with an empty bundle, while loading and
 * opening throw, so a test stops at the first step that cannot proceed. The plug-in directories
 * come from compile definitions.
 */
#pragma once

#include "platform/ComponentBundle.h"
#include "platform/HostedUnit.h"
#include "platform/PropertyList.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

/** The component bundles the tests load. */
namespace UnitTestSupport
{
inline juce::File testPluginDir() { return juce::File (MARVANE_TEST_PLUGIN_DIR); }
inline juce::File pluginDir() { return juce::File (MARVANE_PLUGIN_DIR); }

// A read failure is recorded with ADD_FAILURE, and a default ComponentBundle is returned so the
// caller still gets a value.
inline ComponentBundle bundle (const juce::File& dir, const juce::String& name)
{
    juce::String error;
    auto b = ComponentBundle::read (dir.getChildFile (name + ".component"), error);
    if (!b)
        ADD_FAILURE() << error;
    return b ? *b : ComponentBundle {};
}

inline const MvUnitInterface& load (const ComponentBundle& b)
{
    juce::String error;
    const auto* api = b.load (error);
    if (api == nullptr)
        throw std::runtime_error (error.toStdString());
    return *api;
}

// Reads and loads the test bundle on each call, and loading the same bundle again returns the same
// interface reference.
inline const MvUnitInterface& testComponent() { return load (bundle (testPluginDir(), "Marvane Test")); }

inline std::unique_ptr<HostedUnit> open (const MvUnitInterface& api)
{
    juce::String error;
    auto unit = HostedUnit::open (api, error);
    if (unit == nullptr)
        throw std::runtime_error (error.toStdString());
    return unit;
}

/** Renders `input` (channels x frames) in place through an initialised unit in
    blocks of `block` frames. */
inline void renderAll (HostedUnit& unit, juce::AudioBuffer<float>& audio, int block)
{
    // Blocks are `block` frames long except possibly a shorter last one. For a mono buffer, both
    // pointer slots hold channel 0, and the render call is told the real channel count.
    for (int start = 0; start < audio.getNumSamples(); start += block)
    {
        const int n = std::min (block, audio.getNumSamples() - start);
        float* channels[2] = { audio.getWritePointer (0, start),
                               audio.getWritePointer (std::min (1, audio.getNumChannels() - 1), start) };
        // On failure, ASSERT_EQ returns only from this helper, so the calling test keeps running
        // after a failed block.
        ASSERT_EQ (unit.render (channels, audio.getNumChannels(), n), MV_OK);
    }
}

/** A deterministic test signal: a decaying chirp with a little noise. */
inline juce::AudioBuffer<float> testSignal (int channels, int frames, juce::uint32 seed = 1)
{
    juce::AudioBuffer<float> b (channels, frames);
    juce::Random random (seed);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
        {
            // Time is always measured at 48 kHz, whatever rate the unit runs at. Each channel's
            // chirp runs at (c + 1) times the base frequency so that channels differ, and the
            // seeded noise adds at most ±0.025.
            const double t = i / 48000.0;
            b.setSample (
                c,
                i,
                static_cast<float> (
                    0.6 * std::sin (2.0 * juce::MathConstants<double>::pi * (110.0 + 400.0 * t) * t * (c + 1)) *
                    std::exp (-2.0 * t)) +
                    0.05f * (random.nextFloat() - 0.5f));
        }
    return b;
}
} // namespace UnitTestSupport
