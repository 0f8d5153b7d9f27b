/*
 * Tests the display-side state that turns an engine Readout into what the panel paints.
 * PanelDisplay::update eases the meters and LED bars toward the peaks once per tick, sets the LEDs
 * and advances an animation phase. captureScope copies a 1024-sample window out of the scope ring,
 * aligned on a rising zero crossing when one is in reach. PanelMeters supplies the mappings from a
 * level to a VU needle angle and to lit LED segments, and lists the rectangles that change between
 * frames. Tests write the scope ring directly with fillScope before capturing.
 */
#include "panel/PanelDisplay.h"
#include "panel/generated/GurrowLayout.h"
#include "panel/generated/TamselLayout.h"
#include "panel/generated/VorskLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// The scope ring length, used by the wrapping helpers below.
constexpr int ringSize = Readout::scopeSize;

/** Fills the scope ring with f(i) and leaves the write position at `pos`. */
template<typename Fn>
void fillScope (Readout& r, int pos, Fn&& f)
{
    for (int i = 0; i < ringSize; ++i)
        r.scope[i].store (f (i));
    // Per the test further down, the slot at this position is the one the engine writes next, so
    // the newest sample sits just before it.
    r.scopePos.store (pos);
}

// The double modulo also wraps negative indices: for i = -1 the first % gives -1, and adding
// ringSize then taking % again gives ringSize - 1.
float ringAt (const Readout& r, int i) { return r.scope[(i % ringSize + ringSize) % ringSize].load(); }
} // namespace

TEST (PanelDisplay, MetersRiseFastAndFallSlowlyPerTick)
{
    auto readout = std::make_unique<Readout>();
    PanelDisplay d;

    readout->inPeak = 1.0f;
    // From 0 toward a peak of 1, one tick closes 35 % of the gap, giving 0.35.
    d.update (*readout, {});
    EXPECT_FLOAT_EQ (d.meter[0], 0.35f);
    d.update (*readout, {});
    // The second tick closes 35 % of the remaining 0.65.
    EXPECT_FLOAT_EQ (d.meter[0], 0.35f + 0.65f * 0.35f);

    d.meter[1] = 1.0f;
    readout->outPeak = 0.0f;
    d.update (*readout, {});
    // Falling from 1 toward 0 drops by 8 % of the gap per tick, to 0.92.
    EXPECT_FLOAT_EQ (d.meter[1], 0.92f);

    // LED bars: 60 % up, 12 % down, towards the square root of the peak.
    readout->squeakPeak = 0.25f;
    d.bar[1] = 1.0f;
    readout->feedbackPeak = 0.0f;
    PanelDisplay fresh;
    fresh.bar[1] = 1.0f;
    fresh.update (*readout, {});
    // The bar's target is sqrt (0.25) = 0.5. Going 60 % of the way from 0 gives 0.3.
    EXPECT_FLOAT_EQ (fresh.bar[0], 0.6f * 0.5f);
    // The right bar falls 12 % from 1 toward sqrt (0) = 0, giving 0.88.
    EXPECT_FLOAT_EQ (fresh.bar[1], 0.88f);
    // After 101 rises the remaining gap is 0.5 * 0.4^101, far below the 1e-5 tolerance.
    for (int i = 0; i < 100; ++i)
        fresh.update (*readout, {});
    EXPECT_NEAR (fresh.bar[0], 0.5f, 1e-5f);
    // Half scale lights 11 of the 22 segments.
    EXPECT_EQ (PanelMeters::litSegments (fresh.bar[0]), 11);
}

