/*
 * Tests ChainHeader's geometry helpers and its painting, as well as the StageTab button it holds.
 * The static helpers lookFor, fitCentred, nextSpeckle and StageTab::geometryFor are checked
 * against worked numbers. Painted images are checked by counting the pixels in given regions that
 * pass a colour test. StageTabClick binds a tab to a one-parameter tree the way the editor binds
 * it and listens to that parameter, so tests can count the writes and gestures a click causes.
 */
#include "chain/ChainHeader.h"
#include "support/TreeHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
const juce::Colour paper (0xfff3ece0u);
const juce::Colour orange (0xfff77f23u);
const juce::Colour ledGreen (0xff6fe36au);
const juce::Colour ledDark (0xff553333u);
const juce::Colour tamselColour (0xffd98b7au);

void expectRect (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance = 1.0e-3f)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance);
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance);
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance);
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance);
}

juce::Image paintOf (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

// Each of the four 8-bit channels must lie within tolerance, alpha included.
bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs ((int)a.getAlpha() - (int)b.getAlpha()) <= tolerance &&
           std::abs ((int)a.getRed() - (int)b.getRed()) <= tolerance &&
           std::abs ((int)a.getGreen() - (int)b.getGreen()) <= tolerance &&
           std::abs ((int)a.getBlue() - (int)b.getBlue()) <= tolerance;
}

// Clips the area to the image first, so a region reaching past an edge counts only pixels that
// exist.
int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& match)
{
    int n = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += match (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

// Green must exceed both red and blue by more than 40 out of 255.
bool greenish (juce::Colour c) { return c.getGreen() > c.getRed() + 40 && c.getGreen() > c.getBlue() + 40; }

/** A header as the editor lays it out at 1344 x 802. */
void layOut (ChainHeader& header)
{
    header.setBounds (0, 0, 1344, 95);
    header.titleArea = { 14.25f, 11.4f, 415.02f, 44.764f };
    header.subtitleArea = { 14.25f, 56.164f, 415.02f, 27.436f };
    header.logoArea = { 1193.3136f, 19.0f, 139.2864f, 57.0f };
}
} // namespace

//==============================================================================
TEST (ChainHeader, LookAtEditorScale)
{
    const auto look = ChainHeader::lookFor (1344.0f, 95.0f);
    // At header height 95: title 32.3 = 0.34 × 95, subtitle 14.25 = 0.15 × 95, and a rule 2.375 =
    // 0.025 × 95 thick. The rule is placed at 95 − 2.375 = 92.625, so it ends at the header's
    // bottom.
    EXPECT_NEAR (look.titleHeight, 32.3f, 1.0e-4f);
    EXPECT_NEAR (look.subtitleHeight, 14.25f, 1.0e-4f);
    expectRect (look.rule, { 0.0f, 92.625f, 1344.0f, 2.375f });

    // The rule is never thinner than 2 px nor taller than the header.
    expectRect (ChainHeader::lookFor (672.0f, 48.0f).rule, { 0.0f, 46.0f, 672.0f, 2.0f });
    expectRect (ChainHeader::lookFor (10.0f, 1.0f).rule, { 0.0f, 0.0f, 10.0f, 1.0f });
}

TEST (ChainHeader, LogoIsTheWideMarkFittedByWidthAndCentred)
{
    ChainHeader header;
    // The built-in logo image is 1096 x 366; the fit below uses those numbers.
    ASSERT_EQ (header.logo.getWidth(), 1096);
    ASSERT_EQ (header.logo.getHeight(), 366);

    const auto placed = ChainHeader::fitCentred ({ 1193.3136f, 19.0f, 139.2864f, 57.0f }, 1096.0f, 366.0f);
    // Here width limits the scale: 139.2864 / 1096 gives a height of about 46.51. Centring it in
    // the 57 px box adds (57 − 46.51) / 2 ≈ 5.243 to y = 19, giving 24.243.
    expectRect (placed, { 1193.3136f, 24.243f, 139.2864f, 366.0f * 139.2864f / 1096.0f });

    // A small image is enlarged; a tall one is limited by the height.
    expectRect (ChainHeader::fitCentred ({ 0.0f, 0.0f, 100.0f, 50.0f }, 4.0f, 4.0f), { 25.0f, 0.0f, 50.0f, 50.0f });
    // An empty box gives an empty result.
    EXPECT_TRUE (ChainHeader::fitCentred ({}, 1096.0f, 366.0f).isEmpty());
}

TEST (ChainHeader, SpecklePatternStartsAtItsSeed)
{
    // Seeding juce::Random with speckleSeed makes the sequence repeatable, so the first speckle
    // position is fixed.
    juce::Random random (ChainHeader::speckleSeed);
    const auto first = ChainHeader::nextSpeckle (random, 1344.0f, 95.0f);
    EXPECT_NEAR (first.x, 0.8428f, 1.0e-4f);
    EXPECT_NEAR (first.y, 11.1872f, 1.0e-4f);
}

TEST (ChainHeader, TwoPaintsGiveTheSamePicture)
{
    ChainHeader header;
    layOut (header);
    const auto a = paintOf (header);
    const auto b = paintOf (header);

    // Compares raw rows byte for byte over width × pixelStride, so any differing pixel makes its
    // row count once.
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        differing +=
            std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t)(a.getWidth() * da.pixelStride)) != 0;
    EXPECT_EQ (differing, 0);

    // And a speckle really is there: the paper is not one flat colour.
    EXPECT_GT (countPixels (a, { 0, 0, 1344, 60 }, [] (juce::Colour c) { return c != paper; }), 300);
}

