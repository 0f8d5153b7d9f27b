#include "panel/BottleSlider.h"
#include "tests/panel/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace widgettest;

namespace
{
// A 100 x 200 design-pixel bottle whose liquid runs from y = 190 (empty) up to
// y = 20 (full). The empty picture is plain grey, the full one plain blue, so
// every pixel tells which of the two shows.
constexpr float liquidTop = 20.0f;
constexpr float liquidBottom = 190.0f;
const juce::Colour glass (0xff808080u);
const juce::Colour liquid (0xff2060ffu);
const juce::Colour liquidColour (0xffd78649u);

bool isLiquid (juce::Colour c) { return !near (c, glass, 2); }

struct Bottle
{
    explicit Bottle (float scale = 1.0f)
        : bottle (solid (100, 200, liquid), solid (100, 200, glass), liquidTop, liquidBottom, liquidColour)
    {
        bottle.setRange (0.0, 1.0);
        bottle.setBounds (0, 0, juce::roundToInt (100 * scale), juce::roundToInt (200 * scale));
        bottle.setScale (scale);
    }

    void set (double value) { bottle.setValue (value, juce::sendNotificationSync); }

    juce::Image draw (bool hover = false)
    {
        return render (
            bottle.getWidth(), bottle.getHeight(), [&] (juce::Graphics& g) { bottle.paintBottle (g, hover); });
    }

    /** Ticks until the timer stops itself (at most `limit` ticks); returns the
        number of ticks. */
    int settle (int limit = 2000)
    {
        int ticks = 0;
        while (bottle.isTimerRunning() && ticks < limit)
        {
            bottle.timerCallback();
            ++ticks;
        }
        return ticks;
    }

    BottleSlider bottle;
};
} // namespace

TEST (BottleSlider, ShowsOnlyTheEmptyBottleAtTheMinimumEvenWithBubblesAbout)
{
    Bottle b;
    b.set (0.6); // agitates and starts bubbles
    b.set (0.0);
    ASSERT_FALSE (b.bottle.getBubbles().empty());
    ASSERT_GT (b.bottle.getAgitation(), 0.0f);

    EXPECT_EQ (count (b.draw(), isLiquid), 0);

    b.bottle.setValue (0.002, juce::dontSendNotification); // still counts as empty
    EXPECT_EQ (count (b.draw(), isLiquid), 0);
    b.bottle.setValue (0.01, juce::dontSendNotification);
    EXPECT_GT (count (b.draw(), isLiquid), 0);
}

TEST (BottleSlider, CalmSurfaceFollowsTheValueFromBottomToLiquidTop)
{
    struct Case
    {
        float scale;
        double value;
        int surfaceRow; // first liquid row in component pixels
    };
    const Case cases[] {
        { 1.0f, 1.0, 20 },  // liquidTop
        { 1.0f, 0.5, 105 }, // halfway between 190 and 20
        { 0.5f, 1.0, 10 },  // half-size component: half the pixels
        { 0.5f, 0.5, 53 },  // 52.5
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.value) + " at " + juce::String (c.scale));
        Bottle b (c.scale);
        b.bottle.setValue (c.value, juce::dontSendNotification); // no slosh
        const auto image = b.draw();
        const auto found = bounds (image, isLiquid);
        EXPECT_NEAR (found.getY(), c.surfaceRow, 1);
        EXPECT_EQ (found.getBottom(), image.getHeight());
        EXPECT_EQ (found.getWidth(), image.getWidth());
        EXPECT_TRUE (near (image.getPixelAt (image.getWidth() / 2, image.getHeight() - 2), liquid, 2));
    }
}

TEST (BottleSlider, FirstChangeRisesAndOnlyRisesAboveTheThresholdSpawnBubbles)
{
    Bottle b;
    b.set (0.3); // from the initial -1: a rise of at least 1
    EXPECT_EQ (b.bottle.getBubbles().size(), 2u);
    EXPECT_FLOAT_EQ (b.bottle.getAgitation(), 4.0f);
    EXPECT_TRUE (b.bottle.isTimerRunning());

    b.set (0.2); // a fall sloshes but spawns nothing
    EXPECT_EQ (b.bottle.getBubbles().size(), 2u);
    b.set (0.201); // a rise of 0.002 or less spawns nothing
    EXPECT_EQ (b.bottle.getBubbles().size(), 2u);
    b.set (0.25);
    EXPECT_EQ (b.bottle.getBubbles().size(), 4u);

    for (const auto& bubble : b.bottle.getBubbles())
    {
        EXPECT_GE (bubble.x, 0.35f);
        EXPECT_LE (bubble.x, 0.65f);
        EXPECT_GE (bubble.y, 170.0f);
        EXPECT_LE (bubble.y, 190.0f);
        EXPECT_GE (bubble.radius, 1.5f);
        EXPECT_LE (bubble.radius, 4.5f);
        EXPECT_GE (bubble.speed, 0.6f);
        EXPECT_LE (bubble.speed, 1.6f);
    }
}

TEST (BottleSlider, BubblesKeepTheirPixelsWhenResizedAndNewOnesUseTheNewSize)
{
    Bottle b;
    b.set (0.5);
    const auto before = b.bottle.getBubbles();
    ASSERT_EQ (before.size(), 2u);

    b.bottle.setBounds (0, 0, 50, 100);
    b.bottle.setScale (0.5f);
    b.set (0.6);
    const auto& after = b.bottle.getBubbles();
    ASSERT_EQ (after.size(), 4u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ (after[i].y, before[i].y);
        EXPECT_EQ (after[i].radius, before[i].radius);
    }
    for (size_t i = 2; i < 4; ++i)
    {
        EXPECT_GE (after[i].y, 85.0f);
        EXPECT_LE (after[i].y, 95.0f);
        EXPECT_GE (after[i].radius, 1.2f); // (1.5 .. 4.5) x 0.5, never below 1.2
        EXPECT_LE (after[i].radius, 2.25f);
    }
}

