#include "panel/LivingKnob.h"
#include "tests/panel/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace widgettest;

namespace
{
// Design pixels. At scale 1 the knob is a 240 px square centred on (120, 120);
// big enough that a hundredth of the radius is almost a whole pixel.
constexpr float R = 80.0f;
constexpr float C = 1.5f * R;
const juce::Colour faceColour (0xff2040e0u);
const juce::Colour markColour (0xffff0000u);
const juce::Colour accent (0xfff77f23u);
const juce::Colour dotColour (0xff2d2522u);

/** A blue disc of the knob's radius with a red mark halfway up towards twelve
    o'clock, so the turn is visible. */
juce::Image face()
{
    return render (240,
                   240,
                   [] (juce::Graphics& g)
                   {
                       g.setColour (faceColour);
                       g.fillEllipse (C - R, C - R, 2 * R, 2 * R);
                       g.setColour (markColour);
                       g.fillRect (C - 5, C - R / 2 - 5, 10.0f, 10.0f);
                   });
}

bool isFace (juce::Colour c) { return c.getAlpha() > 128 && c.getBlue() > 100 && c.getBlue() > 2 * c.getRed(); }

bool isMark (juce::Colour c) { return c.getAlpha() > 200 && c.getRed() > 180 && c.getGreen() < 60 && c.getBlue() < 60; }

bool isAccent (juce::Colour c) { return c.getAlpha() > 100 && near (c.withAlpha ((juce::uint8)0xff), accent, 30); }

struct Knob
{
    explicit Knob (int motion, float scale = 1.0f)
        : knob (face(), R, motion, accent)
    {
        const auto side = juce::roundToInt (3.0f * R * scale);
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

/** The face's outline for stretch factors (sx, sy) and downward shift dy (in
    radii) at scale 1. */
juce::Rectangle<float> outline (float sx, float sy, float dy = 0.0f)
{
    return { C - R * sx, C + dy * R - R * sy, 2 * R * sx, 2 * R * sy };
}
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
        EXPECT_NEAR (mark.x, C + 0.5f * R * std::sin (a), 1.0f);
        EXPECT_NEAR (mark.y, C - 0.5f * R * std::cos (a), 1.0f);

        // The dark dot at 0.78 R; its highlight sits up and to the left in it.
        const auto dot = centroid (image, [] (juce::Colour px) { return near (px, dotColour, 12); });
        EXPECT_NEAR (dot.x, C + 0.78f * R * std::sin (a), 1.5f);
        EXPECT_NEAR (dot.y, C - 0.78f * R * std::cos (a), 1.5f);
        const auto highlight = accent.brighter (0.4f);
        const auto lit = centroid (image, [highlight] (juce::Colour px) { return near (px, highlight, 12); });
        EXPECT_LT (lit.x, dot.x);
        EXPECT_LT (lit.y, dot.y);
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
        juce::Rectangle<float> face; // expected outline in component pixels
    };
    const Case cases[] {
        { "plain, max, pressed", LivingKnob::plain, 1.0, true, 1.0f, outline (1.0f, 1.0f) },
        { "grow, min", LivingKnob::grow, 0.0, false, 1.0f, outline (1.0f, 1.0f) },
        { "grow, max", LivingKnob::grow, 1.0, false, 1.0f, outline (1.07f, 1.07f) },
        { "grow, max, pressed", LivingKnob::grow, 1.0, true, 1.0f, outline (1.09f, 1.09f) },
        { "squash, min", LivingKnob::squash, 0.0, false, 1.0f, outline (1.0f, 1.0f) },
        // wider and flatter, the bottom edge kept at cy + R
        { "squash, max", LivingKnob::squash, 1.0, false, 1.0f, outline (1.12f, 0.8f, 0.2f) },
        { "squash, max, pressed", LivingKnob::squash, 1.0, true, 1.0f, outline (1.16f, 0.74f, 0.26f) },
        { "any motion code but 1 or 2 is plain", 7, 1.0, true, 1.0f, outline (1.0f, 1.0f) },
        // Before the first layout pass the knob draws at half the design size.
        { "plain, unscaled", LivingKnob::plain, 0.3, false, 0.5f, { R / 4, R / 4, R, R } },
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
    EXPECT_GT (count (hovered, isAccent), 600);
    EXPECT_TRUE (isAccent (hovered.getPixelAt ((int)C, (int)(C - 1.14f * R))));
    EXPECT_FALSE (isAccent (hovered.getPixelAt ((int)C, (int)(C + 1.14f * R))));

    k.knob.setValue (0.0, juce::dontSendNotification);
    EXPECT_LT (count (k.draw(), isAccent), 40); // zero length at the minimum

    k.knob.setValue (1.0, juce::dontSendNotification);
    k.knob.mouseExit (mouseEventOn (k.knob));
    EXPECT_EQ (count (k.draw(), isAccent), 0);
    EXPECT_GT (count (k.draw (true), isAccent), 600); // dragging away from the knob keeps it
}

TEST (LivingKnob, TakesClicksOnlyWithinTheCircleAroundItsCentre)
{
    struct Case
    {
        float scale;
        int x, y;
        bool hit;
    };
    // Reach 1.1 R: 88 px at scale 1 (centre 120, 120), 44 px at scale 0.5 (centre 60, 60).
    const Case cases[] {
        { 1.0f, 208, 120, true }, { 1.0f, 209, 120, false }, { 1.0f, 120, 32, true }, { 1.0f, 120, 31, false },
        { 1.0f, 182, 182, true }, { 1.0f, 183, 183, false }, { 1.0f, 0, 0, false },   { 1.0f, 239, 239, false },
        { 0.5f, 104, 60, true },  { 0.5f, 105, 60, false },  { 0.5f, 60, 60, true },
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
    LivingKnob knob (juce::Image (juce::Image::ARGB, 4, 4, true), R, LivingKnob::squash, accent);
    knob.setBounds (0, 0, 240, 240);
    knob.setScale (1.0f);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.5, juce::dontSendNotification);

    const auto image = render (240, 240, [&] (juce::Graphics& g) { knob.paintKnob (g, false); });
    EXPECT_GT (count (image, [] (juce::Colour c) { return near (c, dotColour, 12); }), 40);
    // The shadow: black at alpha 0x21, moved down and right of the face.
    EXPECT_TRUE (near (image.getPixelAt (128, 180), juce::Colours::black.withAlpha ((juce::uint8)0x21), 2));
}
