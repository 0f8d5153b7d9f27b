// Arbitrary bytes as the saved state of each single-effect processor.

#include "core/GurrowEngine.h"
#include "core/TamselEngine.h"
#include "core/VorskEngine.h"
#include "fuzz/StateFuzz.h"
#include "single/GurrowProduct.h"
#include "single/SingleProcessor.h"
#include "single/TamselProduct.h"
#include "single/VorskProduct.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    StateFuzz::startJuce();
    static auto tamsel = StateFuzz::prepared (new SingleProcessor<TamselEngine> (tamselProduct));
    static auto vorsk = StateFuzz::prepared (new SingleProcessor<VorskEngine> (vorskProduct));
    static auto gurrow = StateFuzz::prepared (new SingleProcessor<GurrowEngine> (gurrowProduct));

    StateFuzz::restore (*tamsel, data, size);
    StateFuzz::restore (*vorsk, data, size);
    StateFuzz::restore (*gurrow, data, size);
    (void)tamsel->presetName (tamsel->currentPreset());
    return 0;
}
