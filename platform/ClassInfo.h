#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>

/** The class-info dictionary in which a host saves an instance's whole
    state: an XML property list holding "version" (0), the component's
    "type", "subtype" and "manufacturer" codes, "name" (the current program's
    name) and, unless it is empty, the processor's state block as data under
    "jucePluginState".

    Stateless; any thread. */
struct ClassInfo
{
    /** The codes that name a component. */
    struct Codes
    {
        uint32_t type = 0;
        uint32_t subtype = 0;
        uint32_t manufacturer = 0;
    };

    static juce::String write (const Codes& codes, const juce::String& name, const juce::MemoryBlock& state);

    /** What a dictionary holds for the component. */
    struct Saved
    {
        bool hasState = false; ///< whether it carries a state block at all
        juce::MemoryBlock state;
    };

    /** What the dictionary holds when this very component saved it (codes
        as whole numbers equal to `codes`, the version absent or 0, the state
        absent or data); nothing for anything else, such as text that is no
        property list, a dictionary of another component or a state block
        that is not data. */
    static std::optional<Saved> read (const void* data, size_t size, const Codes& codes);
};
