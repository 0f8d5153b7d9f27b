// Arbitrary bytes as the saved state of the chain processor.

#include "chain/ChainProcessor.h"
#include "chain/SlotPresets.h"
#include "fuzz/StateFuzz.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    StateFuzz::startJuce();
    static auto chain = StateFuzz::prepared (new ChainProcessor());

    StateFuzz::restore (*chain, chain->apvts, data, size);
    for (int s = 0; s < numStages; ++s)
    {
        SlotPresets slot (*chain, s);
        (void)slot.presetName (slot.currentPreset());
    }
    return 0;
}
