/*
 * Splits one command's arguments into positionals and named options by a Grammar, then answers
 * lookups on them. `parse` walks the arguments once: flags go to `flagsSeen`, single-value options
 * to `single`, repeatable ones to `multi`, and every mistake is a UsageError. `number` and
 * `integer` read only single-value options and also throw UsageError for bad text or a value out
 * of range.
 */
#include "CommandLine.h"

#include "CommandError.h"

#include <cmath>
#include <cstdlib>

CommandLine CommandLine::parse (const juce::StringArray& args, const Grammar& grammar)
{
    CommandLine line;
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Anything not starting with "--" is positional, so "-h" or "-x" land here too; once "--"
        // is seen, every later argument is positional.
        if (optionsEnded || !arg.startsWith ("--") || arg == "-")
        {
            line.positional.add (arg);
            continue;
        }
        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }

        // "--rate=44100" gives name "rate" and value "44100"; the value keeps any later '=', so
        // "--set a=b=c" gives "a=b=c".
        auto name = arg.substring (2).upToFirstOccurrenceOf ("=", false, false);
        const bool inlineValue = arg.containsChar ('=');
        if (grammar.flags.contains (name))
        {
            if (inlineValue)
                throw UsageError ("--" + name + " takes no value");
            // A flag given twice is accepted and recorded once.
            line.flagsSeen.addIfNotAlreadyThere (name);
            continue;
        }
        const bool repeatable = grammar.repeatable.contains (name);
        if (!repeatable && !grammar.valued.contains (name))
            throw UsageError ("unknown option --" + name);

        juce::String value;
        if (inlineValue)
            value = arg.fromFirstOccurrenceOf ("=", false, false);
        else if (i + 1 < args.size())
            value = args[++i];
        else
            throw UsageError ("--" + name + " needs a value");

        if (repeatable)
            line.multi[name].add (value);
        else if (line.single.containsKey (name))
            throw UsageError ("--" + name + " given twice");
        else
            line.single.set (name, value);
    }
    return line;
}

bool CommandLine::has (const juce::String& name) const
{
    return flagsSeen.contains (name) || single.containsKey (name) || multi.count (name) > 0;
}

juce::String CommandLine::value (const juce::String& name) const { return single.getValue (name, {}); }

juce::StringArray CommandLine::values (const juce::String& name) const
{
    const auto it = multi.find (name);
    return it == multi.end() ? juce::StringArray() : it->second;
}

std::optional<double> CommandLine::number (const juce::String& name, double min, double max) const
{
    if (!single.containsKey (name))
        return std::nullopt;
    const auto text = value (name).trim().toStdString();
    char* end = nullptr;
    const double v = text.empty() ? NAN : std::strtod (text.c_str(), &end);
    // The whole trimmed text must parse: "", "12abc", "inf" and "nan" are all refused.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite (v))
        throw UsageError ("--" + name + " expects a number, got '" + value (name) + "'");
    if (v < min || v > max)
        throw UsageError ("--" + name + " must be between " + juce::String (min) + " and " + juce::String (max) +
                          ", got " + value (name));
    return v;
}

std::optional<int> CommandLine::integer (const juce::String& name, int min, int max) const
{
    const auto v = number (name, min, max);
    if (!v)
        return std::nullopt;
    // The range is checked first, as doubles; "512.5" is then refused, while "5e2" passes as 500.
    if (std::floor (*v) != *v)
        throw UsageError ("--" + name + " expects a whole number, got '" + value (name) + "'");
    return static_cast<int> (*v);
}
