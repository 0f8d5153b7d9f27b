/*
 * Reads a state block laid out as a 4-byte marker, a 4-byte little-endian text length and the
 * text, and returns JUCE's parsed XML only after the text passes XmlCheck; any failed check gives
 * nullptr.
 */
#include "core/WrappedState.h"

#include "core/XmlCheck.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstdint>
#include <limits>

std::unique_ptr<juce::XmlElement> WrappedState::read (const void* data, size_t size)
{
    // The upper bound keeps the int cast below exact.
    if (data == nullptr || size <= 8 || size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return nullptr;
    const auto* bytes = static_cast<const uint8_t*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != 0x21324356u)
        return nullptr;

    // The text JUCE's unwrapping reads: the stored length, but no more than
    // the block holds.
    const auto stored = static_cast<int32_t> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (stored <= 0)
        return nullptr;
    // Example: a stored length of 500 in a 300-byte block checks only the 292 bytes present.
    const auto textSize = std::min (size - 8, static_cast<size_t> (stored));
    if (!XmlCheck::readable (bytes + 8, textSize, XmlCheck::stateLimits))
        return nullptr;

    return juce::AudioProcessor::getXmlFromBinary (data, static_cast<int> (size));
}
