/*
 * Reads the root tag of a processor's binary state block, and decides from it whether an offered
 * block belongs to this processor. The block must have an 8-byte header, a fixed tag and a signed
 * text length, and its text must pass XmlCheck before JUCE parses it.
 */
#include "platform/StateBlock.h"

#include "core/XmlCheck.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <limits>

std::optional<juce::String> StateBlock::rootTag (const void* data, size_t size)
{
    // The block needs more than the 8-byte header. The upper limit exists because getXmlFromBinary
    // takes an int size.
    if (data == nullptr || size <= 8 || size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != 0x21324356u)
        return std::nullopt;
    const auto stored = static_cast<int32_t> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (stored <= 0)
        return std::nullopt;
    // A stored length larger than the bytes actually present is cut down to those bytes for the
    // check.
    const auto textSize = std::min (size - 8, static_cast<size_t> (stored));
    if (!XmlCheck::readable (bytes + 8, textSize, XmlCheck::stateLimits))
        return std::nullopt;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, static_cast<int> (size));
    if (xml == nullptr)
        return std::nullopt;
    return xml->getTagName();
}

bool StateBlock::takes (const juce::MemoryBlock& own, const juce::MemoryBlock& offered)
{
    const auto ownTag = rootTag (own.getData(), own.getSize());
    // When the processor's own state has no readable root, any non-empty block is taken.
    if (!ownTag)
        return offered.getSize() > 0;
    const auto tag = rootTag (offered.getData(), offered.getSize());
    // Root tags are compared ignoring case.
    return tag && tag->equalsIgnoreCase (*ownTag);
}
