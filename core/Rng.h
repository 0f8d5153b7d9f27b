#pragma once

#include <cstdint>

namespace dsp
{
/** The MINSTD Lehmer generator (multiplier 48271, modulus 2^31 - 1). The state
    stays in 1 .. 2^31 - 2. Every engine seeds its generators with fixed
    values, so the noise is the same on every run. */
struct Rng
{
    int32_t state;

    explicit Rng (int32_t seed)
        : state (seed)
    {
    }

    void next() { state = static_cast<int32_t> ((static_cast<uint64_t> (state) * 48271u) % 2147483647u); }

    /** Advances once; (state - 1) * 2^-31, in [0, 1). */
    float unit()
    {
        next();
        return static_cast<float> (state - 1) * 4.656612873077392578125e-10f;
    }

    /** Advances once; a value in [a, b). */
    float uniform (float a, float b) { return (b - a) * unit() + a; }
};
} // namespace dsp
