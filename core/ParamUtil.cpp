/*
 * Turns ParamDef tables into JUCE parameters and works with them in the tree. addParams builds a
 * BoolParameter or FloatParameter for each row, with a linear or logarithmic range, and pairs it
 * with a formatter and a TextReading chosen by PKind. The formatters print numbers with
 * std::to_chars, so their text does not depend on the locale. The readers parse typed text through
 * typedNumber, which splits a number from the unit that trails it. bindCache fills a ParamCache
 * with the tree's raw value pointers in table order. applyPreset sets each found parameter of a
 * table, bypass aside, once to its final value.
 */
#include "ParamUtil.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
// x rounded to the nearest integer, ties to even (the default rounding mode).
juce::String nearest (float x) { return juce::String (static_cast<juce::int64> (std::nearbyint (x))); }

// The value widened to double and printed like printf's %.Nf (fixed) or %g
// (general), always with "." as the decimal point. std::to_chars never looks at
// any locale, C or C++; streams and printf do.
juce::String printed (float v, std::chars_format format, int precision)
{
    // A float widened to double has at most 39 integer digits, so fixed text with two decimals and
    // a sign stays well inside 64 characters.
    char buffer[64];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), static_cast<double> (v), format, precision);
    // to_chars writes no terminating null; the length comes from result.ptr.
    return juce::String (buffer, static_cast<size_t> (result.ptr - buffer));
}

juce::String fixed (float v, int decimals) { return printed (v, std::chars_format::fixed, decimals); }

// Up to six significant digits, no trailing zeros, no point for whole numbers.
juce::String general (float v) { return printed (v, std::chars_format::general, 6); }

// Whole percent with ties to even: 0.125 gives 12.5, which prints "12 %".
juce::String linearText (float v) { return nearest (v * 100.0f) + " %"; }

juce::String frequencyText (float v)
{
    // 1500 gives "1.50 kHz", 5 gives "5.00 Hz", and 440 gives "440 Hz".
    if (v >= 1000.0f)
        return fixed (v / 1000.0f, 2) + " kHz";
    if (v < 10.0f)
        return fixed (v, 2) + " Hz";
    return general (v) + " Hz";
}

juce::String timeText (float v)
{
    // 2.5 gives "2.5 ms"; 250 gives "250 ms" in general form, with no trailing zeros.
    if (v < 10.0f)
        return fixed (v, 1) + " ms";
    return general (v) + " ms";
}

juce::String decibelText (float v) { return fixed (v, 1) + " dB"; }

juce::String shapeText (float v)
{
    static const char* const names[] = { "Sine", "Triangle", "Saw", "Square", "S&H" };
    // The nearest waveform index, kept in 0..4. A value within 0.05 of it shows its name: 2.03
    // shows "Saw", while 2.5 rounds to 2, misses by 0.5 and shows "2.50".
    const float n = juce::jlimit (0.0f, 4.0f, std::nearbyint (v));
    if (std::abs (v - n) < 0.05f)
        return names[static_cast<int> (n)];
    return fixed (v, 2);
}

juce::String filterBlendText (float v)
{
    // The bands split 0..1 at 0.1, 0.4, 0.6 and 0.9; 0.25, for example, shows "LP/BP".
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

// The plain value 0..1 spans 0..6 octaves: 0.5 shows "3.0 oct".
juce::String octavesText (float v) { return fixed (v * 6.0f, 1) + " oct"; }

juce::String pulseText (float v)
{
    if (v < 0.05f)
        return "Smooth";
    if (v > 0.95f)
        return "Hard Pulse";
    // Between the two named ends, 0.5 shows "50 % Pulse".
    return nearest (v * 100.0f) + " % Pulse";
}

// A number as people type it: an optional sign, decimal digits with at most
// one point, an optional exponent; no hexadecimal, no "inf" or "nan", no
// grouping. Whatever follows, trimmed and in lower case, is its unit.
struct Typed
{
    double number;
    juce::String unit;
};

// Scans an optional sign, then integer digits, then an optional point with more digits. At least
// one digit is needed in all, so ".5" reads and "." does not. An exponent is taken only if a digit
// follows its optional sign, so in "3e" the "e" stays as the unit.
std::optional<Typed> typedNumber (const juce::String& text)
{
    const auto s = text.trim().toStdString();
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    for (; i < s.size() && std::isdigit (static_cast<unsigned char> (s[i])); ++i)
        ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && std::isdigit (static_cast<unsigned char> (s[i])); ++i)
            ++digits;
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
    {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && std::isdigit (static_cast<unsigned char> (s[j])))
        {
            while (j < s.size() && std::isdigit (static_cast<unsigned char> (s[j])))
                ++j;
            i = j;
        }
    }

    // from_chars takes no "+" and never looks at the locale.
    const size_t start = s[0] == '+' ? 1 : 0;
    double number = 0.0;
    // from_chars parses only the scanned span, from after any "+" up to i; a leading "-" it
    // accepts itself.
    const auto result = std::from_chars (s.data() + start, s.data() + i, number);
    // A number too large for a double, such as "1e999", fails here and reads as nothing.
    if (result.ec != std::errc() || result.ptr != s.data() + i)
        return std::nullopt;
    // "2.5 kHz" gives 2.5 with unit "khz".
    return Typed { number, juce::String (s.substr (i)).trim().toLowerCase() };
}

