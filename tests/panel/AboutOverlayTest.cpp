/*
 * Tests the about overlay and title hotspot of ProductPanel. layoutFor's rectangles are checked
 * with fixed numbers. Painted pixels are checked against that same layout: the dimmed layer, the
 * card face, its outline and corners, the logo, and three text lines found by colour through
 * render, bounds and near from WidgetTestSupport. The tests also check that any click hides the
 * overlay, and that the hotspot runs onClick only once it is set and draws nothing.
 */
#include "panel/ProductPanel.h"
#include "tests/panel/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
const juce::Colour accent (0xff30c0a0u);
// Pure green, so logo pixels cannot be mistaken for the card, the outline or the text.
const juce::Colour logoColour (0xff00ff00u);

void expectRect (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), 1.0e-3f);
    EXPECT_NEAR (actual.getY(), expected.getY(), 1.0e-3f);
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1.0e-3f);
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1.0e-3f);
}

// Half a pixel of slack lets the whole-pixel bounds of anti-aliased text sit on a fractional row
// edge.
bool within (juce::Rectangle<int> inner, juce::Rectangle<float> outer)
{
    return outer.expanded (0.5f).contains (inner.toFloat());
}
} // namespace

TEST (AboutOverlay, CardGeometryOnAThousandByFiveHundredPanel)
{
    const auto l = ProductPanel::AboutOverlay::layoutFor (1000.0f, 500.0f);
    // On 1000 x 500 the 600 x 320 card is centred: (1000 - 600) / 2 = 200 and (500 - 320) / 2 =
    // 90. The rows stack with no gaps: 234 + 52.8 = 286.8, then 286.8 + 43.12 = 329.92, then
    // 329.92 + 80.08 = 410, which is the card's bottom.
    expectRect (l.card, { 200.0f, 90.0f, 600.0f, 320.0f });
    expectRect (l.logoBox, { 308.0f, 109.2f, 384.0f, 96.0f });
    expectRect (l.titleRow, { 200.0f, 234.0f, 600.0f, 52.8f });
    expectRect (l.versionRow, { 200.0f, 286.8f, 600.0f, 43.12f });
    expectRect (l.productArea, { 200.0f, 329.92f, 600.0f, 80.08f });
    EXPECT_NEAR (l.titleFontHeight, 28.16f, 1.0e-4f);
    EXPECT_NEAR (l.lineFontHeight, 16.016f, 1.0e-4f);

    const auto tiny = ProductPanel::AboutOverlay::layoutFor (0.0f, 0.0f);
    // A zero-size panel must give an empty card rather than a negative one.
    EXPECT_TRUE (tiny.card.isEmpty());
}

TEST (AboutOverlay, PaintsTheDimmedLayerCardLogoAndThreeLines)
{
    // A 4:1 logo fills the 384 x 96 box exactly; a bigger one is shrunk to it.
    ProductPanel::AboutOverlay card ("TAMSEL FX", accent, solid (768, 192, logoColour));
    card.setBounds (0, 0, 1000, 500);
    const auto image = render (1000, 500, [&] (juce::Graphics& g) { card.paintEntireComponent (g, false); });
    const auto l = ProductPanel::AboutOverlay::layoutFor (1000.0f, 500.0f);

    EXPECT_EQ (image.getPixelAt (100, 50), juce::Colour (0xe0111113u));              // dimmed panel
    EXPECT_EQ (image.getPixelAt (250, 250), juce::Colour (0xff17171au));             // card
    // The outline straddles the card edge at x = 200. Pixels 199 to 201 are outline, 197 is still
    // the dimmed layer and 202 is already the face.
    EXPECT_TRUE (near (image.getPixelAt (200, 250), juce::Colour (0xfff77f23u), 2)); // 2 px outline on the edge
    EXPECT_TRUE (near (image.getPixelAt (199, 250), juce::Colour (0xfff77f23u), 2));
    EXPECT_EQ (image.getPixelAt (197, 250), juce::Colour (0xe0111113u));
    EXPECT_EQ (image.getPixelAt (202, 250), juce::Colour (0xff17171au));

    const auto logo = bounds (image, [] (juce::Colour c) { return near (c, logoColour, 40); });
    // The box spans rows 109.2 to 205.2. Only rows 110 to 204 are fully covered, which is 95 rows;
    // the partly covered edge rows blend and fall outside the tolerance of 40.
    EXPECT_EQ (logo, juce::Rectangle<int> (308, 110, 384, 95)); // whole rows of 109.2 .. 205.2

    const auto title =
        bounds (image, [] (juce::Colour c) { return c.getRed() > 235 && c.getGreen() > 235 && c.getBlue() > 235; });
    ASSERT_FALSE (title.isEmpty());
    EXPECT_TRUE (within (title, l.titleRow)) << title.toString();
    EXPECT_NEAR (title.getCentreX(), 500, 3);
    // 260.4 is the middle of the title row: 234 + 52.8 / 2.
    EXPECT_NEAR (title.getCentreY(), 260.4f, 3);
    EXPECT_GE (title.getHeight(), 18); // bold capitals 28 px high

    // Below the title, whose white edges blend into greys as well.
    const auto version = bounds (image.getClippedImage ({ 0, 287, 1000, 213 }),
                                 [] (juce::Colour c) { return near (c, juce::Colour (0xffbdbdbdu), 8); })
                             .translated (0, 287);
    ASSERT_FALSE (version.isEmpty());
    EXPECT_TRUE (within (version, l.versionRow)) << version.toString();
    EXPECT_NEAR (version.getCentreX(), 500, 3);

    // The product lines are drawn in the accent brightened by 0.4, which sets them apart from the
    // white title and the grey version.
    const auto productColour = accent.brighter (0.4f);
    const auto products = bounds (image, [productColour] (juce::Colour c) { return near (c, productColour, 8); });
    ASSERT_FALSE (products.isEmpty());
    EXPECT_TRUE (within (products, l.productArea)) << products.toString();
    EXPECT_NEAR (products.getCentreX(), 500, 3);
    EXPECT_LT (products.getY(), 335); // at the top of its area
}

