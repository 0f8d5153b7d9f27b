#include "CommandLine.h"
#include "CommandError.h"

#include <gtest/gtest.h>

namespace
{
const CommandLine::Grammar grammar { { "block", "rate" }, { "set" }, { "mono" } };
}

TEST (CommandLine, SplitsPositionalsOptionsAndRepeats)
{
    const auto line = CommandLine::parse (
        { "Tamsel FX", "--block", "64", "in.wav", "--set", "a=1", "--mono", "--set=b=2", "--rate=44100", "out.wav" },
        grammar);
    EXPECT_EQ (line.positional, (juce::StringArray { "Tamsel FX", "in.wav", "out.wav" }));
    EXPECT_EQ (line.integer ("block", 1, 65536), 64);
    EXPECT_EQ (line.number ("rate", 8000, 384000), 44100.0);
    EXPECT_EQ (line.values ("set"), (juce::StringArray { "a=1", "b=2" }));
    EXPECT_TRUE (line.has ("mono"));
    EXPECT_FALSE (line.integer ("absent", 0, 1).has_value());

    const auto ended = CommandLine::parse ({ "--", "--block" }, grammar);
    EXPECT_EQ (ended.positional, (juce::StringArray { "--block" }));
}

TEST (CommandLine, RefusesMalformedOptions)
{
    const std::vector<juce::StringArray> bad {
        { "--colour", "red" },              // unknown
        { "--block" },                      // value missing
        { "--block", "1", "--block", "2" }, // twice
        { "--mono=yes" },                   // flag with a value
    };
    for (const auto& args : bad)
    {
        SCOPED_TRACE (args.joinIntoString (" "));
        EXPECT_THROW (CommandLine::parse (args, grammar), UsageError);
    }

    const char* const numbers[] = { "0", "65537", "12.5", "abc", "", "nan", "1e9" };
    for (const auto* text : numbers)
    {
        SCOPED_TRACE (text);
        const auto line = CommandLine::parse ({ "--block", text }, grammar);
        EXPECT_THROW (line.integer ("block", 1, 65536), UsageError);
    }
}
