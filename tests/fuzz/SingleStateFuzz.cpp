// Arbitrary bytes as the saved state of each single-effect processor.

#include "MarvaneEffects.h"
#include "fuzz/StateFuzz.h"
#include "single/SingleProcessor.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    StateFuzz::startJuce();
    // One processor of every effect, kept for the whole run.
    static const auto processors = []
    {
        std::vector<juce::AudioProcessor*> all;
        Effects::forEach (
            [&all] (auto effect)
            {
                using E = typename decltype (effect)::Engine;
                all.push_back (StateFuzz::prepared (new SingleProcessor<E> (Effects::productOf<E>())));
            });
        return all;
    }();

    for (auto* processor : processors)
        StateFuzz::restore (*processor, data, size);
    return 0;
}