TEST (ChainHeader, PaintsRuleTitleAndLogoInTheirAreas)
{
    ChainHeader header;
    layOut (header);
    const auto image = paintOf (header);

    // Rule: rows 93 and 94 are orange (92.625 blends the upper row in part).
    for (int x : { 0, 700, 1343 })
    {
        // Samples the left edge, the middle and the last column, so the rule must span the full
        // 1344 px width.
        EXPECT_TRUE (near (image.getPixelAt (x, 94), orange, 2)) << x;
        EXPECT_TRUE (near (image.getPixelAt (x, 93), orange, 2)) << x;
    }
    EXPECT_FALSE (near (image.getPixelAt (700, 91), orange, 30));

    const auto dark = [] (juce::Colour c) { return c.getBrightness() < 0.4f; };
    EXPECT_GT (countPixels (image, { 14, 11, 416, 45 }, dark), 400); // "MARVANE CHAIN"
    // The subtitle is counted with a looser brightness bound of 0.7 and a lower minimum of 100
    // pixels.
    EXPECT_GT (countPixels (image, { 14, 56, 416, 28 }, [] (juce::Colour c) { return c.getBrightness() < 0.7f; }), 100);

    // The logo's dark wordmark and orange bar lie inside the fitted logo box
    // (y 24.2 .. 70.8) and nowhere else at the right.
    EXPECT_GT (countPixels (image, { 1193, 24, 140, 47 }, dark), 100);
    // The strips above the fitted box (y below 22) and below it (y from 73), from x 1180 to the
    // right edge, must hold no dark pixel.
    EXPECT_EQ (countPixels (image, { 1180, 0, 164, 22 }, dark), 0);
    EXPECT_EQ (countPixels (image, { 1180, 73, 164, 18 }, dark), 0);
}

TEST (ChainHeader, EmptyAreasDrawNoTextAndNoLogo)
{
    ChainHeader header;
    // Only the bounds are set and the areas keep their defaults, so no dark pixel may appear in
    // the top 70 rows.
    header.setBounds (0, 0, 1344, 95);
    const auto image = paintOf (header);
    EXPECT_EQ (countPixels (image, { 0, 0, 1344, 70 }, [] (juce::Colour c) { return c.getBrightness() < 0.4f; }), 0);
}

//==============================================================================
struct TabGeometryCase
{
    int w, h;
    juce::Rectangle<float> body;
    float corner, outline;
    juce::Rectangle<float> led;
    float glowRadius;
    juce::Rectangle<float> dot, textBox;
    float fontHeight;
};

