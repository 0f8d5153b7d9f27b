// Text handed out into a host's buffer: always terminated, cut only between
// characters.

#include "platform/CText.h"

#include "core/XmlCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST (CText, CutsOnlyBetweenCharactersAndSaysSo)
{
    struct Case
    {
        const char* text; // UTF-8
        size_t capacity;
        const char* expected;
        bool whole;
    };
    const Case cases[] = {
        { "abc", 4, "abc", true },
        { "abc", 100, "abc", true },
        { "abc", 3, "ab", false },
        { "abc", 1, "", false },
        { "", 1, "", true },
        { "\xc3\xa9", 3, "\xc3\xa9", true }, // two-byte character
        { "\xc3\xa9", 2, "", false },
        { "a\xe2\x82\xac", 5, "a\xe2\x82\xac", true }, // three-byte character
        { "a\xe2\x82\xac", 4, "a", false },
        { "a\xe2\x82\xac", 3, "a", false },
        { "a\xe2\x82\xac", 2, "a", false },
        { "\xf0\x9d\x84\x9e!", 6, "\xf0\x9d\x84\x9e!", true }, // four-byte character
        { "\xf0\x9d\x84\x9e!", 5, "\xf0\x9d\x84\x9e", false },
        { "\xf0\x9d\x84\x9e!", 4, "", false },
        { "\xf0\x9d\x84\x9e!", 2, "", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << '"' << c.text << "\" into " << c.capacity);
        std::vector<char> buffer (c.capacity + 1, '\x7f');
        EXPECT_EQ (CText::copy (juce::String::fromUTF8 (c.text), buffer.data(), c.capacity), c.whole);
        EXPECT_STREQ (buffer.data(), c.expected);
        EXPECT_TRUE (XmlCheck::validUtf8 (buffer.data(), std::strlen (buffer.data())));
        EXPECT_EQ (buffer[c.capacity], '\x7f'); // nothing beyond the capacity
    }
}

TEST (CText, WritesNothingWithoutRoom)
{
    char byte = '\x7f';
    EXPECT_FALSE (CText::copy ("abc", &byte, 0));
    EXPECT_EQ (byte, '\x7f');
    EXPECT_FALSE (CText::copy ("abc", nullptr, 10));
}

TEST (CText, FillsAFixedField)
{
    char field[4];
    EXPECT_FALSE (CText::copy ("Cutoff", field));
    EXPECT_STREQ (field, "Cut");
    EXPECT_TRUE (CText::copy ("Mix", field));
    EXPECT_STREQ (field, "Mix");
}

// Text the other side filled in is read to its first zero or the buffer's end,
// and only well-formed UTF-8 is decoded.
TEST (CText, ReadsOnlyWhatIsInTheBufferAndOnlyWellFormedText)
{
    struct Case
    {
        std::string bytes; // the buffer's whole contents
        const char* expected;
    };
    const Case cases[] = {
        { std::string ("Mix\0zz", 6), "Mix" },
        { std::string ("\0abc", 4), "" },
        { "Cutoff", "Cutoff" }, // no terminator: the buffer's end
        { "Dr\xc3\xbc"
          "ck",
          "Dr\xc3\xbc"
          "ck" },                                   // "Drück"
        { "\xf0\x9d\x84\x9e", "\xf0\x9d\x84\x9e" }, // four-byte character filling the buffer
        { "ab\xc3", "ab?" },                        // cut inside a character
        { "6\xc0\xa0", "6??" },                     // overlong blank
        { "a\xe0"
          "A",
          "a?A" },                 // lead byte without its continuation
        { "\xed\xa0\x80", "???" }, // surrogate
        { "\xff\xfe", "??" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::PrintToString (c.bytes));
        // The buffer sits right before more text, as a fixed field in a
        // struct does: a read past its end would pick that up.
        std::string memory = c.bytes + "TAIL";
        EXPECT_EQ (CText::read (memory.data(), c.bytes.size()), juce::String::fromUTF8 (c.expected));
    }
    EXPECT_EQ (CText::read (nullptr, 10), juce::String());
}

TEST (CText, ReadsAFixedFieldToItsEnd)
{
    struct
    {
        char field[4];
        char next[4];
    } unit;
    std::memcpy (unit.field, "Gain", 4);
    std::memcpy (unit.next, "Zzz", 4);
    EXPECT_EQ (CText::read (unit.field), juce::String ("Gain"));
}
