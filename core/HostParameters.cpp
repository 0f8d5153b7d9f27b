/*
 * Three JUCE parameter subclasses that keep their own atomic value in place of the base class's,
 * turn away non-finite host values, and read typed text through a TextReading held by each
 * parameter. For each class, getValue converts the stored value to 0..1, and setValue (the host's
 * path) converts it back and stores it. setPlainValueNotifyingHost takes a plain value and limits
 * it to the range. It stores the result only when it differs, then calls valueChanged and tells
 * the listeners. The value-from-text lambdas capture this and fall back to the stored value when
 * the reading names nothing.
 */
#include "core/HostParameters.h"

#include <cmath>
#include <limits>

// The value-from-text lambda runs only when a JUCE client parses text, well after construction. It
// reads `reading` and `plainValue` through the captured this.
FloatParameter::FloatParameter (const juce::ParameterID& id,
                                const juce::String& name,
                                juce::NormalisableRange<float> range,
                                float defaultValue,
                                std::function<juce::String (float, int)> text,
                                TextReading readingToUse)
    : juce::AudioParameterFloat (
          id,
          name,
          range,
          defaultValue,
          juce::AudioParameterFloatAttributes()
              .withStringFromValueFunction (std::move (text))
              .withValueFromStringFunction ([this] (const juce::String& typed)
                                            { return plainValueForText (typed).value_or (plainValue.load()); }))
    , reading (std::move (readingToUse))
    , plainValue (defaultValue)
{
}

// Reads this class's atomic, not the base class's member, so the host and the tree see what
// setValue and setPlainValueNotifyingHost stored.
float FloatParameter::getValue() const { return convertTo0to1 (plainValue.load()); }

void FloatParameter::setValue (float newValue)
{
    // NaN and both infinities are dropped here: the stored value stays as it was and valueChanged
    // is not called.
    if (!std::isfinite (newValue))
        return;
    plainValue.store (convertFrom0to1 (newValue));
    valueChanged (plainValue.load());
}

std::optional<float> FloatParameter::plainValueForText (const juce::String& text) const { return reading (text); }

void FloatParameter::setPlainValueNotifyingHost (float plain)
{
    if (std::isnan (plain))
        return;
    // Limits the value to the range; for a logRange this goes through its third lambda, a plain
    // clamp with no steps.
    const float legal = getNormalisableRange().snapToLegalValue (plain);

    // The parameter tree reads the value back through 0..1, and for some
    // values of a logarithmic range that round trip lands a float step
    // away. The value kept is the one at or next to `legal` that reads back
    // as `legal` exactly, so the tree holds `legal` however often it reads.
    float kept = legal;
    // True when the candidate survives the plain to 0..1 to plain round trip and comes back as
    // exactly `legal`.
    const auto readsBack = [this, legal] (float candidate)
    { return convertFrom0to1 (convertTo0to1 (candidate)) == legal; };
    if (!readsBack (kept))
    {
        float up = legal, down = legal;
        // Searches up to 16 float steps each way. If both sides read back, `up` is kept. If none
        // does within 16 steps, `legal` itself is kept.
        for (int step = 0; step < 16; ++step)
        {
            up = std::nextafter (up, std::numeric_limits<float>::max());
            down = std::nextafter (down, std::numeric_limits<float>::lowest());
            if (readsBack (up) || readsBack (down))
            {
                kept = readsBack (up) ? up : down;
                break;
            }
        }
    }

    // Setting the value it already holds sends nothing, so repeated calls never reach the host as
    // changes.
    if (plainValue.load() == kept)
        return;
    plainValue.store (kept);
    valueChanged (kept);
    // Listeners get the normalised value of `kept` from getValue, the same value the host reads.
    sendValueChangedMessageToListeners (getValue());
}

//==============================================================================
BoolParameter::BoolParameter (const juce::ParameterID& id,
                              const juce::String& name,
                              bool defaultValue,
                              TextReading readingToUse)
    : juce::AudioParameterBool (id,
                                name,
                                defaultValue,
                                juce::AudioParameterBoolAttributes().withValueFromStringFunction (
                                    [this] (const juce::String& typed)
                                    { return plainValueForText (typed).value_or (normalisedValue.load()) >= 0.5f; }))
    , reading (std::move (readingToUse))
    , normalisedValue (defaultValue ? 1.0f : 0.0f)
{
}

float BoolParameter::getValue() const { return normalisedValue.load(); }

void BoolParameter::setValue (float newValue)
{
    if (!std::isfinite (newValue))
        return;
    // Stored unrounded: a host's 0.3 reads back as 0.3, while valueChanged sees off.
    normalisedValue.store (newValue);
    valueChanged (newValue >= 0.5f);
}

std::optional<float> BoolParameter::plainValueForText (const juce::String& text) const { return reading (text); }

void BoolParameter::setPlainValueNotifyingHost (float plain)
{
    if (std::isnan (plain))
        return;
    // The plain value goes through the bool parameter's range; plain 1 gives 1 and plain 0 gives
    // 0.
    const float legal = convertTo0to1 (plain);
    if (normalisedValue.load() == legal)
        return;
    normalisedValue.store (legal);
    valueChanged (legal >= 0.5f);
    sendValueChangedMessageToListeners (legal);
}

//==============================================================================
ChoiceParameter::ChoiceParameter (const juce::ParameterID& id,
                                  const juce::String& name,
                                  const juce::StringArray& choices,
                                  int defaultIndex,
                                  TextReading readingToUse)
    : juce::AudioParameterChoice (id,
                                  name,
                                  choices,
                                  defaultIndex,
                                  juce::AudioParameterChoiceAttributes().withValueFromStringFunction (
                                      [this] (const juce::String& typed)
                                      {
                                          // The index is held as a float. A text that names
                                          // nothing falls back to the current index.
                                          const float step = plainValueForText (typed).value_or (index.load());
                                          // Limits a typed index to the choices before rounding:
                                          // with three choices, a typed 7 becomes 2.
                                          return juce::roundToInt (getNormalisableRange().snapToLegalValue (step));
                                      }))
    , reading (std::move (readingToUse))
    , index (static_cast<float> (defaultIndex))
{
}

float ChoiceParameter::getValue() const { return convertTo0to1 (index.load()); }

void ChoiceParameter::setValue (float newValue)
{
    if (!std::isfinite (newValue))
        return;
    index.store (convertFrom0to1 (newValue));
    // Subclass listeners of valueChanged get a whole index, rounded from the stored float.
    valueChanged (juce::roundToInt (index.load()));
}

std::optional<float> ChoiceParameter::plainValueForText (const juce::String& text) const { return reading (text); }

void ChoiceParameter::setPlainValueNotifyingHost (float plain)
{
    if (std::isnan (plain))
        return;
    // Limits the value to 0..choices-1; if it already equals the stored index, nothing is sent.
    const float legal = getNormalisableRange().snapToLegalValue (plain);
    if (index.load() == legal)
        return;
    index.store (legal);
    valueChanged (juce::roundToInt (legal));
    sendValueChangedMessageToListeners (getValue());
}
