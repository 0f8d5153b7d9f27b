#pragma once

#include <juce_core/juce_core.h>

/** marvane's commands. Each takes the arguments after its name, prints its
    result on standard output and returns the exit code; failures throw
    CommandError. */
namespace Commands
{
int list (const juce::StringArray& args);
int info (const juce::StringArray& args);
int render (const juce::StringArray& args);
int state (const juce::StringArray& args);
int snapshot (const juce::StringArray& args);

/** The usage text. */
juce::String usage();
} // namespace Commands
