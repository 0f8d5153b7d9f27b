#pragma once

#include "MarvaneEffects.h"
#include "chain/ChainProcessor.h"
#include "chain/ChainPrograms.h"
#include "single/SingleProcessor.h"

#include <memory>

/** A new processor of the deliverable that hosts know by that name ("Vorsk
    FX", "Marvane Chain"), as its plug-in factory makes it; null for a name
    that no deliverable has. */
inline std::unique_ptr<juce::AudioProcessor> processorNamed (const juce::String& name)
{
    std::unique_ptr<juce::AudioProcessor> processor;
    Effects::forEach (
        [&] (auto effect)
        {
            using E = typename decltype (effect)::Engine;
            if (name == Effects::productOf<E>().plugin.name)
                processor = std::make_unique<SingleProcessor<E>> (Effects::productOf<E>());
        });
    if (name == chainIdentity.name)
        processor = std::make_unique<ChainProcessor>();
    return processor;
}
