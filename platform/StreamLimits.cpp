#include "platform/StreamLimits.h"

bool StreamLimits::channels (uint32_t inputs, uint32_t outputs)
{
    return inputs <= maxChannels && outputs <= maxChannels;
}

// A sample rate that is not a number fails both comparisons and is refused.
bool StreamLimits::rateAndBlock (double sampleRateHz, uint32_t blockFrames)
{
    return sampleRateHz >= minSampleRateHz && sampleRateHz <= maxSampleRateHz && blockFrames > 0 &&
           blockFrames <= maxFrames;
}
