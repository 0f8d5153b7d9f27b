#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

/** A processor's state block as JUCE's XML wrapping writes it ("VC2!", a
    32-bit little-endian text length, the text), read from outside: the one
    way in for the processors' restore and the component client's check of a
    block it hands on.

    Stateless; any thread. */
namespace WrappedState
{
/** The block's XML, or null when the block is not one: too short, no magic,
    no text, text that the XML checker refuses with the state limits, or text
    that does not parse. Only the bytes the block really holds are read, never
    more than the stored length says. */
std::unique_ptr<juce::XmlElement> read (const void* data, size_t size);
} // namespace WrappedState
