#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <vector>

/** Hand-made state blocks for restore tests: XML text in JUCE's binary
    wrapping, or raw header bytes for the malformed cases. */
namespace StateBytes
{
/** xmlText wrapped as a processor writes it. */
inline juce::MemoryBlock wrap (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    const auto xml = juce::parseXML (xmlText);
    jassert (xml != nullptr);
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

constexpr uint32_t magic = 0x21324356; // "VC2!"

/** A header with the given magic and stored length, followed by text. */
inline juce::MemoryBlock raw (uint32_t magic, int32_t storedLength, const juce::String& text = {})
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (static_cast<int> (magic));
    out.writeInt (storedLength);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.flush();
    return block;
}

struct Malformed
{
    const char* how;
    juce::MemoryBlock block;
};

/** Blocks that must be refused, built around a well-formed state text: too
    short, another magic, a stored length of 0 or below, text that is not XML
    or is cut short. */
inline std::vector<Malformed> malformed (const juce::String& xml)
{
    const auto length = static_cast<int32_t> (xml.getNumBytesAsUTF8());
    return {
        { "empty", {} },
        { "8 bytes", raw (magic, 60) },
        { "other magic", raw (magic ^ 0xff000000u, length, xml) },
        { "zero length", raw (magic, 0, xml) },
        { "negative length", raw (magic, -1, xml) },
        { "not xml", raw (magic, 20, "this is no xml text") },
        { "cut short", raw (magic, length, xml.substring (0, 30)) },
    };
}

/** The XML text of a wrapped block, or empty when it does not unwrap. */
inline juce::String text (const juce::MemoryBlock& block)
{
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize())))
        return xml->toString (juce::XmlElement::TextFormat().singleLine());
    return {};
}
} // namespace StateBytes
