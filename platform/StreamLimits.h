#pragma once

#include <cstdint>

/** The stream formats the component client passes on to a processor at all;
    within them the processor decides which channel layouts it supports.
    Stateless; any thread. */
struct StreamLimits
{
    static constexpr uint32_t maxChannels = 64;     ///< per direction
    static constexpr uint32_t maxFrames = 1u << 20; ///< per render call
    static constexpr double minSampleRateHz = 1000.0;
    static constexpr double maxSampleRateHz = 1.0e6;

    /** Input and output channel counts no larger than maxChannels (zero is
        a disabled bus: the processor's to refuse). */
    static bool channels (uint32_t inputs, uint32_t outputs);

    /** A sample rate within the range above (not a number is not) and a
        largest block of 1 to maxFrames frames. */
    static bool rateAndBlock (double sampleRateHz, uint32_t blockFrames);
};
