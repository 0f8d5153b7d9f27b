// The stream formats the component client hands on to a processor at all.

#include "platform/StreamLimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Rates are accepted from 1000 to 1e6 Hz inclusive and blocks from 1 to 2^20 frames. Each
// std::nextafter case sits one double past a rate bound, so the bounds must be inclusive and
// nothing beyond them may pass. NaN compares false with everything, which is why it gets its own
// row next to both infinities.
TEST (StreamLimits, SampleRateAndBlockWithinTheirRanges)
{
    struct Case
    {
        double rate;
        uint32_t frames;
        bool accepted;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        { 48000.0, 512, true },
        { 1000.0, 1, true },
        { std::nextafter (1000.0, 0.0), 512, false },
        { 1.0e6, 1u << 20, true },
        { std::nextafter (1.0e6, 2.0e6), 512, false },
        { 48000.0, 0, false },
        { 48000.0, (1u << 20) + 1, false },
        { 48000.0, 0xffffffffu, false },
        { 0.0, 512, false },
        { -48000.0, 512, false },
        { nan, 512, false },
        { inf, 512, false },
        { -inf, 512, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.frames << " frames");
        // SCOPED_TRACE tags a failure with the row's rate and frame count, because every row
        // shares this one expectation line.
        EXPECT_EQ (StreamLimits::rateAndBlock (c.rate, c.frames), c.accepted);
    }
}

// Each direction is accepted from 0 to 64 channels, and 0xffffffff checks that the largest
// unsigned count is refused rather than wrapped to a small one. Zero inputs is a valid count here,
// even though the test component's own layout rule refuses it.
TEST (StreamLimits, AtMostSixtyFourChannelsEachWay)
{
    struct Case
    {
        uint32_t inputs, outputs;
        bool accepted;
    };
    const Case cases[] = {
        { 2, 2, true },
        { 0, 2, true },
        { 64, 64, true },
        { 65, 2, false },
        { 2, 65, false },
        { 0xffffffffu, 2, false },
        { 2, 0xffffffffu, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.inputs << " in, " << c.outputs << " out");
        EXPECT_EQ (StreamLimits::channels (c.inputs, c.outputs), c.accepted);
    }
}
