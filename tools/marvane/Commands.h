#pragma once

#include <juce_core/juce_core.h>

#include <optional>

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

/** The usage text: every command on a line. */
juce::String usage();

/** A command's usage and its options, one line each ("state" with a
    sub-command, such as "save", gives that one's); nothing for a name that
    is no command. */
std::optional<juce::String> help (const juce::String& command, const juce::String& sub = {});
} // namespace Commands
