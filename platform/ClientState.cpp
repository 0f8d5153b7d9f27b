/*
 * Decides from the root tags of wrapped XML states whether a processor would take an offered state
 * block.
 */
#include "platform/ClientState.h"

#include "core/WrappedState.h"

std::optional<juce::String> ClientState::rootTag (const void* data, size_t size)
{
    if (const auto xml = WrappedState::read (data, size))
        return xml->getTagName();
    return std::nullopt;
}

bool ClientState::takes (const juce::MemoryBlock& own, const juce::MemoryBlock& offered)
{
    const auto ownTag = rootTag (own.getData(), own.getSize());
    // When the processor's own state is not readable wrapped XML, it takes any non-empty offer.
    if (!ownTag)
        return offered.getSize() > 0;
    const auto tag = rootTag (offered.getData(), offered.getSize());
    return tag && tag->equalsIgnoreCase (*ownTag);
}
