#include "panel/LivingKnob.h"
#include "tests/panel/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace widgettest;

namespace
{
constexpr float radius = 40.0f; // design pixels; the face image is 3 x radius square
const juce::Colour faceColour (0xff2040e0u);
const juce::Colour markColour (0xffff0000u);
const juce::Colour accent (0xfff77f23u);
const juce::Colour dotColour (0xff2d2522u);

/** A blue disc of the knob's radius with a red mark halfway up towards twelve
    o'clock, so the turn is visible. */
juce::Image face()
{
    return render (120,
                   120,
                   [] (juce::Graphics& g)
                   {
                       g.setColour (faceColour);
                       g.fillEllipse (20.0f, 20.0f, 80.0f, 80.0f);
                       g.setColour (markColour);
                       g.fillRect (55, 35, 10, 10);
                   });
}

bool isFace (juce::Colour c) { return c.getAlpha() > 128 && c.getBlue() > 100 && c.getBlue() > 2 * c.getRed(); }

bool isMark (juce::Colour c) { return c.getAlpha() > 200 && c.getRed() > 180 && c.getGreen() < 60 && c.getBlue() < 60; }

bool isAccent (juce::Colour c) { return c.getAlpha() > 100 && near (c.withAlpha ((juce::uint8)0xff), accent, 30); }

struct Knob
{
    explicit Knob (int motion, float scale = 1.0f)
        : knob (face(), radius, motion, accent)
    {
        const auto side = juce::roundToInt (3.0f * radius * scale);
        knob.setBounds (0, 0, side, side);
        knob.setRange (0.0, 1.0);
        if (scale != 0.5f)
            knob.setScale (scale);
    }

    juce::Image draw (bool down = false)
    {
        return render (knob.getWidth(), knob.getHeight(), [&] (juce::Graphics& g) { knob.paintKnob (g, down); });
    }

    LivingKnob knob;
};
} // namespace

