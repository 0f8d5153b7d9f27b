/*
 * Escapes text for the terminal and writes it to standard output, noting the first failure.
 * escape() walks the bytes with sequenceLength(), which accepts only well-formed UTF-8, and
 * rewrites controls and stray bytes as visible hex escapes; printLine, printTable and printError
 * all pass their text through it. printRaw and flushStdout share firstStdoutError, which noteError
 * sets only once, so flushStdout reports the earliest failure even when later writes succeed.
 */
#include "TerminalText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace
{
void hex (std::string& out, const char* prefix, unsigned value, int digits)
{
    char buffer[16];
    // `%0*x` pads the hex to `digits` places: prefix "\\x", value 0x1b and 2 digits give "\x1b";
    // 16 bytes hold a prefix, four digits and the terminator.
    std::snprintf (buffer, sizeof (buffer), "%s%0*x", prefix, digits, value);
    out += buffer;
}

/** Length of the well-formed UTF-8 sequence at `s` (RFC 3629: no overlong
    forms, no surrogates, nothing above U+10FFFF), or 0. */
size_t sequenceLength (const unsigned char* s, size_t left)
{
    const unsigned c = s[0];
    // The bounds check makes a sequence cut off by the end of the text count as malformed (0).
    const auto cont = [&] (size_t i) { return i < left && (s[i] & 0xc0u) == 0x80u; };
    if (c < 0x80u)
        return 1;
    // C0 and C1 could only start overlong two-byte forms, so valid leads start at C2.
    if (c >= 0xc2u && c <= 0xdfu)
        return cont (1) ? 2 : 0;
    if (c >= 0xe0u && c <= 0xefu)
    {
        if (!cont (1) || !cont (2))
            return 0;
        // E0 followed by less than A0 would be an overlong form below U+0800; ED followed by A0 or
        // more would encode a surrogate (U+D800..U+DFFF).
        if ((c == 0xe0u && s[1] < 0xa0u) || (c == 0xedu && s[1] >= 0xa0u))
            return 0;
        return 3;
    }
    if (c >= 0xf0u && c <= 0xf4u)
    {
        if (!cont (1) || !cont (2) || !cont (3))
            return 0;
        // F0 followed by less than 90 is overlong (below U+10000); F4 followed by 90 or more lies
        // above U+10FFFF.
        if ((c == 0xf0u && s[1] < 0x90u) || (c == 0xf4u && s[1] >= 0x90u))
            return 0;
        return 4;
    }
    return 0;
}
} // namespace

std::string TerminalText::escape (std::string_view utf8)
{
    std::string out;
    out.reserve (utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*> (utf8.data());
    for (size_t i = 0; i < utf8.size();)
    {
        const auto n = sequenceLength (s + i, utf8.size() - i);
        if (n == 0)
        {
            // Only the one byte is escaped and scanning resumes after it, so E2 82 followed by "A"
            // prints as "\xe2\x82A".
            hex (out, "\\x", s[i], 2); // a byte of no character
            ++i;
            continue;
        }
        if (n == 1 && (s[i] < 0x20u || s[i] == 0x7fu))
            hex (out, "\\x", s[i], 2);
        else if (n == 2 && s[i] == 0xc2u && s[i + 1] < 0xa0u) // U+0080..U+009F, the C1 controls
            hex (out, "\\u", s[i + 1], 4);
        else
            out.append (utf8.substr (i, n));
        i += n;
    }
    return out;
}

std::string TerminalText::escape (const juce::String& text) { return escape (std::string_view (text.toRawUTF8())); }

namespace
{
int firstStdoutError = 0;

void noteError (bool failed)
{
    if (failed && firstStdoutError == 0)
        firstStdoutError = errno != 0 ? errno : EIO;
}
} // namespace

void TerminalText::printRaw (const std::string& text)
{
    std::cout.flush(); // keeps the order of anything written through std::cout
    errno = 0;
    noteError (std::fputs (text.c_str(), stdout) == EOF);
}

void TerminalText::printLine (const juce::String& line) { printRaw (escape (line) + "\n"); }

juce::String TerminalText::flushStdout()
{
    std::cout.flush();
    errno = 0;
    noteError (std::fflush (stdout) != 0);
    // ferror also catches failures of earlier buffered writes whose calls returned no error.
    noteError (std::ferror (stdout) != 0 || !std::cout.good());
    return firstStdoutError != 0 ? juce::String (std::strerror (firstStdoutError)) : juce::String();
}

void TerminalText::printTable (std::vector<juce::StringArray> rows)
{
    for (auto& row : rows)
        for (auto& cell : row)
            cell = juce::String::fromUTF8 (escape (cell).c_str());

    std::vector<int> widths;
    for (const auto& row : rows)
        for (int c = 0; c < row.size(); ++c)
        {
            if (static_cast<size_t> (c) >= widths.size())
                widths.push_back (0);
            widths[static_cast<size_t> (c)] = std::max (widths[static_cast<size_t> (c)], row[c].length());
        }
    for (const auto& row : rows)
    {
        juce::String text ("  ");
        for (int c = 0; c < row.size(); ++c)
            text << (c + 1 < row.size() ? row[c].paddedRight (' ', widths[static_cast<size_t> (c)] + 2) : row[c]);
        printLine (text.trimEnd());
    }
}

void TerminalText::printError (const juce::String& message)
{
    const auto text = "marvane: " + escape (message) + "\n";
    std::fputs (text.c_str(), stderr);
    std::fflush (stderr);
}

// llround rounds halves away from zero: 44099.5 prints as "44100 Hz".
juce::String TerminalText::hertz (double rate) { return juce::String (std::llround (rate)) + " Hz"; }

juce::String TerminalText::shortest (float value)
{
    char buffer[64];
    // Without a format, to_chars gives the shortest form that reads back as the same float: 0.1f
    // gives "0.1".
    const auto r = std::to_chars (buffer, buffer + sizeof (buffer), value);
    return juce::String (buffer, static_cast<size_t> (r.ptr - buffer));
}