TEST (StageTab, Geometry)
{
    // In the 225 x 29 case the body is the bounds inset by 2 on each side, and the corner is 0.3 ×
    // body height (7.5 = 0.3 × 25). The 30 x 50 case keeps that ratio (13.8 = 0.3 × 46).
    const TabGeometryCase cases[] {
        // Its size in a 1344 x 802 editor.
        { 225,
          29,
          { 2, 2, 221, 25 },
          7.5f,
          1.5f,
          { 205.5f, 9.5f, 10, 10 },
          9.0f,
          { 207, 11, 7, 7 },
          { 9.5f, 2, 188.5f, 25 },
          11.5f },
        // Narrower than high: the LED square takes the whole body width.
        { 30,
          50,
          { 2, 2, 26, 46 },
          13.8f,
          2.3f,
          { 15.8f, 15.8f, 0, 18.4f },
          0.0f,
          { 15.8f, 15.8f, 0, 18.4f },
          { 15.8f, 2, 0, 46 },
          21.16f },
        // Smaller than its border: everything collapses to zero size.
        { 3, 3, { 2, 2, 0, 0 }, 0.0f, 1.5f, { 2, 2, 0, 0 }, 0.0f, { 2, 2, 0, 0 }, { 2, 2, 0, 0 }, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        // geometryFor is static and works from a width and a height alone, so no component is
        // needed.
        const auto geo = ChainHeader::StageTab::geometryFor (c.w, c.h);
        expectRect (geo.body, c.body);
        EXPECT_NEAR (geo.corner, c.corner, 1.0e-4f);
        EXPECT_NEAR (geo.outline, c.outline, 1.0e-4f);
        expectRect (geo.led, c.led);
        EXPECT_NEAR (geo.glowRadius, c.glowRadius, 1.0e-4f);
        expectRect (geo.dot, c.dot);
        expectRect (geo.textBox, c.textBox);
        EXPECT_NEAR (geo.fontHeight, c.fontHeight, 1.0e-4f);
    }
}

TEST (StageTab, LedIsGreenWithGlowWhileRunningAndDarkRedWhenBypassed)
{
    ChainHeader::StageTab tab ("TAMSEL FX", tamselColour);
    tab.setBounds (0, 0, 225, 29);

    // Painting is what sets ledArea, which then matches the 225 x 29 geometry case.
    auto image = paintOf (tab);
    expectRect (tab.ledArea, { 205.5f, 9.5f, 10.0f, 10.0f });
    // Pixel (210, 14) lies inside the dot centred at (210.5, 14.5).
    EXPECT_TRUE (near (image.getPixelAt (210, 14), ledGreen, 2));
    // The glow reaches past the dot (radius 3.5) towards its 9 px radius.
    EXPECT_TRUE (greenish (image.getPixelAt (215, 14)));
    EXPECT_GT (countPixels (image, { 201, 5, 19, 19 }, greenish), 70); // the dot alone covers about 38

    // A toggle state of true is the bypassed look: a dark LED and no greenish pixel anywhere.
    tab.setToggleState (true, juce::dontSendNotification);
    image = paintOf (tab);
    EXPECT_TRUE (near (image.getPixelAt (210, 14), ledDark, 2));
    EXPECT_EQ (countPixels (image, image.getBounds(), greenish), 0);
    // The label and the fill stay.
    EXPECT_GT (countPixels (image,
                            { 9, 2, 189, 25 },
                            [] (juce::Colour c) { return c.getBrightness() < 0.3f && c.getAlpha() > 200; }),
               50);
}

TEST (StageTab, SelectedTabIsFilledInFullColourWithWhiteText)
{
    ChainHeader::StageTab tab ("TAMSEL FX", tamselColour);
    tab.setBounds (0, 0, 225, 29);

    auto image = paintOf (tab);
    // The unselected fill is the stage colour at alpha 0x59. The tolerance of 4 allows for
    // rounding when the translucent pixel is read back un-premultiplied.
    EXPECT_TRUE (near (image.getPixelAt (150, 6), tamselColour.withAlpha ((juce::uint8)0x59), 4)); // un-premultiplied
    const auto white = [] (juce::Colour c) { return c.getRed() > 240 && c.getGreen() > 240 && c.getBlue() > 240; };
    EXPECT_EQ (countPixels (image, { 9, 2, 189, 25 }, white), 0);

    // selected is set directly rather than through the toggle, so the repaint shows selection
    // without touching the bypass.
    tab.selected = true;
    image = paintOf (tab);
    EXPECT_TRUE (near (image.getPixelAt (150, 6), tamselColour, 2));
    EXPECT_GT (countPixels (image, { 9, 2, 189, 25 }, white), 30);
}

//==============================================================================
/** A tab bound like the editor binds it: its toggle to a stage's bypass. */
class StageTabClick : public ::testing::Test, private juce::AudioProcessorParameter::Listener
{
protected:
    StageTabClick()
    {
        tab.setBounds (0, 0, 225, 29);
        tab.onSelect = [this] { ++selects; };
        // The attachment links the tab's toggle to t_bypass. It is declared after host and tab, so
        // it is destroyed before both.
        attachment =
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (host.tree, "t_bypass", tab);
        // Listening counts writes and gesture starts. The destructor removes the listener while
        // the parameter still exists.
        bypass->addListener (this);
    }

    ~StageTabClick() override { bypass->removeListener (this); }

    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        l.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID ("t_bypass", 1), "Tamsel Bypass", false));
        return l;
    }

    float bypassValue() const { return host.tree.getRawParameterValue ("t_bypass")->load(); }

    // host is declared before bypass, whose initializer reads host.tree, so this member order is
    // required.
    TreeHost host { layout(), "CHAIN" };
    juce::RangedAudioParameter* bypass = host.tree.getParameter ("t_bypass");
    ChainHeader::StageTab tab { "TAMSEL FX", tamselColour };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
    int selects = 0, writes = 0, gestures = 0;

