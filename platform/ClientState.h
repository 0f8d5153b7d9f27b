#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

/** What the component client asks of a state block from outside before it
    hands it to the processor (blocks are read by WrappedState, as the
    processors' own restore reads them).

    Stateless; any thread. */
struct ClientState
{
    /** The root tag of the block's XML, or nothing when the block is not one:
        too short, no magic, no text, text that the checks every processor
        state must pass refuse, or no XML. */
    static std::optional<juce::String> rootTag (const void* data, size_t size);

    /** Whether a processor whose own saved state is `own` will take
        `offered` rather than ignore it. Its own state shows the form it
        takes: a processor that saves JUCE's XML wrapping takes a readable
        block of that kind whose root element has its own tag (any mix of
        cases) and ignores anything else, such as another product's state or
        an empty or damaged block. Of a state of some other form only an
        empty one is surely ignored. */
    static bool takes (const juce::MemoryBlock& own, const juce::MemoryBlock& offered);
};
