#include "ParamUtil.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace
{
// x rounded to the nearest integer, ties to even (the default rounding mode).
juce::String nearest (float x) { return juce::String (static_cast<juce::int64> (std::nearbyint (x))); }

// The value widened to double and printed like printf's %.Nf (fixed) or %g
// (general), always with "." as the decimal point. std::to_chars never looks at
// any locale, C or C++; streams and printf do.
juce::String printed (float v, std::chars_format format, int precision)
{
    char buffer[64];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), static_cast<double> (v), format, precision);
    return juce::String (buffer, static_cast<size_t> (result.ptr - buffer));
}

juce::String fixed (float v, int decimals) { return printed (v, std::chars_format::fixed, decimals); }

// Up to six significant digits, no trailing zeros, no point for whole numbers.
juce::String general (float v) { return printed (v, std::chars_format::general, 6); }

juce::String linearText (float v) { return nearest (v * 100.0f) + " %"; }

juce::String frequencyText (float v)
{
    if (v >= 1000.0f)
        return fixed (v / 1000.0f, 2) + " kHz";
    if (v < 10.0f)
        return fixed (v, 2) + " Hz";
    return general (v) + " Hz";
}

juce::String timeText (float v)
{
    if (v < 10.0f)
        return fixed (v, 1) + " ms";
    return general (v) + " ms";
}

juce::String decibelText (float v) { return fixed (v, 1) + " dB"; }

juce::String shapeText (float v)
{
    static const char* const names[] = { "Sine", "Triangle", "Saw", "Square", "S&H" };
    const float n = juce::jlimit (0.0f, 4.0f, std::nearbyint (v));
    if (std::abs (v - n) < 0.05f)
        return names[static_cast<int> (n)];
    return fixed (v, 2);
}

juce::String filterBlendText (float v)
{
    if (v < 0.1f)
        return "LP";
    if (v < 0.4f)
        return "LP/BP";
    if (v < 0.6f)
        return "BP";
    if (v < 0.9f)
        return "BP/HP";
    return "HP";
}

juce::String octavesText (float v) { return fixed (v * 6.0f, 1) + " oct"; }

juce::String pulseText (float v)
{
    if (v < 0.05f)
        return "Smooth";
    if (v > 0.95f)
        return "Hard Pulse";
    return nearest (v * 100.0f) + " % Pulse";
}

void setNotifying (juce::RangedAudioParameter& param, float normalised)
{
    param.setValue (normalised);
    param.sendValueChangedMessageToListeners (normalised);
}
} // namespace

void ParamUtil::addParams (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                           const std::vector<ParamDef>& defs,
                           const juce::String& idPrefix,
                           const juce::String& namePrefix)
{
    for (const auto& def : defs)
    {
        const juce::ParameterID id { idPrefix + def.id, 1 };
        const auto name = namePrefix + def.name;

        if (def.kind == PKind::Toggle)
        {
            layout.add (std::make_unique<juce::AudioParameterBool> (id, name, def.defaultValue > 0.5f));
            continue;
        }

        const bool logarithmic = def.kind == PKind::Frequency || def.kind == PKind::Time;
        const auto range = logarithmic ? logRange (def.minValue, def.maxValue)
                                       : juce::NormalisableRange<float> (def.minValue, def.maxValue, 0.0f, 1.0f);

        layout.add (std::make_unique<juce::AudioParameterFloat> (
            id,
            name,
            range,
            def.defaultValue,
            juce::AudioParameterFloatAttributes().withStringFromValueFunction (formatter (def.kind))));
    }
}

void ParamUtil::bindCache (ParamCache& cache,
                           juce::AudioProcessorValueTreeState& tree,
                           const std::vector<ParamDef>& defs,
                           const juce::String& idPrefix)
{
    cache.values.clear();
    cache.values.reserve (defs.size());

    for (const auto& def : defs)
        cache.values.push_back (tree.getRawParameterValue (idPrefix + def.id));
}

void ParamUtil::applyPreset (juce::AudioProcessorValueTreeState& tree,
                             const std::vector<ParamDef>& defs,
                             const juce::String& idPrefix,
                             const FactoryPreset& preset)
{
    // The bypass switch belongs to the user, not to the sound: it keeps its value.
    for (const auto& def : defs)
    {
        if (std::strcmp (def.id, "bypass") == 0)
            continue;

        if (auto* param = tree.getParameter (idPrefix + def.id))
            setNotifying (*param, param->getDefaultValue());
    }

    for (const auto& [id, value] : preset.values)
        if (auto* param = tree.getParameter (idPrefix + id))
            setNotifying (*param, param->convertTo0to1 (value));
}

ParamUtil::Formatter ParamUtil::formatter (PKind kind)
{
    juce::String (*text) (float) = linearText;

    switch (kind)
    {
        case PKind::Frequency:
            text = frequencyText;
            break;
        case PKind::Time:
            text = timeText;
            break;
        case PKind::Decibels:
            text = decibelText;
            break;
        case PKind::Shape:
            text = shapeText;
            break;
        case PKind::FilterBlend:
            text = filterBlendText;
            break;
        case PKind::Octaves:
            text = octavesText;
            break;
        case PKind::Pulse:
            text = pulseText;
            break;
        case PKind::Linear:
        case PKind::Toggle:
        default:
            break;
    }

    return [text] (float value, int /*maximumLength*/) { return text (value); };
}

juce::NormalisableRange<float> ParamUtil::logRange (float start, float end)
{
    return { start,
             end,
             [] (float s, float e, float t) { return s * std::pow (e / s, t); },
             [] (float s, float e, float v) { return std::log (v / s) / std::log (e / s); },
             [] (float s, float e, float v) { return v < s ? s : (v > e ? e : v); } };
}