private:
    void parameterValueChanged (int, float) override { ++writes; }
    // Counts only gesture starts, so one begin and end pair counts as 1.
    void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }
};

TEST_F (StageTabClick, LedClickTogglesTheBypassOnceAsOneGesture)
{
    // Without this paint ledArea stays empty, and clicks would use the corner square that a later
    // test checks.
    paintOf (tab); // places the LED
    struct Case
    {
        juce::Point<float> at;
        const char* where;
    };
    const Case cases[] {
        { { 210.0f, 14.0f }, "LED centre" },
        { { 220.0f, 14.0f }, "5 px right of the LED's right edge" },
        { { 200.0f, 4.0f }, "just inside the hit area's top-left corner" },
    };
    // expected alternates 1, 0, 1, because each LED click flips the bypass from the previous
    // case's value.
    float expected = 0.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        writes = gestures = 0;
        tab.clickAt (c.at);
        expected = 1.0f - expected;
        EXPECT_EQ (bypassValue(), expected);
        EXPECT_EQ (tab.getToggleState(), expected > 0.5f);
        // Exactly one parameter write and one gesture for each click, and no select.
        EXPECT_EQ (writes, 1);
        EXPECT_EQ (gestures, 1);
        EXPECT_EQ (selects, 0);
    }
}

TEST_F (StageTabClick, ClickOutsideTheLedSelectsTheStageAndLeavesTheBypass)
{
    paintOf (tab);
    // One point in the label, and points just outside the LED hit area: left (199), right (222)
    // and below (y 26).
    for (const auto p : { juce::Point<float> (20.0f, 14.0f),
                          juce::Point<float> (222.0f, 14.0f),
                          juce::Point<float> (210.0f, 26.0f),
                          juce::Point<float> (199.0f, 14.0f) })
    {
        SCOPED_TRACE (p.toString());
        selects = 0;
        tab.clickAt (p);
        EXPECT_EQ (selects, 1);
        EXPECT_EQ (writes, 0);
        EXPECT_EQ (bypassValue(), 0.0f);
    }
}

TEST_F (StageTabClick, UnpaintedTabHitsTheSquareAroundItsCorner)
{
    // Before any paint ledArea is empty, and the hit area is a square at the tab's top-left
    // corner. So (6, 6) selects the stage and (5, 0) toggles the bypass.
    EXPECT_TRUE (tab.ledArea.isEmpty());
    tab.clickAt ({ 6.0f, 6.0f }); // right and bottom edges are outside
    EXPECT_EQ (selects, 1);
    EXPECT_EQ (bypassValue(), 0.0f);
    tab.clickAt ({ 5.0f, 0.0f });
    EXPECT_EQ (bypassValue(), 1.0f);
}

TEST_F (StageTabClick, BypassChangedElsewhereOnlyShowsOnTheTab)
{
    // Host automation, a chain program or the panel's own toggle: the
    // attachment reports it through a click message, which must neither
    // select the stage nor flip the bypass back.
    for (const float v : { 1.0f, 0.0f, 1.0f })
    {
        bypass->setValueNotifyingHost (v);
        EXPECT_EQ (tab.getToggleState(), v > 0.5f);
        EXPECT_EQ (bypassValue(), v);
    }
    EXPECT_EQ (selects, 0);

    // A real click afterwards still works.
    paintOf (tab);
    // The LED centre flips the last written 1 back to 0, with no select.
    tab.clickAt ({ 210.0f, 14.0f });
    EXPECT_EQ (bypassValue(), 0.0f);
    EXPECT_EQ (selects, 0);
}
