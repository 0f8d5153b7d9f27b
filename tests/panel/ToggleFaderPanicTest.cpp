/*
 * Tests how OverlayToggle, ImageFader and PanicButton draw and what slider settings the fader
 * uses. Each widget is painted into a test image with the render helper. Pixels are then checked
 * by colour with near, isTransparent, count and bounds. OverlayToggle is checked in its three
 * styles, both off (only hover and press overlays) and on. ImageFader checks where the thumb lands
 * across its travel. PanicButton checks the hover disc, the held glow and the glow kept alive by
 * flashTicks.
 */
#include "panel/ImageFader.h"
#include "panel/OverlayToggle.h"
#include "panel/PanicButton.h"
#include "tests/panel/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
// Accent colour passed to every toggle; the on-state checks derive their expected colours from it.
const juce::Colour accent (0xff30a0e0u);
const juce::Colour white (0xffffffffu);

// Paints the toggle alone at its own size with the given hover and press states, without a parent
// or window.
juce::Image drawToggle (OverlayToggle& toggle, bool highlighted, bool down)
{
    return render (
        toggle.getWidth(), toggle.getHeight(), [&] (juce::Graphics& g) { toggle.paintButton (g, highlighted, down); });
}

// Counts a pixel as lettering only if it is near-opaque and near-white, so the accent fill of the
// bypass pill is excluded.
bool isWhiteText (juce::Colour c)
{
    return c.getAlpha() > 200 && c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200;
}
} // namespace

// Checks that an off toggle draws nothing of its own and that hover and press each add a
// translucent white overlay, one of two fixed strengths.
TEST (OverlayToggle, OffDrawsNothingButTheHoverAndPressOverlays)
{
    struct Case
    {
        OverlayToggle::Style style;
        juce::Point<int> probe; // inside the overlay shape
    };
    const Case cases[] {
        { OverlayToggle::Style::Bypass, { 5, 5 } },
        { OverlayToggle::Style::ImageGlow, { 5, 5 } },
        { OverlayToggle::Style::Glow, { 30, 30 } }, // an ellipse: the corners stay clear
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int)c.style);
        OverlayToggle toggle (c.style, accent, solid (10, 10, juce::Colours::red));
        toggle.setBounds (0, 0, 60, 60);

        // An off toggle that is neither hovered nor pressed must leave every pixel transparent,
        // even with an image given.
        EXPECT_EQ (count (drawToggle (toggle, false, false), [] (juce::Colour px) { return !isTransparent (px); }), 0);

        const auto hover = drawToggle (toggle, true, false);
        // The hover overlay is white at alpha 0x1a and the press overlay at 0x2e, each within 2
        // per channel.
        EXPECT_TRUE (near (hover.getPixelAt (c.probe.x, c.probe.y), white.withAlpha ((juce::uint8)0x1a), 2));
        const auto press = drawToggle (toggle, true, true);
        EXPECT_TRUE (near (press.getPixelAt (c.probe.x, c.probe.y), white.withAlpha ((juce::uint8)0x2e), 2));

        // Only the glow overlay is elliptical, so only there must a corner pixel stay clear while
        // hovered.
        if (c.style == OverlayToggle::Style::Glow)
        {
            EXPECT_TRUE (isTransparent (hover.getPixelAt (2, 2)));
        }
    }
}