TEST (LivingKnob, TurnsFaceAndDotWithTheValueThroughTwelveOClock)
{
    struct Case
    {
        double min, max, mid, value;
        float degrees;
    };
    const Case cases[] {
        { 0.0, 1.0, 0.5, 0.0, -135.0f },         // minimum
        { 0.0, 1.0, 0.5, 1.0, 135.0f },          // maximum
        { 0.0, 1.0, 0.5, 0.5, 0.0f },            // centre: unturned
        { 20.0, 20000.0, 1000.0, 1000.0, 0.0f }, // a skewed default sits where its proportion says
        { 20.0, 20000.0, 1000.0, 20.0, -135.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        Knob k (LivingKnob::plain);
        k.knob.setRange (c.min, c.max);
        k.knob.setSkewFactorFromMidPoint (c.mid);
        k.knob.setValue (c.value, juce::dontSendNotification);
        const auto image = k.draw();

        const auto a = juce::degreesToRadians (c.degrees);
        const auto mark = centroid (image, isMark);
        EXPECT_NEAR (mark.x, 60.0f + 20.0f * std::sin (a), 1.0f);
        EXPECT_NEAR (mark.y, 60.0f - 20.0f * std::cos (a), 1.0f);

        // The dark dot at 0.78 R; its highlight sits up and to the left in it.
        const auto dot = centroid (image, [] (juce::Colour px) { return near (px, dotColour, 12); });
        EXPECT_NEAR (dot.x, 60.0f + 31.2f * std::sin (a), 1.5f);
        EXPECT_NEAR (dot.y, 60.0f - 31.2f * std::cos (a), 1.5f);
        const auto highlight = accent.brighter (0.4f);
        const auto lit = centroid (image, [highlight] (juce::Colour px) { return near (px, highlight, 12); });
        EXPECT_LT (lit.x, dot.x + 0.5f);
        EXPECT_LT (lit.y, dot.y + 0.5f);
    }
}

TEST (LivingKnob, GrowsOrSquashesWithTheValueAndMoreWhilePressed)
{
    struct Case
    {
        const char* name;
        int motion;
        double value;
        bool down;
        float scale;
        juce::Rectangle<float> face; // expected face outline in component pixels
    };
    const Case cases[] {
        { "plain, max, pressed", LivingKnob::plain, 1.0, true, 1.0f, { 20.0f, 20.0f, 80.0f, 80.0f } },
        { "grow, min", LivingKnob::grow, 0.0, false, 1.0f, { 20.0f, 20.0f, 80.0f, 80.0f } },
        { "grow, max", LivingKnob::grow, 1.0, false, 1.0f, { 17.2f, 17.2f, 85.6f, 85.6f } },
        { "grow, max, pressed", LivingKnob::grow, 1.0, true, 1.0f, { 16.4f, 16.4f, 87.2f, 87.2f } },
        { "squash, min", LivingKnob::squash, 0.0, false, 1.0f, { 20.0f, 20.0f, 80.0f, 80.0f } },
        // 1.12 wide, 0.8 high, bottom edge kept at cy + R = 100
        { "squash, max", LivingKnob::squash, 1.0, false, 1.0f, { 15.2f, 36.0f, 89.6f, 64.0f } },
        // 1.16 wide, 0.74 high, bottom edge still at 100
        { "squash, max, pressed", LivingKnob::squash, 1.0, true, 1.0f, { 13.6f, 40.8f, 92.8f, 59.2f } },
        { "any motion code but 1 or 2 is plain", 7, 1.0, true, 1.0f, { 20.0f, 20.0f, 80.0f, 80.0f } },
        // Before the first layout pass the knob draws at half the design size.
        { "plain, unscaled", LivingKnob::plain, 0.3, false, 0.5f, { 10.0f, 10.0f, 40.0f, 40.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Knob k (c.motion, c.scale);
        k.knob.setValue (c.value, juce::dontSendNotification);
        const auto found = bounds (k.draw (c.down), isFace).toFloat();
        EXPECT_NEAR (found.getX(), c.face.getX(), 1.0f);
        EXPECT_NEAR (found.getY(), c.face.getY(), 1.0f);
        EXPECT_NEAR (found.getRight(), c.face.getRight(), 1.0f);
        EXPECT_NEAR (found.getBottom(), c.face.getBottom(), 1.0f);
    }
}

TEST (LivingKnob, ShowsTheAccentArcOnlyWhileHoveredOrPressed)
{
    Knob k (LivingKnob::plain);
    k.knob.setValue (1.0, juce::dontSendNotification);
    EXPECT_EQ (count (k.draw(), isAccent), 0);

    k.knob.mouseEnter (mouseEventOn (k.knob));
    const auto hovered = k.draw();
    // A 270 degree arc at 1.14 R: through twelve o'clock, not through six.
    EXPECT_GT (count (hovered, isAccent), 300);
    EXPECT_TRUE (isAccent (hovered.getPixelAt (60, 14)));
    EXPECT_FALSE (isAccent (hovered.getPixelAt (60, 105)));

    k.knob.setValue (0.0, juce::dontSendNotification);
    EXPECT_LT (count (k.draw(), isAccent), 20); // zero length at the minimum

    k.knob.setValue (1.0, juce::dontSendNotification);
    k.knob.mouseExit (mouseEventOn (k.knob));
    EXPECT_EQ (count (k.draw(), isAccent), 0);
    EXPECT_GT (count (k.draw (true), isAccent), 300); // dragging away from the knob keeps it
}

TEST (LivingKnob, TakesClicksOnlyWithinTheCircleAroundItsCentre)
{
    struct Case
    {
        float scale;
        int x, y;
        bool hit;
    };
    // Reach 1.1 R: 44 px at scale 1 (centre 60, 60), 22 px at scale 0.5 (centre 30, 30).
    const Case cases[] {
        { 1.0f, 104, 60, true }, { 1.0f, 105, 60, false }, { 1.0f, 60, 16, true }, { 1.0f, 60, 15, false },
        { 1.0f, 91, 91, true },  { 1.0f, 92, 92, false },  { 1.0f, 0, 0, false },  { 1.0f, 119, 119, false },
        { 0.5f, 52, 30, true },  { 0.5f, 53, 30, false },  { 0.5f, 30, 30, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y) + " at " + juce::String (c.scale));
        Knob k (LivingKnob::plain, c.scale);
        EXPECT_EQ (k.knob.hitTest (c.x, c.y), c.hit);
    }
}

TEST (LivingKnob, MissingFaceStillShowsShadowAndDot)
{
    LivingKnob knob (juce::Image (juce::Image::ARGB, 4, 4, true), radius, LivingKnob::squash, accent);
    knob.setBounds (0, 0, 120, 120);
    knob.setScale (1.0f);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.5, juce::dontSendNotification);

    const auto image = render (120, 120, [&] (juce::Graphics& g) { knob.paintKnob (g, false); });
    EXPECT_GT (count (image, [] (juce::Colour c) { return near (c, dotColour, 12); }), 10);
    // The shadow: black at alpha 0x21, moved down and right of the face.
    EXPECT_TRUE (near (image.getPixelAt (64, 90), juce::Colours::black.withAlpha ((juce::uint8)0x21), 2));
}
