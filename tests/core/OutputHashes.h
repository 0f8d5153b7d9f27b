#pragma once

#include <cstdint>
#include <vector>

/** One recorded output hash: a factory preset (or chain program) played at
    one rate, and the hash its output gave when the row was recorded. */
struct RecordedHash
{
    int index;
    int rate;
    uint64_t hash;
};

/** The rows recorded for the effect whose engine class is E. Every effect
    has them, in tests/core/<Effect>OutputHashes.cpp; a preset without its
    rows fails OutputHash.EveryBitAsRecorded under its own name. */
template<class E>
const std::vector<RecordedHash>& recordedHashes();