TEST (BottleSlider, ARiseWithThirteenBubblesMakesFifteenAndWithFourteenNone)
{
    Bottle b;
    for (int i = 0; i < 7; ++i)
        b.set (0.3 + 0.1 * i); // 0.3 .. 0.9, each a rise
    ASSERT_EQ (b.bottle.getBubbles().size(), 14u);
    b.set (0.95);
    EXPECT_EQ (b.bottle.getBubbles().size(), 14u);

    // Lower the surface (a fall, no bubbles) to just below the highest bubble
    // after its next rise step, so that this tick takes exactly one away.
    std::vector<float> next;
    for (const auto& bubble : b.bottle.getBubbles())
        next.push_back (bubble.y - bubble.speed * 2.4f);
    std::sort (next.begin(), next.end());
    ASSERT_LT (next[0] + 0.01f, next[1]);
    const auto surface = (next[0] + next[1]) / 2.0f;
    b.set ((liquidBottom - surface) / (liquidBottom - liquidTop));
    b.bottle.timerCallback();
    ASSERT_EQ (b.bottle.getBubbles().size(), 13u);

    b.set (b.bottle.getValue() + 0.01);
    EXPECT_EQ (b.bottle.getBubbles().size(), 15u);
}

TEST (BottleSlider, AgitationIsCappedSoTheWaveNeverExceedsEightScaledPixels)
{
    Bottle b;
    for (int i = 0; i < 20; ++i)
        b.set ((i % 2) == 0 ? 1.0 : 0.0);
    b.set (0.5);
    EXPECT_FLOAT_EQ (b.bottle.getAgitation(), 4.0f);

    // Amplitude 2 x 4 x scale = 8 px around the level at 105, so the surface
    // spans rows 97 to 113 across the bottle (the wave repeats every 70 px).
    const auto image = b.draw();
    int highest = 1000, lowest = -1;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        int y = 0;
        while (y < image.getHeight() && !isLiquid (image.getPixelAt (x, y)))
            ++y;
        highest = std::min (highest, y);
        lowest = std::max (lowest, y);
    }
    EXPECT_NEAR (highest, 97, 1);
    EXPECT_NEAR (lowest, 113, 1);
}

TEST (BottleSlider, TimerStopsItselfOnThe68thTickAfterAFullSlosh)
{
    Bottle b;
    b.set (1.0);
    b.settle(); // let the first bubbles leave
    ASSERT_FALSE (b.bottle.isTimerRunning());
    ASSERT_TRUE (b.bottle.getBubbles().empty());

    b.set (0.0); // a fall of 1: agitation 4, no bubbles
    ASSERT_FLOAT_EQ (b.bottle.getAgitation(), 4.0f);
    ASSERT_TRUE (b.bottle.isTimerRunning());

    EXPECT_EQ (b.settle(), 68); // 4 x 0.93^68 is the first value below 0.03
    EXPECT_EQ (b.bottle.getAgitation(), 0.0f);
}

TEST (BottleSlider, TimerRunsOnWhileABubbleIsStillBelowTheSurface)
{
    // A tall bottle: bubbles need well over 68 ticks to climb from ~540 to 20.
    BottleSlider bottle (solid (100, 600, liquid), solid (100, 600, glass), 20.0f, 590.0f, liquidColour);
    bottle.setRange (0.0, 1.0);
    bottle.setBounds (0, 0, 100, 600);
    bottle.setScale (1.0f);
    bottle.setValue (1.0, juce::sendNotificationSync);

    int ticks = 0;
    while (!bottle.getBubbles().empty() && ticks < 1000)
    {
        ASSERT_TRUE (bottle.isTimerRunning());
        bottle.timerCallback();
        ++ticks;
    }
    EXPECT_GT (ticks, 68);                  // longer than the surface takes to settle
    EXPECT_FALSE (bottle.isTimerRunning()); // stops with the last bubble
    EXPECT_EQ (bottle.getAgitation(), 0.0f);
}

TEST (BottleSlider, BubblesAboveAFallingSurfaceGoOnTheNextTick)
{
    Bottle b;
    b.set (0.5);
    ASSERT_EQ (b.bottle.getBubbles().size(), 2u);
    b.set (0.001); // surface at ~190, below where bubbles start
    b.bottle.timerCallback();
    EXPECT_TRUE (b.bottle.getBubbles().empty());
}

TEST (BottleSlider, DrawsBubblesInsideTheLiquidAndTheHoverOutline)
{
    Bottle b;
    b.set (1.0);
    for (int i = 0; i < 5; ++i)
        b.bottle.timerCallback();
    ASSERT_FALSE (b.bottle.getBubbles().empty());

    const auto whitish = [] (juce::Colour c) { return c.getRed() > 120 && c.getGreen() > 150; };
    const auto image = b.draw();
    EXPECT_GT (count (image, whitish), 5);
    EXPECT_EQ (count (image, juce::Rectangle<int> (0, 0, 100, 2), isLiquid), 0); // no outline at rest

    // The outline: liquid colour brightened by 0.6 at alpha 0x40, around the edge.
    const auto hovered = b.draw (true);
    const auto expected = glass.overlaidWith (liquidColour.brighter (0.6f).withAlpha ((juce::uint8)0x40));
    EXPECT_TRUE (near (hovered.getPixelAt (50, 1), expected, 6)) << hovered.getPixelAt (50, 1).toString();
    EXPECT_TRUE (near (hovered.getPixelAt (50, 10), glass, 2));
}
