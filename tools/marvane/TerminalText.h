#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>
#include <vector>

/** What marvane prints, made safe for a terminal and checked for delivery.

    Names, values, paths and messages come from arguments, files and bundles,
    so they may hold control characters: an escape sequence that retitles the
    window or recolours the screen, a bell, a carriage return or line feed
    that fakes a line of output. Every line marvane prints goes through
    escape(), which writes each control character as a visible escape instead
    (ESC as \x1b, a line feed as \x0a), so one line of output stays one line. */
namespace TerminalText
{
/** The bytes as printable UTF-8 text: C0 controls and DEL as \xNN, C1
    controls (U+0080..U+009F) as \u00NN, and every byte that is not part of
    well-formed UTF-8 as \xNN. Everything else, non-ASCII letters included,
    is kept as it is. */
std::string escape (std::string_view utf8);
std::string escape (const juce::String& text);

/** Standard output, with its failures noticed: a line is escaped and
    written; flushStdout() pushes out what is buffered and tells why not
    everything written so far reached the file, pipe or terminal ("No space
    left on device"), or nothing when it all did. Text written through
    std::cout counts too. */
void printLine (const juce::String& line);
void printRaw (const std::string& text); ///< already safe text (JSON), as it is
juce::String flushStdout();

/** Rows of cells as columns, two spaces apart and indented by two, each
    line escaped; widths count the characters as printed. */
void printTable (std::vector<juce::StringArray> rows);

/** One line on standard error: "marvane: " and the escaped message. */
void printError (const juce::String& message);

/** A sample rate as whole hertz ("384000 Hz"). */
juce::String hertz (double rate);

/** A float as the shortest decimal that reads back as the same float ("0.3"). */
juce::String shortest (float value);
} // namespace TerminalText