TEST (PanelDisplay, NonFiniteReadingsLeaveTheMetersWhereTheyAre)
{
    auto readout = std::make_unique<Readout>();
    PanelDisplay d;
    readout->inPeak = 0.5f;
    d.update (*readout, {});
    const float before = d.meter[0];

    // Each of +inf, -inf and NaN is fed to both the meter input and the bar input.
    const float bad[] { INFINITY, -INFINITY, NAN };
    for (float b : bad)
    {
        readout->inPeak = b;
        readout->squeakPeak = b;
        d.update (*readout, {});
        // Exact equality: a rejected reading must not move the meter at all.
        EXPECT_EQ (d.meter[0], before);
        EXPECT_TRUE (std::isfinite (d.bar[0]));
    }

    // The next finite reading is followed as usual.
    readout->inPeak = 0.0f;
    d.update (*readout, {});
    // The fall resumes at 8 % from the held value, so the bad ticks left no trace.
    EXPECT_FLOAT_EQ (d.meter[0], before - before * 0.08f);
}

// After 200 ticks meter[2] has settled on engineMeter times engineMeterScale (0.75 or 0.5), while
// meter[0] stays at 0 with no input peak set.
TEST (PanelDisplay, EngineLevelIsScaledByTheStyle)
{
    auto readout = std::make_unique<Readout>();
    readout->engineMeter = 0.5f;
    for (const float scale : { 1.5f, 1.0f })
    {
        SCOPED_TRACE (scale);
        PanelStyle style;
        style.engineMeterScale = scale;
        PanelDisplay d;
        for (int i = 0; i < 200; ++i)
            d.update (*readout, style);
        EXPECT_NEAR (d.meter[2], 0.5f * scale, 1e-5f);
        EXPECT_NEAR (d.meter[0], 0.0f, 1e-5f);
    }
}

TEST (PanelDisplay, LedsFollowOutputAndOverloadAndPhaseAdvances)
{
    auto readout = std::make_unique<Readout>();
    PanelDisplay d;

    // A peak of exactly 0.01 leaves the signal LED off, and the next float above it turns the LED
    // on, so the threshold test is strictly greater-than.
    readout->outPeak = 0.01f;
    d.update (*readout, {});
    EXPECT_FALSE (d.signalLed);
    EXPECT_FALSE (d.hotLed);

    readout->outPeak = std::nextafter (0.01f, 1.0f);
    readout->hot = true;
    d.update (*readout, {});
    EXPECT_TRUE (d.signalLed);
    EXPECT_TRUE (d.hotLed);
    // After two ticks the phase is 0.12, that is 0.06 per tick.
    EXPECT_FLOAT_EQ (d.animPhase, 0.12f);
}

TEST (PanelDisplay, ScopeTriggersOnRisingZeroCrossingOfASine)
{
    auto readout = std::make_unique<Readout>();
    // A non-integer period makes the crossings fall at a different point between samples in each
    // cycle.
    const float period = 97.3f;
    const auto sine = [&] (int i) { return std::sin (2.0f * juce::MathConstants<float>::pi * (float)i / period); };

    // Successive captures of a steady tone start at the same phase, wherever
    // the engine's write position is.
    for (int pos : { 0, 5, 1000, 2223, 2224, 4095 })
    {
        // The positions cover the ring start, both sides of the 2224 window offset, and 4095.
        SCOPED_TRACE (pos);
        fillScope (*readout, pos, sine);
        std::vector<float> snap;
        PanelDisplay::captureScope (*readout, snap);
        // A capture is always 1024 samples long.
        ASSERT_EQ (snap.size(), 1024u);

        // Find where the capture sits in the ring, then check the crossing.
        const int start = pos - 2224;
        int trigger = -1;
        // The capture is located in the ring by matching its first two samples inside the
        // 1200-sample search range.
        for (int i = 0; i <= 1200 && trigger < 0; ++i)
            if (ringAt (*readout, start + i) == snap[0] && ringAt (*readout, start + i + 1) == snap[1])
                trigger = start + i;
        // trigger >= start + 1 keeps the sample before the trigger inside the window.
        ASSERT_GE (trigger, start + 1);
        // The sample before the trigger is <= 0 and the first captured one is > 0, which makes it
        // a rising crossing.
        EXPECT_LE (ringAt (*readout, trigger - 1), 0.0f);
        EXPECT_GT (snap[0], 0.0f);
        // No rising crossing occurs earlier in the window, so the capture takes the first one.
        for (int i = start; i < trigger - 1; ++i)
            EXPECT_FALSE (ringAt (*readout, i) <= 0.0f && ringAt (*readout, i + 1) > 0.0f) << i;
        // The captured samples run on unbroken from the trigger.
        for (int k = 0; k < 1024; ++k)
            ASSERT_EQ (snap[(size_t)k], ringAt (*readout, trigger + k)) << k;
    }
}