// Checks how each style draws when on: glow alone, image with glow, and the bypass pill with
// lettering.
TEST (OverlayToggle, OnLightsUpInItsStyle)
{
    // Expected colour at the centre of a glow: the brightened accent at alpha 0xf2.
    const auto glowCentre = [] (juce::Colour c) { return c.withAlpha ((juce::uint8)0xf2); };

    {
        SCOPED_TRACE ("glow alone, accent brightened by 0.4");
        OverlayToggle toggle (OverlayToggle::Style::Glow, accent, {});
        toggle.setBounds (0, 0, 60, 60);
        toggle.setToggleState (true, juce::dontSendNotification);
        const auto image = drawToggle (toggle, false, false);
        EXPECT_TRUE (near (image.getPixelAt (30, 30), glowCentre (accent.brighter (0.4f)), 6));
        // A pixel near the edge must be fainter than one nearer the centre, so the glow fades
        // outwards.
        EXPECT_LT (image.getPixelAt (30, 5).getAlpha(), image.getPixelAt (30, 20).getAlpha()); // fades outwards
    }
    {
        SCOPED_TRACE ("image and glow, accent brightened by 0.3; also without an image");
        // Runs once with an image and once with none; with an image the glow is expected over red,
        // without one it stands alone.
        for (auto image : { solid (10, 10, juce::Colours::red), juce::Image() })
        {
            OverlayToggle toggle (OverlayToggle::Style::ImageGlow, accent, image);
            toggle.setBounds (0, 0, 60, 60);
            toggle.setToggleState (true, juce::dontSendNotification);
            const auto drawn = drawToggle (toggle, false, false);
            const auto glow = glowCentre (accent.brighter (0.3f));
            const auto expected = image.isValid() ? juce::Colours::red.overlaidWith (glow) : glow;
            EXPECT_TRUE (near (drawn.getPixelAt (30, 30), expected, 6)) << drawn.getPixelAt (30, 30).toString();
            // With an image the corner must be fully opaque.
            EXPECT_EQ (drawn.getPixelAt (1, 1).getAlpha(), image.isValid() ? 255 : drawn.getPixelAt (1, 1).getAlpha());
        }
    }
    {
        SCOPED_TRACE ("bypass pill with white bold lettering");
        OverlayToggle toggle (OverlayToggle::Style::Bypass, accent, {});
        // The text centre is expected at (73, 26), the middle of this 146 x 53 box.
        toggle.setBounds (0, 0, 146, 53);
        toggle.setToggleState (true, juce::dontSendNotification);
        const auto image = drawToggle (toggle, false, false);
        // The pill is filled with the accent at alpha 0xeb, while its corner (0, 0) stays clear.
        EXPECT_TRUE (near (image.getPixelAt (8, 26), accent.withAlpha ((juce::uint8)0xeb), 2));
        EXPECT_TRUE (isTransparent (image.getPixelAt (0, 0)));
        const auto text = bounds (image, isWhiteText);
        ASSERT_FALSE (text.isEmpty());
        EXPECT_NEAR (text.getCentreX(), 73, 3);
        EXPECT_NEAR (text.getCentreY(), 26, 3);
        EXPECT_GE (text.getHeight(), 18); // capitals of a 29 px font
    }
}

// At 60 px wide the lettering must be narrower than at 200 px and stay inside the box, but keep
// its height within 1 px.
TEST (OverlayToggle, NarrowBypassPillShortensTheWordButKeepsItsSize)
{
    const auto lettering = [] (int width)
    {
        OverlayToggle toggle (OverlayToggle::Style::Bypass, accent, {});
        toggle.setBounds (0, 0, width, 40);
        toggle.setToggleState (true, juce::dontSendNotification);
        return bounds (drawToggle (toggle, false, false), isWhiteText);
    };
    const auto wide = lettering (200);
    const auto narrow = lettering (60);
    ASSERT_FALSE (narrow.isEmpty());
    EXPECT_LT (narrow.getWidth(), wide.getWidth());
    EXPECT_LE (narrow.getRight(), 60);
    EXPECT_NEAR (narrow.getHeight(), wide.getHeight(), 1);
}

