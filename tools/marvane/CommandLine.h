#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** One command's arguments: positionals in order, options by name.

    Options are written "--name value" or "--name=value"; "--" ends them.
    Unknown options, missing values and repeated single-value options are
    usage errors. */
class CommandLine
{
public:
    struct Grammar
    {
        juce::StringArray valued;     ///< options that take one value
        juce::StringArray repeatable; ///< options that take a value each time they appear
        juce::StringArray flags;      ///< options without a value
    };

    /** Throws UsageError. */
    static CommandLine parse (const juce::StringArray& args, const Grammar& grammar);

    juce::StringArray positional;

    bool has (const juce::String& name) const;
    juce::String value (const juce::String& name) const;
    juce::StringArray values (const juce::String& name) const;

    /** The option as a number within [min, max], or nothing when absent;
        throws UsageError for anything else. */
    std::optional<double> number (const juce::String& name, double min, double max) const;
    std::optional<int> integer (const juce::String& name, int min, int max) const;

private:
    juce::StringPairArray single;
    std::map<juce::String, juce::StringArray> multi;
    juce::StringArray flagsSeen;
};
