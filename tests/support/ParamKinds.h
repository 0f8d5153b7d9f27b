#pragma once

#include "core/GurrowEngine.h"
#include "core/TamselEngine.h"
#include "core/VorskEngine.h"

#include <optional>

/** The kind of a parameter of the four plug-ins by its id, with or without
    a chain stage's prefix; nothing for an id that no effect's table holds
    (the chain's stage order). */
inline std::optional<PKind> kindOf (const juce::String& id)
{
    for (const auto* defs : { &TamselEngine::paramDefs(), &VorskEngine::paramDefs(), &GurrowEngine::paramDefs() })
        for (const auto& def : *defs)
            for (const auto* prefix : { "", "t_", "v_", "g_" })
                if (id == juce::String (prefix) + def.id)
                    return def.kind;
    return std::nullopt;
}
