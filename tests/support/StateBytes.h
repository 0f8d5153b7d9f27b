#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <string>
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

/** A header with the given magic and stored length, followed by bytes. */
inline juce::MemoryBlock raw (uint32_t magic, int32_t storedLength, const std::string& bytes = {})
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (static_cast<int> (magic));
    out.writeInt (storedLength);
    out.write (bytes.data(), bytes.size());
    out.flush();
    return block;
}

/** bytes behind a header that stores their length. */
inline juce::MemoryBlock raw (const std::string& bytes)
{
    return raw (magic, static_cast<int32_t> (bytes.size()), bytes);
}

struct Malformed
{
    const char* how;
    juce::MemoryBlock block;
};

/** Blocks that must be refused, built around a well-formed state text that
    would be taken: too short, another magic, a stored length of 0 or below,
    text that is not XML or is cut short, text that is not UTF-8, a character
    reference to no character, a document type declaration, a processing instruction inside the root (the XML
    reader would loop for ever on it), far more elements than a state has. */
inline std::vector<Malformed> malformed (const juce::String& xml)
{
    const auto text = xml.toStdString();
    const auto length = static_cast<int32_t> (text.size());
    const auto rootEnd = text.find ('>') + 1;
    std::string crowded = text.substr (0, rootEnd);
    for (int i = 0; i < 600; ++i)
        crowded += "<x/>";
    crowded += text.substr (rootEnd);

    return {
        { "empty", {} },
        { "8 bytes", raw (magic, 60) },
        { "other magic", raw (magic ^ 0xff000000u, length, text) },
        { "zero length", raw (magic, 0, text) },
        { "negative length", raw (magic, -1, text) },
        { "not xml", raw ("this is no xml text") },
        { "cut short", raw (magic, length, text.substr (0, 30)) },
        { "UTF-8 sequence cut short", raw (text + "\xdf") },
        { "stray continuation byte", raw (text.substr (0, rootEnd) + "\x80" + text.substr (rootEnd)) },
        { "overlong UTF-8", raw (text.substr (0, rootEnd) + "\xc0\xaf" + text.substr (rootEnd)) },
        { "document type", raw ("<!DOCTYPE x>" + text) },
        { "reference to no character", raw (text.substr (0, rootEnd) + "&#x110000;" + text.substr (rootEnd)) },
        { "reference that is no number", raw (text.substr (0, rootEnd) + "&#1z;" + text.substr (rootEnd)) },
        { "instruction inside", raw (text.substr (0, rootEnd) + "<?pi?>x" + text.substr (rootEnd)) },
        { "600 more elements", raw (crowded) },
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