// A plain value that a float can hold.
std::optional<float> plainFloat (double v)
{
    // Anything beyond the float range reads as nothing rather than turning into an infinity.
    if (!std::isfinite (v) || std::abs (v) > static_cast<double> (std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float> (v);
}

// The position of a name in a list of names, in any mix of cases.
std::optional<float> named (const juce::String& text, std::initializer_list<std::pair<const char*, float>> names)
{
    const auto t = text.trim();
    // Names are compared after trimming, ignoring case, and the first match wins.
    for (const auto& [name, value] : names)
        if (t.equalsIgnoreCase (name))
            return value;
    return std::nullopt;
}

// A number whose unit is one of the given ones (the empty unit is the plain
// value); each unit divides the number by its divisor.
std::optional<float> withUnit (const juce::String& text, std::initializer_list<std::pair<const char*, double>> units)
{
    const auto typed = typedNumber (text);
    if (!typed)
        return std::nullopt;
    // A bare number is taken as the plain value itself, with no range limit.
    if (typed->unit.isEmpty())
        return plainFloat (typed->number);
    for (const auto& [unit, divisor] : units)
        if (typed->unit == unit)
            return plainFloat (typed->number / divisor);
    return std::nullopt;
}

std::optional<float> readLinear (const juce::String& t) { return withUnit (t, { { "%", 100.0 } }); }

std::optional<float> readFrequency (const juce::String& t)
{
    return withUnit (t, { { "hz", 1.0 }, { "khz", 1.0e-3 }, { "k", 1.0e-3 } });
}

std::optional<float> readTime (const juce::String& t) { return withUnit (t, { { "ms", 1.0 } }); }

std::optional<float> readDecibels (const juce::String& t) { return withUnit (t, { { "db", 1.0 } }); }

std::optional<float> readToggle (const juce::String& t)
{
    // Words are tried before numbers. A bare number counts only if it is exactly 0 or 1, so "0.5"
    // reads as nothing.
    if (auto word = named (t, { { "on", 1.0f }, { "yes", 1.0f }, { "true", 1.0f } }))
        return word;
    if (auto word = named (t, { { "off", 0.0f }, { "no", 0.0f }, { "false", 0.0f } }))
        return word;
    const auto typed = typedNumber (t);
    if (typed && typed->unit.isEmpty() && (typed->number == 0.0 || typed->number == 1.0))
        return static_cast<float> (typed->number);
    return std::nullopt;
}

std::optional<float> readShape (const juce::String& t)
{
    if (auto name =
            named (t, { { "Sine", 0.0f }, { "Triangle", 1.0f }, { "Saw", 2.0f }, { "Square", 3.0f }, { "S&H", 4.0f } }))
        return name;
    // With no units listed, only a bare number is read, and it is not limited to 0..4.
    return withUnit (t, {});
}

// Each name stands for the middle of what it covers, and the ends for the
// pure filters.
std::optional<float> readFilterBlend (const juce::String& t)
{
    if (auto name =
            named (t, { { "LP", 0.0f }, { "LP/BP", 0.25f }, { "BP", 0.5f }, { "BP/HP", 0.75f }, { "HP", 1.0f } }))
        return name;
    return withUnit (t, {});
}

// "3 oct" divided by 6 gives 0.5.
std::optional<float> readOctaves (const juce::String& t) { return withUnit (t, { { "oct", 6.0 } }); }

std::optional<float> readPulse (const juce::String& t)
{
    if (auto name = named (t, { { "Smooth", 0.0f }, { "Hard Pulse", 1.0f } }))
        return name;
    // Units are lower-cased, so "40 % Pulse" matches "% pulse" and gives 0.4.
    return withUnit (t, { { "%", 100.0 }, { "% pulse", 100.0 } });
}
} // namespace

void ParamUtil::setNotifying (juce::RangedAudioParameter& param, float normalised)
{
    // On these classes setValue is the overridden one, which drops non-finite values. Listeners
    // still hear the given normalised value.
    param.setValue (normalised);
    param.sendValueChangedMessageToListeners (normalised);
}

void ParamUtil::addParams (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                           const std::vector<ParamDef>& defs,
                           const juce::String& idPrefix,
                           const juce::String& namePrefix)
{
    for (const auto& def : defs)
    {
        // Every id is prefixed and carries version hint 1.
        const juce::ParameterID id { idPrefix + def.id, 1 };
        const auto name = namePrefix + def.name;

        if (def.kind == PKind::Toggle)
        {
            // Toggles get no formatter, so JUCE's own On/Off texts show. The default counts as on
            // above 0.5.
            layout.add (std::make_unique<BoolParameter> (id, name, def.defaultValue > 0.5f, reading (def.kind)));
            continue;
        }

        // Only Frequency and Time are logarithmic. The others get a linear range with interval 0
        // and skew 1, so they have no steps.
        const bool logarithmic = def.kind == PKind::Frequency || def.kind == PKind::Time;
        const auto range = logarithmic ? logRange (def.minValue, def.maxValue)
                                       : juce::NormalisableRange<float> (def.minValue, def.maxValue, 0.0f, 1.0f);

        layout.add (std::make_unique<FloatParameter> (
            id, name, range, def.defaultValue, formatter (def.kind), reading (def.kind)));
    }
}

void ParamUtil::bindCache (ParamCache& cache,
                           juce::AudioProcessorValueTreeState& tree,
                           const std::vector<ParamDef>& defs,
                           const juce::String& idPrefix)
{
    // Clearing first makes a second bind replace the entries rather than append, which keeps index
    // i matched to ParamDef i.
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
    // Each parameter is set once, to where it ends: its default, or the
    // preset's last pair for it. A host then never hears a default in
    // passing (it would show it, write it into automation, or hand it back).
    std::vector<std::pair<juce::RangedAudioParameter*, float>> ends;
    // A linear search over the parameters gathered so far. The returned reference is written at
    // once, before any later call can grow the vector.
    const auto endOf = [&ends] (juce::RangedAudioParameter* param) -> float&
    {
        for (auto& [p, value] : ends)
            if (p == param)
                return value;
        return ends.emplace_back (param, 0.0f).second;
    };

    // The bypass switch belongs to the user, not to the sound: it keeps its value.
    for (const auto& def : defs)
    {
        // The id is compared without the prefix, so the bypass row of every table is skipped.
        if (std::strcmp (def.id, "bypass") == 0)
            continue;

        // Defaults are taken as normalised values, the units setNotifying expects.
        if (auto* param = tree.getParameter (idPrefix + def.id))
            endOf (param) = param->getDefaultValue();
    }

    // A later pair for the same id overwrites an earlier one. Ids the tree lacks are ignored, and
    // plain values are converted through each parameter's range.
    for (const auto& [id, value] : preset.values)
        if (auto* param = tree.getParameter (idPrefix + id))
            endOf (param) = param->convertTo0to1 (value);

    // Parameters are set in table order, then any set only by the preset, each exactly once.
    for (const auto& [param, value] : ends)
        setNotifying (*param, value);
}

ParamUtil::Formatter ParamUtil::formatter (PKind kind)
{
    // Linear, Toggle and any unlisted kind keep the percent text.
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

    // The maximum length JUCE passes is ignored; the text is never shortened.
    return [text] (float value, int /*maximumLength*/) { return text (value); };
}

TextReading ParamUtil::reading (PKind kind)
{
    std::optional<float> (*read) (const juce::String&) = readLinear;

    switch (kind)
    {
        case PKind::Frequency:
            read = readFrequency;
            break;
        case PKind::Time:
            read = readTime;
            break;
        case PKind::Decibels:
            read = readDecibels;
            break;
        case PKind::Toggle:
            read = readToggle;
            break;
        case PKind::Shape:
            read = readShape;
            break;
        case PKind::FilterBlend:
            read = readFilterBlend;
            break;
        case PKind::Octaves:
            read = readOctaves;
            break;
        case PKind::Pulse:
            read = readPulse;
            break;
        case PKind::Linear:
        default:
            break;
    }

    // The function pointer converts to a TextReading.
    return read;
}

TextReading ParamUtil::choiceReading (const juce::StringArray& choices)
{
    return [choices] (const juce::String& text) -> std::optional<float>
    {
        // Choice names are matched after trimming and ignoring case, and their index is returned.
        const int byName = choices.indexOf (text.trim(), true);
        if (byName >= 0)
            return static_cast<float> (byName);
        const auto typed = typedNumber (text);
        // Only whole bare numbers are taken, with no range limit; ChoiceParameter's
        // value-from-text function snaps them to a choice later.
        if (typed && typed->unit.isEmpty() && typed->number == std::floor (typed->number))
            return plainFloat (typed->number);
        return std::nullopt;
    };
}

std::optional<double> ParamUtil::plainNumber (const juce::String& text)
{
    const auto typed = typedNumber (text);
    // Any unit at all makes the text read as nothing here.
    if (!typed || typed->unit.isNotEmpty())
        return std::nullopt;
    return typed->number;
}

std::unique_ptr<ChoiceParameter> ParamUtil::choice (const juce::ParameterID& id,
                                                    const juce::String& name,
                                                    const juce::StringArray& choices,
                                                    int defaultIndex)
{
    return std::make_unique<ChoiceParameter> (id, name, choices, defaultIndex, choiceReading (choices));
}

juce::NormalisableRange<float> ParamUtil::logRange (float start, float end)
{
    // Maps 0..1 geometrically: with 20..20000 Hz, t = 0.5 gives 20 times the square root of 1000,
    // about 632 Hz. Both ends must be positive for the ratio and the logs. The snap function
    // clamps without steps.
    return { start,
             end,
             [] (float s, float e, float t) { return s * std::pow (e / s, t); },
             [] (float s, float e, float v) { return std::log (v / s) / std::log (e / s); },
             [] (float s, float e, float v) { return v < s ? s : (v > e ? e : v); } };
}