TEST (AboutOverlay, CornersAndOutlineKeepTheirSizeOnALargerPanel)
{
    ProductPanel::AboutOverlay card ("VORSK FX", accent, {});
    // Twice the first panel, so the card doubles to 400, 180, 1200, 640. The outline and corner
    // radius must stay fixed in pixels.
    card.setBounds (0, 0, 2000, 1000);
    const auto image = render (2000, 1000, [&] (juce::Graphics& g) { card.paintEntireComponent (g, false); });

    // Card (400, 180, 1200, 640): still a 2 px outline and an 18 px corner.
    const juce::Colour dim (0xe0111113u), orange (0xfff77f23u), face (0xff17171au);
    EXPECT_EQ (image.getPixelAt (397, 500), dim);
    EXPECT_TRUE (near (image.getPixelAt (400, 500), orange, 2));
    EXPECT_EQ (image.getPixelAt (402, 500), face);
    // (402, 182) lies inside the card's rectangle but outside its 18 px rounded corner.
    EXPECT_EQ (image.getPixelAt (402, 182), dim);                // cut off by the corner
    EXPECT_EQ (image.getPixelAt (400 + 18, 180 + 18), face);     // inside past the corner
    EXPECT_TRUE (near (image.getPixelAt (418, 180), orange, 2)); // where the top edge starts
}

TEST (AboutOverlay, AnyClickOnTheLayerHidesIt)
{
    ProductPanel::AboutOverlay card ("GURROW FX", accent, {});
    card.setBounds (0, 0, 1000, 500);
    // One click lands on the card and one on the dimmed area outside it; both must hide the
    // overlay.
    for (auto where : { juce::Point<float> (500.0f, 250.0f), juce::Point<float> (20.0f, 20.0f) })
    {
        card.setVisible (true);
        card.mouseUp (mouseEventOn (card, where));
        EXPECT_FALSE (card.isVisible());
    }
}

TEST (TitleHotspot, ClickRunsTheActionWhenThereIsOneAndDrawsNothing)
{
    ProductPanel::TitleHotspot hotspot;
    hotspot.setBounds (0, 0, 200, 50);
    // With onClick unset, a click must not throw or crash.
    hotspot.mouseUp (mouseEventOn (hotspot)); // nothing set yet: nothing happens

    int clicks = 0;
    hotspot.onClick = [&clicks] { ++clicks; };
    hotspot.mouseUp (mouseEventOn (hotspot));
    EXPECT_EQ (clicks, 1);

    const auto image = render (200, 50, [&] (juce::Graphics& g) { hotspot.paintEntireComponent (g, false); });
    // Every pixel stays transparent, so the hotspot adds nothing over the title.
    EXPECT_EQ (count (image, [] (juce::Colour c) { return !isTransparent (c); }), 0);
}
