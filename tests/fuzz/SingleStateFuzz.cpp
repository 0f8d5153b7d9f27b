// Arbitrary bytes as the saved state of each single-effect processor.

#include "core/GurrowEngine.h"
#include "core/TamselEngine.h"
#include "core/VorskEngine.h"
#include "fuzz/StateFuzz.h"
#include "panel/generated/GurrowLayout.h"
#include "panel/generated/TamselLayout.h"
#include "panel/generated/VorskLayout.h"
#include "single/SingleProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    StateFuzz::startJuce();
    static auto tamsel = StateFuzz::prepared (new SingleProcessor<TamselEngine> (Gen::tamselLayout));
    static auto vorsk = StateFuzz::prepared (new SingleProcessor<VorskEngine> (Gen::vorskLayout));
    static auto gurrow = StateFuzz::prepared (new SingleProcessor<GurrowEngine> (Gen::gurrowLayout));

    StateFuzz::restore (*tamsel, data, size);
    StateFuzz::restore (*vorsk, data, size);
    StateFuzz::restore (*gurrow, data, size);
    (void)tamsel->presetName (tamsel->currentPreset());
    return 0;
}
