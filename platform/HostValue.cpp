/*
 * Reads what a user types for a parameter into the host's scale, where a continuous parameter runs
 * 0..1 and a discrete one counts steps from 0 to maximum(). fromText picks one reading by the
 * parameter's kind: PlainParameter first, then on/off, then stepped, then continuous. It returns a
 * Reading that refuses unreadable text and out-of-range values rather than limiting them, and
 * valueOf turns any result that is not finite into noValue.
 */
#include "platform/HostValue.h"

#include "core/HostParameters.h"
#include "core/ParamUtil.h"
#include "core/XmlCheck.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace
{
// Takes an optional sign and 1 to 9 digits, so getIntValue cannot overflow an int; "1234567890" is
// refused.
bool isInteger (const juce::String& text)
{
    const auto t = text.trim();
    const auto digits = t.startsWithChar ('-') || t.startsWithChar ('+') ? t.substring (1) : t;
    return digits.isNotEmpty() && digits.length() < 10 && digits.containsOnly ("0123456789");
}

// Both refusals carry 0 so that a caller reading hostValue regardless still sees a number.
constexpr HostValue::Reading noValue { HostValue::Reading::noValue, 0.0f };
constexpr HostValue::Reading outOfRange { HostValue::Reading::outOfRange, 0.0f };

// Whatever a parameter's own functions say, a host never gets a value that
// is not a number.
HostValue::Reading valueOf (float hostValue)
{
    return std::isfinite (hostValue) ? HostValue::Reading { HostValue::Reading::value, hostValue } : noValue;
}
} // namespace

float HostValue::maximum (const juce::AudioProcessorParameter& p)
{
    // A discrete parameter of 5 steps tops out at 4; a step count of 0 or 1 still gives 1, so the
    // divisions below never divide by zero.
    return p.isDiscrete() ? static_cast<float> (std::max (2, p.getNumSteps()) - 1) : 1.0f;
}

float HostValue::normalised (const juce::AudioProcessorParameter& p, float hostValue)
{
    // For a discrete parameter of 5 steps, host value 2 gives 0.5 and host value 7 gives 1.75,
    // which is limited to 1.
    return juce::jlimit (0.0f, 1.0f, hostValue / maximum (p));
}

HostValue::Reading HostValue::fromText (const juce::AudioProcessorParameter& p, const juce::String& text)
{
    const auto typed = text.trim();
    const auto top = maximum (p);
    const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&p);

    // The range check runs on the plain value before any conversion. With a range of 20..20000,
    // typing "30000" gives outOfRange instead of a value limited to the top of the scale.
    if (auto* own = dynamic_cast<const PlainParameter*> (&p); own != nullptr && ranged != nullptr)
    {
        const auto plain = own->plainValueForText (typed);
        if (!plain || std::isnan (*plain))
            return noValue;
        const auto& range = ranged->getNormalisableRange();
        if (*plain < range.start || *plain > range.end)
            return outOfRange;
        const float host = ranged->convertTo0to1 (*plain) * top;
        // A discrete result is rounded to the nearest whole step.
        return valueOf (p.isDiscrete() ? std::round (host) : host);
    }

    if (p.isBoolean())
    {
        static const juce::StringArray words { "on", "yes", "true", "off", "no", "false" };
        // The words are compared ignoring case; any other text must be a whole number before JUCE
        // reads it.
        if (!words.contains (typed, true) && !isInteger (typed))
            return noValue;
        return valueOf (p.getValueForText (typed) * top);
    }
    if (p.isDiscrete())
    {
        // Stepped parameters here have a handful of steps; a huge count (JUCE's
        // default is 2^31 - 1) is searched no further than a person would type.
        const int lastSearched = top < 4096.0f ? static_cast<int> (top) : 4096;
        for (int step = 0; step <= lastSearched; ++step)
            if (p.getText (static_cast<float> (step) / top, 0).equalsIgnoreCase (typed))
                return valueOf (static_cast<float> (step));
        const int number = typed.getIntValue();
        if (isInteger (typed) && number >= 0 && static_cast<double> (number) <= static_cast<double> (top))
            return valueOf (static_cast<float> (number));
        return noValue;
    }
    const auto number = ParamUtil::plainNumber (typed);
    if (!number)
        return noValue;
    // A parameter that is not ranged has no range to check, so any plain number goes on to JUCE's
    // reading.
    if (ranged != nullptr && (*number < static_cast<double> (ranged->getNormalisableRange().start) ||
                              *number > static_cast<double> (ranged->getNormalisableRange().end)))
        return outOfRange;
    return valueOf (p.getValueForText (typed) * top);
}

HostValue::Reading HostValue::fromText (const juce::AudioProcessorParameter& p, const char* utf8)
{
    if (utf8 == nullptr || !XmlCheck::validUtf8 (utf8, std::strlen (utf8)))
        return noValue;
    return fromText (p, juce::String::fromUTF8 (utf8));
}
