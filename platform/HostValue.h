#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A parameter's value in the host's units: 0..1 for a continuous
    parameter, the step number (0 .. steps - 1) for a discrete one, and the
    reading of what a user types into that scale.

    Stateless; any thread the parameter's own text functions allow. */
struct HostValue
{
    /** The top of the host's scale: 1 for a continuous parameter, the last
        step number (at least 1) for a discrete one. */
    static float maximum (const juce::AudioProcessorParameter& p);

    /** A host value as the parameter's normalised value, limited to 0..1. */
    static float normalised (const juce::AudioProcessorParameter& p, float hostValue);

    /** What a typed text names. */
    struct Reading
    {
        enum Verdict
        {
            value,      ///< `hostValue` holds it
            noValue,    ///< the text names no value of the parameter
            outOfRange, ///< the text names a value outside the parameter's range
        };

        Verdict verdict = noValue;
        float hostValue = 0.0f;
    };

    /** A typed value, refused where taking it would silently turn a typing
        mistake into some value: text that names no value of the parameter,
        and a value outside its range, which a host would otherwise find
        limited.

        The processors' own parameters (PlainParameter) read the text one
        way, the way their value-from-text function reads it for JUCE's
        clients, and say what it names before any limiting. For any other
        parameter this is JUCE's reading: a continuous one takes a plain
        decimal number; an on/off one one of its words or a whole number; any
        other stepped one a step's text or its step number. The text may carry
        white space around it. A value that is not a number, whatever the
        parameter's own functions make of the text, is no value. */
    static Reading fromText (const juce::AudioProcessorParameter& p, const juce::String& text);

    /** The same for C text from outside, as a host hands it over: text that
        is not well-formed UTF-8 names no value. It is refused before it
        becomes a juce::String, whose conversion trusts its bytes: some
        malformed sequences make it write past the end of the string it
        builds, others turn into other characters. */
    static Reading fromText (const juce::AudioProcessorParameter& p, const char* utf8);
};
