#pragma once

#include "MarvaneEffects.h"

#include <optional>

/** The kind of a parameter of the four plug-ins by its id, with or without
    a chain stage's prefix; nothing for an id that no effect's table holds
    (the chain's stage order). */
inline std::optional<PKind> kindOf (const juce::String& id)
{
    for (const auto* product : Effects::all)
        for (const auto& def : product->paramDefs())
            for (const auto* prefix : { "", product->chainPrefix })
                if (id == juce::String (prefix) + def.id)
                    return def.kind;
    return std::nullopt;
}
