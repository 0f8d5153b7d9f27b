/*
 * Asks a hosted plug-in for its value texts to learn what a parameter calls its values, and builds
 * the list of accepted inputs that a message about a refused value shows. choices lists each step
 * of a discrete parameter, or samples a continuous range at evenly spaced points and keeps each
 * new text that has no digit, and accepted joins those names with the parameter's plain range.
 */
#include "ParameterTexts.h"

#include "TerminalText.h"

namespace
{
// Enough points along a continuous range to meet every named position: an
// LFO shape's name covers a fortieth of the range around its waveform, so
// ten points fall on each.
constexpr int probes = 400;

juce::String plainText (float v) { return TerminalText::shortest (v); }

juce::String join (const std::vector<ParameterTexts::Choice>& choices)
{
    juce::StringArray texts;
    for (const auto& c : choices)
        texts.add (c.text);
    return texts.joinIntoString (", ");
}
} // namespace

std::vector<ParameterTexts::Choice> ParameterTexts::choices (const HostedUnit& unit, const MvParameterInfo& p)
{
    std::vector<Choice> result;
    if ((p.flags & MV_PARAM_DISCRETE) != 0 && p.numSteps > 0)
    {
        // Each step is asked for by its number as the host value, and at most 4096 steps are
        // listed however many the parameter has.
        for (uint32_t step = 0; step < p.numSteps && step < 4096; ++step)
        {
            const auto host = static_cast<float> (step);
            result.push_back ({ unit.plain (p, host), unit.valueText (p, host) });
        }
        return result;
    }

    juce::StringArray seen;
    for (int i = 0; i <= probes; ++i)
    {
        // Point i lies at min + (max - min) * i / 400, so both ends are probed; for a range of 0
        // .. 4, point 100 asks for 1.0.
        const auto host = p.minValue + (p.maxValue - p.minValue) * static_cast<float> (i) / probes;
        const auto text = unit.valueText (p, host);
        // A text with a digit is a number, not a name, and each name is kept only at the first
        // point that shows it.
        if (text.isEmpty() || text.containsAnyOf ("0123456789") || seen.contains (text))
            continue;
        seen.add (text);
        float named = host;
        // The name is read back through the plug-in so the choice carries the value the plug-in
        // gives it; if that fails, the sampled point stands in.
        if (unit.api().valueFromString (unit.handle(), p.id, text.toRawUTF8(), &named) != MV_OK)
            named = host;
        result.push_back ({ unit.plain (p, named), text });
    }
    return result;
}

juce::String ParameterTexts::accepted (const HostedUnit& unit, const MvParameterInfo& p)
{
    const auto named = choices (unit, p);
    const auto range = plainText (p.plainMin) + " .. " + plainText (p.plainMax);
    if ((p.flags & MV_PARAM_DISCRETE) != 0)
        return join (named) + ", or the step's number " + range;
    if (!named.empty())
        return join (named) + ", or a number " + range;
    // With no names, the default value's text serves as an example of a text the plug-in accepts.
    return "a number " + range + ", or a text as shown, such as " + unit.valueText (p, p.defaultValue);
}
