// Processor state blocks from outside: what their root tag is, and whether a
// processor takes one rather than ignore it.

#include "platform/ClientState.h"

#include "core/XmlCheck.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
juce::MemoryBlock wrapped (const juce::String& xml)
{
    juce::MemoryBlock block;
    // Gives the binary form a processor writes. The XML must parse, since the result is
    // dereferenced.
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
    return block;
}

/** "VC2!", the given stored length and the text, as a hand-made block. */
juce::MemoryBlock raw (int32_t storedLength, const std::string& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.write ("VC2!", 4);
    out.writeInt (storedLength);
    out.write (text.data(), text.size());
    return block;
}

juce::MemoryBlock bytes (const std::string& text) { return { text.data(), text.size() }; }

// nested(2) gives "<a><a></a></a>": depth elements inside one another.
std::string nested (int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<a>";
    for (int i = 0; i < depth; ++i)
        s += "</a>";
    return s;
}
} // namespace

TEST (ClientState, RootTagOnlyOfAReadableWrappedDocument)
{
    const std::string state = "<STATE program=\"1\"><PARAM id=\"mix\" value=\"0.5\"/></STATE>";
    const auto length = static_cast<int32_t> (state.size());
    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        const char* tag; // null: none
    };
    // A tag is reported only for a well-formed wrapped document within the limits. When the stored
    // length disagrees with the text, the smaller of the two counts.
    const Case cases[] = {
        { "a processor's own", wrapped (state), "STATE" },
        { "by hand", raw (length, state), "STATE" },
        { "length short of the text: the rest is not read", raw (8, "<CHAIN/>trailing"), "CHAIN" },
        { "length beyond the block", raw (length + 100, state), "STATE" },
        { "cut short", raw (length, state.substr (0, 20)), nullptr },
        { "no text", raw (length, ""), nullptr },
        { "nothing after the header", bytes ("VC2!\x10\0\0\0"), nullptr },
        { "zero length", raw (0, state), nullptr },
        { "negative length", raw (-1, state), nullptr },
        { "another magic", bytes ("VC3!" + std::string ("\x05\0\0\0", 4) + "<A/>"), nullptr },
        { "bare XML", bytes (state), nullptr },
        { "empty", juce::MemoryBlock(), nullptr },
        { "not XML", raw (5, "hello"), nullptr },
        { "a document type", raw (29, "<!DOCTYPE STATE><STATE/>     "), nullptr },
        { "nested as deep as a state may be", raw (static_cast<int32_t> (nested (16).size()), nested (16)), "a" },
        { "nested deeper", raw (static_cast<int32_t> (nested (17).size()), nested (17)), nullptr },
        { "invalid UTF-8", raw (10, "<A b=\"\xc3\"/>"), nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto tag = ClientState::rootTag (c.block.getData(), c.block.getSize());
        if (c.tag == nullptr)
        {
            // The streamed *tag is evaluated only when the check fails, which is when the tag has
            // a value, so nothing empty is dereferenced.
            EXPECT_FALSE (tag.has_value()) << *tag;
        }
        else
        {
            ASSERT_TRUE (tag.has_value());
            EXPECT_EQ (*tag, c.tag);
        }
    }
    // A null pointer gives no tag whatever size comes with it.
    EXPECT_FALSE (ClientState::rootTag (nullptr, 100).has_value());
}

TEST (ClientState, AProcessorTakesOnlyStatesOfItsOwnForm)
{
    const auto own = wrapped ("<STATE program=\"0\"/>");
    struct Case
    {
        const char* what;
        juce::MemoryBlock own, offered;
        bool taken;
    };
    // If the processor's own state has a readable root tag, an offered block must carry the same
    // tag, compared without regard to case. Otherwise any non-empty block is taken.
    const Case cases[] = {
        { "its own", own, own, true },
        { "its tag in another case", own, wrapped ("<state/>"), true },
        { "another product's", own, wrapped ("<CHAIN/>"), false },
        { "empty", own, juce::MemoryBlock(), false },
        { "unwrapped", own, bytes ("<STATE/>"), false },
        { "damaged", own, raw (40, "<STATE program=\"0"), false },
        { "a state of another form takes any block", bytes ("opaque"), bytes ("anything"), true },
        { "but no empty one", bytes ("opaque"), juce::MemoryBlock(), false },
        { "a processor that keeps none, the same", juce::MemoryBlock(), bytes ("anything"), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (ClientState::takes (c.own, c.offered), c.taken);
    }
}
