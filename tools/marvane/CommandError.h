#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>

/** A failure the user has to act on, reported as one line: "marvane: <what>".
    Usage mistakes exit with 2, everything else with 1. */
struct CommandError : std::runtime_error
{
    explicit CommandError (const juce::String& message, int exit = 1)
        : std::runtime_error (message.toStdString())
        , exitCode (exit)
    {
    }

    int exitCode;
};

/** A mistake in how marvane was called. */
struct UsageError : CommandError
{
    explicit UsageError (const juce::String& message)
        : CommandError (message, 2)
    {
    }
};