// The 40 x 80 thumb image is drawn at scale 0.5 as 20 x 40. It travels the fader length minus its
// own length. Vertical 40 x 200 at 0.5: travel 200 - 40 = 160, top at 160 * (1 - 0.5) = 80,
// centred at x = (40 - 20) / 2 = 10. Horizontal 200 x 60 at 0.25: travel 200 - 20 = 180, left at
// 45, y = (60 - 40) / 2 = 10.
TEST (ImageFader, ThumbTravelsFromEndToEnd)
{
    struct Case
    {
        bool vertical;
        int width, height;
        double value;
        juce::Rectangle<int> thumb; // where the 40 x 80 design thumb lands at scale 0.5
    };
    const Case cases[] {
        { true, 40, 200, 0.0, { 10, 160, 20, 40 } }, // touching the bottom
        { true, 40, 200, 1.0, { 10, 0, 20, 40 } },   // touching the top
        { true, 40, 200, 0.5, { 10, 80, 20, 40 } },
        { true, 40, 40, 0.3, { 10, 0, 20, 40 } },     // as long as the fader: does not move
        { false, 200, 60, 0.0, { 0, 10, 20, 40 } },   // touching the left edge
        { false, 200, 60, 1.0, { 180, 10, 20, 40 } }, // touching the right edge
        { false, 200, 60, 0.25, { 45, 10, 20, 40 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.vertical ? "vertical " : "horizontal ") + juce::String (c.value));
        ImageFader fader (solid (40, 80, juce::Colours::red), c.vertical); // scale stays 0.5
        fader.setRange (0.0, 1.0);
        fader.setBounds (0, 0, c.width, c.height);
        fader.setValue (c.value, juce::dontSendNotification);
        const auto image =
            render (c.width, c.height, [&] (juce::Graphics& g) { fader.paintEntireComponent (g, false); });

        // The thumb is found as the bounds of the near-opaque red pixels, which must match the
        // expected rectangle exactly.
        EXPECT_EQ (bounds (image, [] (juce::Colour px) { return px.getAlpha() > 200 && px.getRed() > 200; }), c.thumb);
        // The shadow peeks out 1.5 px right and 2 px below the thumb.
        const auto shadow = image.getPixelAt (c.thumb.getRight(), c.thumb.getBottom() - 2);
        // A thumb at the right edge leaves no room to the right for the shadow, so that case is
        // skipped.
        if (c.thumb.getRight() < c.width)
        {
            EXPECT_TRUE (near (shadow, juce::Colours::black.withAlpha ((juce::uint8)0x26), 2)) << shadow.toString();
        }
    }
}

// A relative drag means a click does not jump the value to the mouse; no text box is shown in
// either orientation.
TEST (ImageFader, DragsRelativelyWithoutATextBox)
{
    ImageFader fader ({}, true);
    EXPECT_EQ (fader.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (fader.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_FALSE (fader.getSliderSnapsToMousePosition());
    EXPECT_EQ (ImageFader ({}, false).getSliderStyle(), juce::Slider::LinearHorizontal);
}

// Checks that the panic button draws nothing at rest, a white disc on hover, and a red glow while
// held or while flashTicks is above zero.
TEST (PanicButton, GlowsWhileHeldAndWhileFlashTicksRemain)
{
    PanicButton button;
    EXPECT_EQ (button.getName(), "Panic");
    button.setBounds (0, 0, 50, 50);
    const auto draw = [&] (bool highlighted, bool down)
    { return render (50, 50, [&] (juce::Graphics& g) { button.paintButton (g, highlighted, down); }); };
    const juce::Colour red (0xf2ff5050u);
    // A red glow pixel: any alpha, strong red and weak green, so faded edges still count.
    const auto isRed = [] (juce::Colour c) { return c.getAlpha() > 0 && c.getRed() > 200 && c.getGreen() < 120; };

    EXPECT_EQ (count (draw (false, false), [] (juce::Colour c) { return !isTransparent (c); }), 0);
    const auto hover = draw (true, false);
    EXPECT_TRUE (near (hover.getPixelAt (25, 25), white.withAlpha ((juce::uint8)0x1f), 2));
    // On a 50 px button the disc stays 7.5 px off each edge, so the pixel at x = 3 is clear.
    EXPECT_TRUE (isTransparent (hover.getPixelAt (3, 25))); // the disc keeps 0.15 w off the edge

    const auto held = draw (true, true);
    EXPECT_TRUE (near (held.getPixelAt (25, 25), red, 8));
    // The held glow reaches 30 px from the centre at 25, so it goes past both edges and x = 1 is
    // red.
    EXPECT_TRUE (isRed (held.getPixelAt (1, 25))); // 0.6 w reaches past the edges

    // After a click the panel sets 8 and counts down one per timer tick; the
    // glow lasts until the eighth tick, and hides the hover disc meanwhile.
    button.flashTicks = 8;
    // Counts flashTicks down from 8 to 1; each value still shows red instead of the hover disc.
    for (int tick = 1; tick <= 8; ++tick)
    {
        SCOPED_TRACE (tick);
        EXPECT_TRUE (near (draw (true, false).getPixelAt (25, 25), red, 8));
        --button.flashTicks;
    }
    // At 0 the hover disc is back, and with no hover nothing is drawn.
    EXPECT_TRUE (near (draw (true, false).getPixelAt (25, 25), white.withAlpha ((juce::uint8)0x1f), 2));
    EXPECT_EQ (count (draw (false, false), [] (juce::Colour c) { return !isTransparent (c); }), 0);
}
