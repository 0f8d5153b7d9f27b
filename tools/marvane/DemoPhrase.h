#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The built-in input for renders without an input file: three bars of a
    drum, bass and pad phrase at 120 BPM (6 seconds), synthesised from
    nothing but the sample rate, so every run gives the same samples. It has
    what the effects show off on: transients for the envelopes and dynamics,
    a bass line for the filters and the sub, sustained chords for the
    resonances and feedback, and quiet gaps for the tails. */
struct DemoPhrase
{
    static constexpr double lengthSeconds = 6.0;

    /** `seconds` of the phrase (repeating after 6 s) in 1 or 2 channels; the
        mono phrase is the mean of the stereo one. Peaks stay below 0.9. */
    static juce::AudioBuffer<float> render (double sampleRate, int channels, double seconds = lengthSeconds);
};
