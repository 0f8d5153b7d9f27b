// Gurrow's output hashes as recorded: factory preset, rate, hash (OutputHashTest.cpp).

#include "OutputHashes.h"

#include "core/GurrowEngine.h"

// Supplies the Gurrow engine's recorded output hashes to the shared output-hash test: one row for
// each factory preset, 0 to 8, at 44.1 and 48 kHz. Each row holds the preset index, the sample
// rate and the 64-bit hash that run produced. The table is built on the first call and returned by
// reference, and a case whose hash differs from its row fails.
template<>
const std::vector<RecordedHash>& recordedHashes<GurrowEngine>()
{
    // clang-format off
    static const std::vector<RecordedHash> rows {
        { 0, 44100, 0x39e7627a62a601d9ull },
        { 0, 48000, 0x75cf128f626e8378ull },
        { 1, 44100, 0xea41e94c42efe3dfull },
        { 1, 48000, 0x8077585159098712ull },
        { 2, 44100, 0x1f14992f1e7af4a0ull },
        { 2, 48000, 0x2410fb5676fa6d5bull },
        { 3, 44100, 0xcfc8059f3db789f7ull },
        { 3, 48000, 0xb8447c360a97a9b0ull },
        { 4, 44100, 0x1c847251d9b622a5ull },
        { 4, 48000, 0x6205d7d67889b398ull },
        { 5, 44100, 0x07f3b7330875012bull },
        { 5, 48000, 0x00c5498739777f53ull },
        { 6, 44100, 0x99ef23d064509d98ull },
        { 6, 48000, 0x33ba147f99b264aeull },
        { 7, 44100, 0x4dccecdad64a8760ull },
        { 7, 48000, 0x8b91e66064a39e37ull },
        { 8, 44100, 0x44745b8faf39d13dull },
        { 8, 48000, 0xe83bc1b02db3a3c4ull },
    };
    // clang-format on
    return rows;
}
