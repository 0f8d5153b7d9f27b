/*
 * Checks that CommandLine::parse splits arguments into positionals and options under a grammar,
 * and refuses malformed options with UsageError. It also checks that TerminalText escapes what
 * could steer a terminal while keeping valid printable UTF-8. Parsing and reading a value are
 * separate steps: parse checks option names and counts, while integer and number check a value
 * only when it is read.
 */
#include "CommandLine.h"
#include "CommandError.h"
#include "TerminalText.h"

#include <gtest/gtest.h>

namespace
{
// The three lists, as the tests below use them: options taking one value, options that may repeat,
// and flags that take none.
const CommandLine::Grammar grammar { { "block", "rate" }, { "set" }, { "mono" } };
}

TEST (CommandLine, SplitsPositionalsOptionsAndRepeats)
{
    // Values come either as the next argument or joined by '='. '--set=b=2' splits at its first
    // '=' only, so the value stays 'b=2'.
    const auto line = CommandLine::parse (
        { "Tamsel FX", "--block", "64", "in.wav", "--set", "a=1", "--mono", "--set=b=2", "--rate=44100", "out.wav" },
        grammar);
    // Positionals keep their order around the options, and one holding a space stays whole.
    EXPECT_EQ (line.positional, (juce::StringArray { "Tamsel FX", "in.wav", "out.wav" }));
    EXPECT_EQ (line.integer ("block", 1, 65536), 64);
    EXPECT_EQ (line.number ("rate", 8000, 384000), 44100.0);
    EXPECT_EQ (line.values ("set"), (juce::StringArray { "a=1", "b=2" }));
    EXPECT_TRUE (line.has ("mono"));
    // An option never given yields no value, not an error, whatever range is asked for.
    EXPECT_FALSE (line.integer ("absent", 0, 1).has_value());

    // '--' ends the options, so a '--block' after it is taken as a positional.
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

    // Each text is accepted by parse as the value of --block and refused only when read as an
    // integer in 1..65536: below and above the range, a fraction, letters, empty, nan and exponent
    // form.
    const char* const numbers[] = { "0", "65537", "12.5", "abc", "", "nan", "1e9" };
    for (const auto* text : numbers)
    {
        SCOPED_TRACE (text);
        const auto line = CommandLine::parse ({ "--block", text }, grammar);
        EXPECT_THROW (line.integer ("block", 1, 65536), UsageError);
    }
}

TEST (TerminalText, EscapesControlsAndBrokenBytesAndKeepsTheRest)
{
    const struct
    {
        std::string in;
        std::string out;
    } cases[] = {
        { "Tamsel FX", "Tamsel FX" },
        { "\x1b]0;owned\x07", "\\x1b]0;owned\\x07" }, // window title
        { "a\rb\nc\td", "a\\x0db\\x0ac\\x09d" },      // fake lines
        { "del\x7f", "del\\x7f" },                    // DEL
        { "csi\xc2\x9b[2J", "csi\\u009b[2J" },        // C1 control (CSI)
        { "Druck \xc3\xa4\xe2\x86\x92\xf0\x9f\x8e\xb5",
          "Druck \xc3\xa4\xe2\x86\x92\xf0\x9f\x8e\xb5" }, // letters, arrow, emoji
        { "nbsp\xc2\xa0", "nbsp\xc2\xa0" },               // U+00A0 is printable
        { "caf\xe9", "caf\\xe9" },                        // Latin-1, no UTF-8
        { "\xc0\xaf", "\\xc0\\xaf" },                     // overlong
        { "\xed\xa0\x80", "\\xed\\xa0\\x80" },            // surrogate
        { "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80" },   // beyond U+10FFFF
        { "cut\xe2\x86", "cut\\xe2\\x86" },               // cut short
        { "back\\slash", "back\\slash" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.out);
        EXPECT_EQ (TerminalText::escape (std::string_view (c.in)), c.out);
    }
    // hertz prints a whole number of hertz. shortest prints the fewest digits that read back as
    // the same float: 1200.000244140625f is 1200 plus two float steps of 2^-13, and 1200.0002 lies
    // nearest to it.
    EXPECT_EQ (TerminalText::hertz (384000.0), "384000 Hz");
    EXPECT_EQ (TerminalText::shortest (0.3f), "0.3");
    EXPECT_EQ (TerminalText::shortest (1200.000244140625f), "1200.0002");
}