TEST (PanelDisplay, ScopeRunsFreeWithoutACrossing)
{
    auto readout = std::make_unique<Readout>();
    struct Case
    {
        const char* name;
        float (*signal) (int);
    };
    // None of the three signals has a rising crossing: flat zero, always positive, and always
    // negative.
    const Case cases[] {
        { "silence", [] (int) { return 0.0f; } },
        { "one-sided", [] (int i) { return 1.0f + (float)i; } },
        { "falling only", [] (int i) { return -1.0f - (float)i; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fillScope (*readout, 3000, c.signal);
        std::vector<float> snap;
        PanelDisplay::captureScope (*readout, snap);
        ASSERT_EQ (snap.size(), 1024u);
        // With no trigger the capture starts at the window start, write position - 2224.
        for (int k = 0; k < 1024; ++k)
            ASSERT_EQ (snap[(size_t)k], ringAt (*readout, 3000 - 2224 + k));
    }
}

TEST (PanelDisplay, LatestTriggerStillEndsBeforeTheWriteSlot)
{
    auto readout = std::make_unique<Readout>();
    const int pos = 100;
    const int start = pos - 2224;
    fillScope (*readout, pos, [] (int) { return -1.0f; });
    // The only rising crossing sits at start + 1200, the last point the search reaches. 1200 +
    // 1024 = 2224, so the capture ends exactly at pos - 1.
    readout->scope[(start + 1200 + ringSize) % ringSize] = 0.5f;
    // This marker must never reach the capture.
    readout->scope[pos] = 99.0f; // the slot the engine writes next

    std::vector<float> snap;
    PanelDisplay::captureScope (*readout, snap);
    EXPECT_EQ (snap.front(), 0.5f);
    EXPECT_EQ (snap.back(), ringAt (*readout, pos - 1));
    for (float v : snap)
        EXPECT_NE (v, 99.0f);

    // One sample later in the window is out of reach: the capture runs free.
    fillScope (*readout, pos, [] (int) { return -1.0f; });
    // A crossing at start + 1201 is beyond the search, so the capture starts at the window start
    // and reads -1.
    readout->scope[(start + 1201 + ringSize) % ringSize] = 0.5f;
    PanelDisplay::captureScope (*readout, snap);
    EXPECT_EQ (snap.front(), -1.0f);
}

TEST (PanelMeters, VuAngleFollowsLevelInDecibels)
{
    struct Case
    {
        float level, degrees;
    };
    // Levels from -20 dB (0.1) to +3 dB map linearly onto -50 to 48 degrees, i.e. (dB + 20) * 98 /
    // 23 - 50. Zero, negative and NaN levels rest at -50, and anything above +3 dB, including
    // infinity, clamps at 48.
    const Case cases[] {
        { 0.0f, -50.0f },
        { -1.0f, -50.0f },
        { std::nanf (""), -50.0f },
        { 0.01f, -50.0f }, // -40 dB
        { 0.1f, -50.0f },  // -20 dB
        { 0.5f, (20.0f * std::log10 (0.5f) + 20.0f) * 98.0f / 23.0f - 50.0f },
        { 1.0f, 20.0f * 98.0f / 23.0f - 50.0f },   // 0 dB, about 35.2
        { std::pow (10.0f, 3.0f / 20.0f), 48.0f }, // +3 dB
        { 10.0f, 48.0f },
        { std::numeric_limits<float>::infinity(), 48.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        EXPECT_NEAR (PanelMeters::vuAngleDegrees (c.level), c.degrees, 1e-3f);
    }
    // Pins the 0 dB angle numerically as well as by formula.
    EXPECT_NEAR (PanelMeters::vuAngleDegrees (1.0f), 35.217f, 1e-3f);
}

TEST (PanelMeters, LitSegments)
{
    struct Case
    {
        float level;
        int lit;
    };
    // Besides half and full scale and the clamps, 0.07 lighting 2 and 1/44 lighting none pin where
    // segment thresholds fall.
    const Case cases[] { { 0.0f, 0 },  { -0.5f, 0 }, { std::nanf (""), 0 }, { 0.5f, 11 },
                         { 1.0f, 22 }, { 1.7f, 22 }, { 1.0f / 44.0f, 0 },   { 0.07f, 2 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        EXPECT_EQ (PanelMeters::litSegments (c.level), c.lit);
    }
}

TEST (PanelMeters, LiveRegionsCoverScreensLedsAndEveryNeedleAngle)
{
    struct Case
    {
        const Gen::ProductLayout& layout;
        int regions;
    };
    const Case cases[] { { Gen::tamselLayout, 7 }, { Gen::vorskLayout, 7 }, { Gen::gurrowLayout, 7 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.layout.id);
        std::vector<juce::Rectangle<int>> regions;
        // 1344 x 707 is the half-size panel. From the trace screen's design numbers, 490.5 rounds
        // to 490 and 233.5 to 234, and padding by 10 gives (480, 224). The sizes 369 and 93 plus
        // 20 give 389 and 113.
        PanelMeters::forEachLiveRegion (c.layout, 1344, 707, [&] (juce::Rectangle<int> r) { regions.push_back (r); });
        ASSERT_EQ ((int)regions.size(), c.regions);

        // Trace screen (981, 467, 738, 186) at half size, halves to even, padded by 10.
        EXPECT_EQ (regions[0], juce::Rectangle<int> (480, 224, 389, 113));
        for (const auto& r : regions)
            EXPECT_TRUE (juce::Rectangle<int> (0, 0, 1344, 707).contains (r));

        // Each needle box holds the needle and its shadow at every angle it can take.
        const float s = 0.5f;
        for (int i = 0; i < c.layout.numVus; ++i)
        {
            const auto& vu = c.layout.vus[i];
            // The needle boxes are the last numVus regions, in the same order as the VUs.
            const auto& box = regions[regions.size() - (size_t)c.layout.numVus + (size_t)i];
            const float len = std::hypot (vu.pivotX - vu.tipX, vu.pivotY - vu.tipY) * s;
            for (float deg = -50.0f; deg <= 48.0f; deg += 1.0f)
            {
                const float a = deg * juce::MathConstants<float>::pi / 180.0f;
                // Checks a point 42 % along the needle and its tip, at every whole degree of the
                // needle's -50 to 48 range.
                for (float d : { 0.42f * len, len })
                {
                    const juce::Point<float> p (vu.pivotX * s + d * std::sin (a), vu.pivotY * s - d * std::cos (a));
                    EXPECT_TRUE (box.toFloat().contains (p)) << deg;
                    // The shadow offset of (2, 3) design pixels is halved at this scale.
                    EXPECT_TRUE (box.toFloat().contains (p + juce::Point<float> (2.0f * s, 3.0f * s))) << deg;
                }
            }
        }
    }

    // Regions are clipped to the panel: a panel cut short at the top keeps only what lies in it.
    std::vector<juce::Rectangle<int>> clipped;
    // At height 200 regions lower on the panel are clipped or dropped, so fewer than 7 remain.
    PanelMeters::forEachLiveRegion (
        Gen::tamselLayout, 1344, 200, [&] (juce::Rectangle<int> r) { clipped.push_back (r); });
    for (const auto& r : clipped)
        EXPECT_LE (r.getBottom(), 200);
    EXPECT_LT (clipped.size(), 7u);
}
