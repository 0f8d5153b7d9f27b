/*
 * Reads a saved state's root the way a restore takes it. plainNumber checks the number's grammar
 * by hand and tracks its decimal magnitude, so that an out-of-range result from std::from_chars
 * can be read as overflow (infinite) or underflow (zero). legalValue clamps a number to a
 * parameter's range and moves it to the nearest step. read handles the root's index attributes
 * first, then walks its child elements once in stored order, recording for each parameter the last
 * entry that sets it.
 */
#include "core/StatePolicy.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <system_error>

namespace
{
bool isDigit (char c) { return c >= '0' && c <= '9'; }

// A double's value as a float: beyond the float range, infinite.
float toFloat (double v)
{
    // Converting a finite double beyond the float range is undefined behaviour, so both ends are
    // handled before the cast.
    const auto most = static_cast<double> (std::numeric_limits<float>::max());
    if (v > most)
        return std::numeric_limits<float>::infinity();
    if (v < -most)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float> (v);
}
} // namespace

std::optional<double> StatePolicy::plainNumber (const juce::String& text)
{
    // The sign is read here and put back at the end, because from_chars accepts no leading '+' and
    // no white space.
    const auto s = text.trim().toStdString();
    size_t i = 0;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const size_t start = i;

    // The decimal magnitude of the digits: how many places the first one
    // that is not zero stands before the point (negative: after it).
    int64_t magnitude = 0;
    bool nonZero = false;
    size_t digits = 0;
    for (; i < s.size() && isDigit (s[i]); ++i, ++digits)
        if (nonZero || s[i] != '0')
        {
            nonZero = true;
            ++magnitude;
        }
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && isDigit (s[i]); ++i, ++digits)
            if (!nonZero)
            {
                if (s[i] != '0')
                    nonZero = true;
                else
                    --magnitude;
            }
    // A text with no digits at all, such as "." or "+", is rejected, while ".5" and "5." are
    // accepted.
    if (digits == 0)
        return std::nullopt;

    if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
    {
        ++i;
        const bool negativeExponent = i < s.size() && s[i] == '-';
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        // An exponent marker needs digits after it, so "1e" and "1e+" give nothing.
        if (i == s.size() || !isDigit (s[i]))
            return std::nullopt;
        int64_t exponent = 0;
        for (; i < s.size() && isDigit (s[i]); ++i)
            exponent = std::min<int64_t> (exponent * 10 + (s[i] - '0'), 1000000000);
        magnitude += negativeExponent ? -exponent : exponent;
    }
    // Any trailing text, such as a unit or a comma, rejects the whole string.
    if (i != s.size())
        return std::nullopt;

    double number = 0.0;
    const auto result = std::from_chars (s.data() + start, s.data() + s.size(), number, std::chars_format::general);
    if (result.ptr != s.data() + s.size())
        return std::nullopt;
    if (result.ec == std::errc::result_out_of_range)
        number = nonZero && magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    else if (result.ec != std::errc())
        return std::nullopt;
    return negative ? -number : number;
}

float StatePolicy::legalValue (const Parameter& parameter, double number)
{
    // As JUCE's NormalisableRange snaps a value (its snapToLegalValue).
    const float start = parameter.start, end = parameter.end, interval = parameter.interval;
    float v = toFloat (number);
    if (interval > 0.0f && std::isfinite (v))
        v = start + interval * std::floor ((v - start) / interval + 0.5f);
    return (v <= start || end <= start) ? start : (v >= end ? end : v);
}

std::optional<int> StatePolicy::index (const juce::String& text)
{
    const auto number = plainNumber (text);
    // Fractions fail the floor test and infinities fail the bounds, so "1e2" gives 100 and "2.5"
    // gives nothing.
    if (!number || std::floor (*number) != *number || *number < std::numeric_limits<int32_t>::min() ||
        *number > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int> (*number);
}

std::vector<juce::String> StatePolicy::indexNames (const juce::String& rootTag)
{
    if (rootTag.equalsIgnoreCase ("CHAIN"))
        return { "program", "slot0", "slot1", "slot2" };
    return { "program" };
}

int StatePolicy::Reading::indexValue (const juce::String& name) const
{
    for (const auto& i : indices)
        if (i.name == name)
            return i.value;
    return 0;
}

StatePolicy::Reading StatePolicy::read (const juce::XmlElement& state, const std::vector<Parameter>& parameters)
{
    Reading reading;

    for (const auto& name : indexNames (state.getTagName()))
    {
        Index i;
        i.name = name;
        // An absent attribute keeps no stored text and asWritten true. An unreadable one gets the
        // value 0 and asWritten false.
        if (state.hasAttribute (name))
        {
            i.stored = state.getStringAttribute (name);
            const auto value = index (*i.stored);
            i.value = value.value_or (0);
            i.asWritten = value.has_value();
        }
        reading.indices.push_back (i);
    }

    std::map<juce::String, int> byId;
    // With duplicate ids, emplace keeps the first parameter's index.
    for (size_t p = 0; p < parameters.size(); ++p)
        byId.emplace (parameters[p].id, static_cast<int> (p));
    reading.setBy.assign (parameters.size(), -1);

    for (const auto* element : state.getChildIterator())
    {
        // White-space text between elements is skipped, so entries list elements only.
        if (element->isTextElement())
            continue;
        Entry e;
        e.tag = element->getTagName();
        e.id = element->getStringAttribute ("id");
        if (element->hasAttribute ("value"))
            e.stored = element->getStringAttribute ("value");

        const auto found = byId.find (e.id);
        // Non-"PARAM" tags and unknown ids are still recorded, but stay ignored with parameter -1.
        if (e.tag == "PARAM" && found != byId.end())
        {
            e.parameter = found->second;
            const auto& p = parameters[static_cast<size_t> (e.parameter)];
            const auto number = e.stored ? plainNumber (*e.stored) : std::nullopt;
            if (!number)
            {
                e.taken = e.stored ? Taken::notANumber : Taken::noValue;
                e.value = p.defaultValue;
            }
            else
            {
                const float written = toFloat (*number);
                e.value = legalValue (p, *number);
                // The float as written is compared before snapping. For example, "1.5" in the
                // range 0..1 is limited to 1.
                e.taken = written < p.start || written > p.end ? Taken::limited
                          : e.value != written                 ? Taken::stepped
                                                               : Taken::asWritten;
            }

            auto& setter = reading.setBy[static_cast<size_t> (e.parameter)];
            if (setter >= 0)
                reading.entries[static_cast<size_t> (setter)].taken = Taken::replaced;
            // Set before the push at the end of the loop, so this is exactly the index this entry
            // will take.
            setter = static_cast<int> (reading.entries.size());
        }
        reading.entries.push_back (e);
    }
    return reading;
}
