// Arbitrary bytes as the saved state of each single-effect processor.

#include "MarvaneEffects.h"
#include "fuzz/StateFuzz.h"
#include "single/SingleProcessor.h"

#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    StateFuzz::startJuce();
    // One processor of every effect, kept for the whole run, with its tree.
    static const auto processors = []
    {
        std::vector<std::pair<juce::AudioProcessor*, juce::AudioProcessorValueTreeState*>> all;
        Effects::forEach (
            [&all] (auto effect)
            {
                using E = typename decltype (effect)::Engine;
                auto* p = StateFuzz::prepared (new SingleProcessor<E> (Effects::productOf<E>()));
                all.emplace_back (p, &p->apvts);
            });
        return all;
    }();

    for (const auto& [processor, tree] : processors)
        StateFuzz::restore (*processor, *tree, data, size);
    return 0;
}
