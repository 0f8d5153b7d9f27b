#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

/** Audio in and out for renders: any WAV, AIFF or FLAC file in, 32-bit float
    WAV out, tagged as marvane's own (RIFF INFO "ISFT") so a later render may
    replace it. */
namespace AudioFiles
{
struct Audio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

/** The whole file; throws CommandError naming the problem. */
Audio read (const juce::File& file);

/** Writes 32-bit float WAV; false on failure. */
bool writeWav (juce::OutputStream& stream, const juce::AudioBuffer<float>& audio, double sampleRate);

/** True for a WAV file that marvane wrote. */
bool isOurWav (const juce::File& file);
} // namespace AudioFiles
