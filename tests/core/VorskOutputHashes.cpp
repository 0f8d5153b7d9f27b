// Vorsk's output hashes as recorded: factory preset, rate, hash (OutputHashTest.cpp).

#include "OutputHashes.h"

#include "core/VorskEngine.h"

// Specialises recordedHashes for VorskEngine as a fixed table whose rows each hold a factory
// preset index, a sample rate and a 64-bit hash. Presets 0 to 7 each appear once at 44100 and once
// at 48000, sixteen rows in all. The function-local static is built on the first call and returned
// by reference, so every caller shares one table.
template<>
const std::vector<RecordedHash>& recordedHashes<VorskEngine>()
{
    // clang-format off
    static const std::vector<RecordedHash> rows {
        { 0, 44100, 0x8ac712eba03ea7ccull },
        { 0, 48000, 0xaa6df8e3fa92a19full },
        { 1, 44100, 0xa9367b6b2995af3cull },
        { 1, 48000, 0xb64c39be795b3108ull },
        { 2, 44100, 0xb8019f84e578ac53ull },
        { 2, 48000, 0x0a2b38fb704229a7ull },
        { 3, 44100, 0x9d2d1a6a2ac51131ull },
        { 3, 48000, 0xd51f798a5fe01016ull },
        { 4, 44100, 0x8bcfd51b5cb6e711ull },
        { 4, 48000, 0xc68d16bd0f116e56ull },
        { 5, 44100, 0xb8d93b1d243b78afull },
        { 5, 48000, 0xe8b534f3bb668430ull },
        { 6, 44100, 0xceb66cdc5d2f4285ull },
        { 6, 48000, 0x6593d828049f8781ull },
        { 7, 44100, 0xb8ab0c2ed77f9c6full },
        { 7, 48000, 0x960c059d42232a0aull },
    };
    // clang-format on
    return rows;
}
