#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <optional>

/** What the parameters of our processors offer besides JUCE's interface. */
class PlainParameter
{
public:
    /** The plain value a typed text names, read the one way that the
        parameter's value-from-text function reads it for JUCE's clients, but
        not limited to the range and with nothing for a text that names no
        value. Any thread. */
    virtual std::optional<float> plainValueForText (const juce::String& text) const = 0;

    /** Takes the legal plain value nearest the given one (limited to the
        range, on a step when the parameter has steps) so that it reads back
        exactly: its normalised value, as the host and the parameter tree
        see it, converts back to that plain value. Tells the host and the
        listeners when the value changes. Not a number changes nothing. */
    virtual void setPlainValueNotifyingHost (float plain) = 0;

protected:
    ~PlainParameter() = default;
};

/** How a parameter reads typed text: the plain value it names, or nothing. */
using TextReading = std::function<std::optional<float> (const juce::String&)>;

/*  The three parameter classes below are JUCE's own (AudioParameterFloat,
    AudioParameterBool, AudioParameterChoice) with two things added.

    A value that is not a finite number, as a host may hand one over, is
    refused: the parameter keeps its value, so none ever reaches an engine.
    JUCE's classes let NaN through their range clamp, and their setValue is
    private, so these classes keep the value themselves. getValue(), the
    texts and the parameter tree's raw value are always current; the base
    classes' own get(), getIndex() and conversion operators read a member
    that is not used and must not be called.

    Typed text is read by one TextReading: the value-from-text function that
    JUCE's clients call takes the value it names, and keeps the current value
    for a text that names none; PlainParameter::plainValueForText gives the
    reading itself. */

/** A continuous parameter: JUCE's AudioParameterFloat. */
class FloatParameter final : public juce::AudioParameterFloat, public PlainParameter
{
public:
    FloatParameter (const juce::ParameterID& id,
                    const juce::String& name,
                    juce::NormalisableRange<float> range,
                    float defaultValue,
                    std::function<juce::String (float, int)> text,
                    TextReading reading);

    float getValue() const override;
    void setValue (float newValue) override;

    std::optional<float> plainValueForText (const juce::String& text) const override;
    void setPlainValueNotifyingHost (float plain) override;

private:
    TextReading reading;
    std::atomic<float> plainValue; // limited to the range, as the base class keeps it
};

/** An on/off parameter: JUCE's AudioParameterBool, with JUCE's "On" and
    "Off" texts. Like JUCE's, it hands back the host's value as it was set
    (0.3 stays 0.3) and is on from 0.5. */
class BoolParameter final : public juce::AudioParameterBool, public PlainParameter
{
public:
    BoolParameter (const juce::ParameterID& id, const juce::String& name, bool defaultValue, TextReading reading);

    float getValue() const override;
    void setValue (float newValue) override;

    std::optional<float> plainValueForText (const juce::String& text) const override;
    void setPlainValueNotifyingHost (float plain) override;

private:
    TextReading reading;
    std::atomic<float> normalisedValue;
};

/** A parameter with named steps: JUCE's AudioParameterChoice. Its plain
    value is the step's index. */
class ChoiceParameter final : public juce::AudioParameterChoice, public PlainParameter
{
public:
    ChoiceParameter (const juce::ParameterID& id,
                     const juce::String& name,
                     const juce::StringArray& choices,
                     int defaultIndex,
                     TextReading reading);

    float getValue() const override;
    void setValue (float newValue) override;

    std::optional<float> plainValueForText (const juce::String& text) const override;
    void setPlainValueNotifyingHost (float plain) override;

private:
    TextReading reading;
    std::atomic<float> index; // a whole number, as the base class keeps it
};
