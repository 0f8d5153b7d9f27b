// Tamsel's output hashes as recorded: factory preset, rate, hash (OutputHashTest.cpp).

#include "OutputHashes.h"

#include "core/TamselEngine.h"

// Supplies the Tamsel engine's recorded output hashes through this specialisation of
// recordedHashes, as a function-local static table built on the first call and returned by
// reference, so every caller sees the same rows. Each row pairs a factory preset index with a
// sample rate and a 64-bit hash. Presets 0 to 9 each appear at 44100 and 48000 Hz, twenty rows in
// all.
template<>
const std::vector<RecordedHash>& recordedHashes<TamselEngine>()
{
    // clang-format off
    static const std::vector<RecordedHash> rows {
        { 0, 44100, 0x559ee6370c17e49full },
        { 0, 48000, 0xb6a244e1b65de3e3ull },
        { 1, 44100, 0x1cf6ac189009eca4ull },
        { 1, 48000, 0xc2e0090be2b2c128ull },
        { 2, 44100, 0xcc01d222cca0d01aull },
        { 2, 48000, 0x9d48e578789db65eull },
        { 3, 44100, 0xb1e1675efe315c7dull },
        { 3, 48000, 0x28839d888eba87eaull },
        { 4, 44100, 0xc5595a6fb4a5e219ull },
        { 4, 48000, 0x1b785f1c50f17333ull },
        { 5, 44100, 0xf804e1b28c626f52ull },
        { 5, 48000, 0x163eab0cda4b6a25ull },
        { 6, 44100, 0x95295035bb29a6a9ull },
        { 6, 48000, 0x495bd778c307e1fbull },
        { 7, 44100, 0x98b5e453ce20f90eull },
        { 7, 48000, 0x534230d35251c67full },
        { 8, 44100, 0x832c087f1f030ba5ull },
        { 8, 48000, 0xe771f9bed6ef98beull },
        { 9, 44100, 0xf70fb67b1873f975ull },
        { 9, 48000, 0xb2678f260bbca031ull },
    };
    // clang-format on
    return rows;
}
