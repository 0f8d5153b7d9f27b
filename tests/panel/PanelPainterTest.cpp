/*
 * Paints whole panels headless and checks their pixels. PanelPainter takes a layout, style,
 * readout, colours, display state, background image and an optional BackgroundCache, and paints
 * into a Graphics at a given size. Scene holds one set of those inputs and paints over a mid-grey
 * backdrop, so pixels nothing drew on stay recognisable. Tests change display or style fields
 * between renders, then compare images or probe points worked out from the layouts' design
 * geometry at full width 2688 or at half width.
 */
#include "panel/PanelPainter.h"
#include "panel/generated/GurrowLayout.h"
#include "panel/generated/TamselLayout.h"
#include "panel/generated/VorskLayout.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// A pixel still equal to this grey after painting was not drawn on.
const juce::Colour backdrop (0xff808080);

/** A panel's paint inputs, rendered headless into an image over a grey backdrop. */
struct Scene
{
    // Colours are built from the given theme, so a test can change theme entries and keep the
    // layout.
    explicit Scene (const Gen::ProductLayout& l, const Gen::Theme& theme)
        : layout (l)
        , colours (theme)
    {
    }
    // Falls back to the layout's own theme.
    explicit Scene (const Gen::ProductLayout& l)
        : Scene (l, l.theme)
    {
    }

    juce::Image render (int width) const
    {
        // Height follows the design aspect ratio by integer division. At width = designWidth the
        // image is the design size, so design coordinates are pixel coordinates.
        const int height = width * layout.designHeight / layout.designWidth;
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (backdrop);
        // Each render uses a new painter with no cache, so every image is painted from scratch.
        PanelPainter (layout, style, *readout, colours, display, background).paint (g, width, height);
        return image;
    }

    const Gen::ProductLayout& layout;
    PanelStyle style;
    std::unique_ptr<Readout> readout = std::make_unique<Readout>();
    PanelColours colours;
    PanelDisplay display;
    // A null image unless a test supplies artwork.
    juce::Image background;
};

// Counts as dark only when all three channels are below 0x60.
bool isDark (juce::Colour c) { return c.getRed() < 0x60 && c.getGreen() < 0x60 && c.getBlue() < 0x60; }

// Returns the number of differing pixels inside area, which must lie within both images. A row
// whose raw bytes match is skipped with memcmp, but only when the formats match, since otherwise
// byte layouts differ. Other rows are compared pixel by pixel as colours.
int countDifferences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        if (a.getFormat() == b.getFormat() && std::memcmp (da.getPixelPointer (area.getX(), y),
                                                           db.getPixelPointer (area.getX(), y),
                                                           (size_t)(area.getWidth() * da.pixelStride)) == 0)
            continue;
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += da.getPixelColour (x, y) != db.getPixelColour (x, y) ? 1 : 0;
    }
    return n;
}
} // namespace

TEST (PanelPainter, LedsGlowWhenOnAndDarkenWhenOff)
{
    Scene scene (Gen::tamselLayout);
    const auto off = scene.render (1344);
    scene.display.signalLed = true;
    scene.display.hotLed = true;
    const auto on = scene.render (1344);

    // LED centres at half size: signal (1248.75, 44.75), hot (1248.75, 64.25).
    const auto signalOff = off.getPixelAt (1248, 44), hotOff = off.getPixelAt (1248, 64);
    // Truncating the LED centres 1248.75, 44.75 and 64.25 picks the pixel that holds each centre.
    EXPECT_TRUE (isDark (signalOff)) << signalOff.toString();
    EXPECT_TRUE (isDark (hotOff)) << hotOff.toString();

    const auto signalOn = on.getPixelAt (1248, 44), hotOn = on.getPixelAt (1248, 64);
    // When lit, the signal LED is strongly green and the hot LED strongly red, each above 0xd0 and
    // above the other channel.
    EXPECT_GT (signalOn.getGreen(), 0xd0) << signalOn.toString();
    EXPECT_GT (signalOn.getGreen(), signalOn.getRed());
    EXPECT_GT (hotOn.getRed(), 0xd0) << hotOn.toString();
    EXPECT_GT (hotOn.getRed(), hotOn.getGreen());

    // The glow reaches beyond the LED's own rectangle.
    EXPECT_NE (on.getPixelAt (1240, 44), off.getPixelAt (1240, 44));
}

TEST (PanelPainter, ScreenGlassHasItsGradientGridAndHighlight)
{
    // Opaque, easily told apart colours, and no capture yet, so the scope
    // screen shows only its glass: at full size R = (1651, 987, 675, 303),
    // corner 42, centre (1988.5, 1138.5), grid every 56.25 and 50.5 pixels.
    auto theme = Gen::tamselLayout.theme;
    // Opaque, distinct values for the screen base and grid, so each can be picked out by its
    // channels.
    theme.scopeBase = 0xff204060;
    theme.gridColour = 0xff00ff00;
    Scene scene (Gen::tamselLayout, theme);
    const auto image = scene.render (2688);
    const juce::Colour base (0xff204060), grid (0xff00ff00);

    // Compares each channel within a tolerance and reports the coordinates on failure.
    const auto expectNear = [&] (int x, int y, juce::Colour expected, int tolerance)
    {
        const auto c = image.getPixelAt (x, y);
        EXPECT_NEAR (c.getRed(), expected.getRed(), tolerance) << x << ", " << y << ": " << c.toString();
        EXPECT_NEAR (c.getGreen(), expected.getGreen(), tolerance) << x << ", " << y << ": " << c.toString();
        EXPECT_NEAR (c.getBlue(), expected.getBlue(), tolerance) << x << ", " << y << ": " << c.toString();
    };

    // Brightened at the centre, darkened towards the top-left corner.
    expectNear (1991, 1141, base.brighter (0.18f), 2);
    // This point is 14 px inside both the left and the top edge, where the base is darkened by
    // 0.55.
    expectNear (1665, 1001, base.darker (0.55f), 4);

    // Lines 1.2 thick (x = 1763.5, y = 1239.5) cover one pixel and barely
    // touch its neighbours; the centre lines, 2 thick, half cover theirs.
    const auto green = [&] (int x, int y) { return (int)image.getPixelAt (x, y).getGreen(); };
    // The line at 1651 + 2 * 56.25 = 1763.5 spans 1762.9 to 1764.1, so pixel 1763 is fully covered
    // and each neighbour only 0.1. The row 987 + 5 * 50.5 = 1239.5 works the same way.
    EXPECT_EQ (image.getPixelAt (1763, 1200), grid);
    EXPECT_EQ (image.getPixelAt (1750, 1239), grid);
    // The centre lines run at x = 1988.5 and y = 1138.5.
    EXPECT_EQ (image.getPixelAt (1988, 1200), grid);
    EXPECT_EQ (image.getPixelAt (1750, 1138), grid);
    // Thin-line neighbours take only a trace of green over the base's 0x40.
    for (int x : { 1762, 1764 })
        EXPECT_LT (green (x, 1200), 0x70) << x;
    for (int y : { 1238, 1240 })
        EXPECT_LT (green (1750, y), 0x70) << y;
    // The 2-thick centre lines span 1987.5 to 1989.5, so each neighbour is half covered and passes
    // 0x80 green.
    for (int x : { 1987, 1989 })
        EXPECT_GT (green (x, 1200), 0x80) << x;
    for (int y : { 1137, 1139 })
        EXPECT_GT (green (1750, y), 0x80) << y;

    // The highlight ends at y = 987 + 12.6 + (0.35 x 303 - 25.2) = 1080.45.
    EXPECT_GE (image.getPixelAt (1750, 1075).getRed() - image.getPixelAt (1750, 1086).getRed(), 5);
}

TEST (PanelPainter, LedBarLightsSegmentsFromTheBottom)
{
    struct Case
    {
        float left, right;
        int litLeft, litRight;
    };
    // The cases cover over-range values (1.3 and 2.0 light all 22), zero, and a negative value
    // that lights none.
    const Case cases[] { { 0.5f, 0.0f, 11, 0 }, { 1.3f, 0.5f, 22, 11 }, { 0.0f, -1.0f, 0, 0 }, { 1.0f, 2.0f, 22, 22 } };

    // Full design size: O = (2171, 449, 61, 190), inner I = (2178, 458, 47, 172).
    const float ix = 2178.0f, iy = 458.0f, iw = 47.0f, ih = 172.0f;
    // step is one segment's pitch, cw each column's width at 38 % of the inner width, and sh a
    // segment's height at 64 % of the step.
    const float step = ih / 22.0f, cw = 0.38f * iw, sh = 0.64f * step;
    const juce::Colour lower (0xffe8c25a), middle (0xffeb9a4e), top (0xffe8505a);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.left) + " / " + juce::String (c.right));
        Scene scene (Gen::tamselLayout);
        scene.display.bar[0] = c.left;
        scene.display.bar[1] = c.right;
        const auto image = scene.render (2688);

        for (int column = 0; column < 2; ++column)
        {
            // The left column sits on the inner left edge and the right column is flush with the
            // inner right edge.
            const float x = column == 0 ? ix : ix + iw - cw;
            const int lit = column == 0 ? c.litLeft : c.litRight;
            for (int j = 1; j <= 22; ++j)
            {
                // Segment j, counted from the bottom, begins 0.18 steps below the line iy + ih - j
                // * step. The probe sits at its mid-height and mid-width.
                const float y = iy + ih - (float)j * step + 0.18f * step + 0.5f * sh;
                const auto pixel = image.getPixelAt ((int)(x + 0.5f * cw), (int)y);
                // Segments 1 to 14 use the lower colour, 15 to 19 the middle, 20 to 22 the top.
                const auto colour = j <= 14 ? lower : (j <= 19 ? middle : top);
                if (j <= lit)
                {
                    EXPECT_EQ (pixel, colour) << "column " << column << " segment " << j;
                }
                else
                {
                    // Unlit segments keep red below 0x60.
                    EXPECT_LT (pixel.getRed(), 0x60) << "column " << column << " segment " << j;
                }
            }
        }
    }
}

TEST (PanelPainter, LedBarOnlyWhereTheLayoutHasOne)
{
    for (const auto* layout : { &Gen::vorskLayout, &Gen::gurrowLayout })
    {
        SCOPED_TRACE (layout->id);
        Scene scene (*layout);
        scene.display.bar[0] = scene.display.bar[1] = 1.0f;
        const auto image = scene.render (2688);
        // This point lies inside Tamsel's bar outline O. These layouts leave it as backdrop even
        // with both bars full.
        EXPECT_EQ (image.getPixelAt (2190, 500), backdrop);
    }
}

TEST (PanelPainter, NeedlesPointAtTheirLevel)
{
    // Tamsel's input needle: pivot (2476, 1076), length hypot (28, 76).
    const float len = std::hypot (28.0f, 76.0f);
    // Samples the point 75 % along the needle at the given angle from the pivot; y grows downward,
    // hence the minus.
    const auto probe = [&] (const juce::Image& image, float degrees)
    {
        const float a = degrees * juce::MathConstants<float>::pi / 180.0f;
        return image.getPixelAt ((int)(2476.0f + 0.75f * len * std::sin (a)),
                                 (int)(1076.0f - 0.75f * len * std::cos (a)));
    };

    struct Case
    {
        float level, degrees;
    };
    // 0.3162 is about -10 dB, giving about -7.4 degrees. A level of 4 clamps to 48.
    const Case cases[] { { 0.0f, -50.0f },
                         { 1.0f, 35.217f },
                         { 4.0f, 48.0f },
                         { 0.3162f, (20.0f * std::log10 (0.3162f) + 20.0f) * 98.0f / 23.0f - 50.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        Scene scene (Gen::tamselLayout);
        scene.display.meter[0] = c.level;
        const auto image = scene.render (2688);
        // The needle pixel must be exactly the needle colour.
        EXPECT_EQ (probe (image, c.degrees), juce::Colour (0xff2d2522));
        // Probe angles more than 10 degrees away from the needle must show backdrop, so only one
        // needle is drawn.
        for (float other : { -50.0f, -7.4f, 35.217f, 48.0f })
        {
            if (std::abs (other - c.degrees) > 10.0f)
            {
                EXPECT_EQ (probe (image, other), backdrop) << other;
            }
        }
    }
}

TEST (PanelPainter, LongNeedlesAreDrawnThicker)
{
    // At rest (-50 degrees) a pixel row through a needle crosses it over its
    // thickness / cos (50 degrees).
    Scene scene (Gen::vorskLayout);
    const auto image = scene.render (2688);
    const float a = -50.0f * juce::MathConstants<float>::pi / 180.0f;

    struct Case
    {
        int vu;
        float length, thickness;
    };
    // Vorsk's engine-level needle (hypot (39, 93)) and its input needle (hypot (28, 76)).
    const Case cases[] { { 0, 100.846f, 4.5f }, { 1, 80.994f, 3.2f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.vu);
        const auto& vu = Gen::vorskLayout.vus[c.vu];
        ASSERT_NEAR (std::hypot (vu.pivotX - vu.tipX, vu.pivotY - vu.tipY), c.length, 0.01f);

        // The probe row passes through the point 75 % along the needle at rest.
        const int y = juce::roundToInt (vu.pivotY - 0.75f * c.length * std::cos (a));
        const int x = juce::roundToInt (vu.pivotX + 0.75f * c.length * std::sin (a));
        float covered = 0.0f; // the needle's coverage summed along the row
        // Each pixel's darkening, relative to the full difference between the backdrop and the
        // needle's red 0x2d, gives its coverage. Summed over 25 pixels this is the width crossed.
        for (int dx = -12; dx <= 12; ++dx)
            covered +=
                (float)(backdrop.getRed() - image.getPixelAt (x + dx, y).getRed()) / (float)(backdrop.getRed() - 0x2d);
        // 4.5 / cos 50° is about 7.0 and 3.2 / cos 50° about 5.0, each within 0.75.
        EXPECT_NEAR (covered, c.thickness / std::cos (a), 0.75f);
    }
}

TEST (PanelPainter, ScopeDrawsTheCaptureClampedWithItsGhostOnTheSameSide)
{
    // Scope screen at full size: J = (1675, 1007, 627, 263), centre line y = 1138.5.
    const float midY = 1138.5f, jh = 263.0f;
    struct Case
    {
        float sample, v;
    };
    // Samples are scaled by 1.6, so 0.5 gives 0.8 and -0.3 gives -0.48, while 2.0 is clamped to
    // 1.2.
    const Case cases[] { { 0.5f, 0.8f }, { 2.0f, 1.2f }, { -0.3f, -0.48f } };
    Scene empty (Gen::tamselLayout);
    const auto blank = empty.render (2688);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sample);
        Scene scene (Gen::tamselLayout);
        // A constant snapshot draws a flat trace, so any x on the screen will do.
        scene.display.scopeSnapshot.assign (1024, c.sample);
        const auto image = scene.render (2688);

        const int x = 1900;
        // A value is drawn v * 0.42 screen heights from the centre line. 0.8 gives 1138.5 - 88.4 =
        // 1050.1.
        const float yMain = midY - c.v * jh * 0.42f;
        // The ghost sits at 60 % of the displacement on the same side. The mirror point must stay
        // as on the blank screen.
        const float yGhost = midY - 0.6f * c.v * jh * 0.42f;
        const float yMirror = midY + c.v * jh * 0.42f;
        const auto main = image.getPixelAt (x, (int)yMain);
        EXPECT_EQ (main, scene.colours.scopeColour) << main.toString();
        EXPECT_NE (image.getPixelAt (x, (int)yGhost), blank.getPixelAt (x, (int)yGhost));
        EXPECT_EQ (image.getPixelAt (x, (int)yMirror), blank.getPixelAt (x, (int)yMirror));
    }
}

TEST (PanelPainter, TraceScreenExtrasFollowTheStyle)
{
    // One layout for all three, so only the style differs.
    Scene plain (Gen::tamselLayout), filled (Gen::tamselLayout), spiralled (Gen::tamselLayout);
    filled.style.fillUnderModulation = true;
    spiralled.style.spirals = true;
    // t, v and g0 are the plain, filled and spiralled images at phase 0.
    const auto t = plain.render (2688), v = filled.render (2688), g0 = spiralled.render (2688);

    // Trace screen I = (997, 481, 706, 158); flat traces on the centre line y = 560.
    const juce::Rectangle<int> above (1000, 490, 700, 60), below (1000, 570, 700, 60);
    // The fill lies only below the modulation trace: nothing above the centre line changes, while
    // over half the region below does.
    EXPECT_EQ (countDifferences (t, v, above), 0);
    EXPECT_GT (countDifferences (t, v, below), 700 * 60 / 2); // the fill under the modulation trace

    // The spirals turn with the phase; a plain screen does not.
    spiralled.display.animPhase = 1.0f;
    plain.display.animPhase = 1.0f;
    const auto g1 = spiralled.render (2688), t1 = plain.render (2688);
    const juce::Rectangle<int> screen (981, 467, 738, 186);
    EXPECT_GT (countDifferences (g0, g1, screen), 200);
    EXPECT_EQ (countDifferences (t, t1, screen), 0);
    // The spirals are drawn at phase 0 as well.
    EXPECT_GT (countDifferences (t, g0, screen), 200);
}

TEST (PanelPainter, TracesRunOldestToNewestFromTheWritePosition)
{
    Scene scene (Gen::tamselLayout);
    auto& r = *scene.readout;
    // The newest point (just before tracePos) high, everything else flat.
    r.tracePos = 100;
    r.lfoTrace[99] = 1.0f;
    const auto image = scene.render (2688);
    Scene flat (Gen::tamselLayout);
    const auto blank = flat.render (2688);

    // Right edge of I (x = 1703) rises to 560 - 158 * 0.46 = 487.3; the left edge stays flat.
    const juce::Rectangle<int> rightTop (1690, 482, 14, 20), leftTop (997, 482, 40, 20);
    // The trace runs from oldest at the left edge to newest at the right, so only the right end
    // rises.
    EXPECT_GT (countDifferences (image, blank, rightTop), 10);
    EXPECT_EQ (countDifferences (image, blank, leftTop), 0);
}

TEST (PanelPainter, CachedLayerGivesTheSamePixelsAsPaintingEverythingInOrder)
{
    // Artwork with detail at every scale: a smooth gradient crossed by a fine checker.
    for (auto format : { juce::Image::RGB, juce::Image::ARGB })
    {
        SCOPED_TRACE (format == juce::Image::RGB ? "RGB" : "ARGB");
        // 900 x 473 matches no target size, so the artwork is always stretched. In the ARGB pass
        // its alpha runs from 128 to 255, making it translucent.
        juce::Image art (format, 900, 473, true, juce::SoftwareImageType());
        for (int y = 0; y < art.getHeight(); ++y)
            for (int x = 0; x < art.getWidth(); ++x)
                art.setPixelAt (x,
                                y,
                                juce::Colour ((juce::uint8) (x * 255 / 900),
                                              (juce::uint8) (((x / 3 + y / 2) % 2) * 200),
                                              (juce::uint8) (y * 255 / 473),
                                              (juce::uint8) (format == juce::Image::RGB ? 255 : 128 + (x % 128))));

        // Live screens, meters and LEDs over the cached layer.
        Scene direct (Gen::vorskLayout), cached (Gen::vorskLayout);
        // Both scenes get identical live content, so any pixel difference comes from the cache.
        for (auto* scene : { &direct, &cached })
        {
            scene->style.fillUnderModulation = true;
            scene->background = art;
            for (int i = 0; i < Readout::traceSize; ++i)
            {
                scene->readout->lfoTrace[i] = std::sin (0.05f * (float)i);
                scene->readout->modTrace[i] = 1.2f * std::cos (0.11f * (float)i);
            }
            scene->readout->tracePos = 77;
            for (int i = 0; i < 1024; ++i)
                scene->display.scopeSnapshot.push_back (0.8f * std::sin (0.07f * (float)i));
            scene->display.meter[0] = 0.5f;
            scene->display.meter[2] = 1.0f;
            scene->display.signalLed = true;
        }
        // One cache serves every target, so it sees a size change and a return to an earlier size.
        BackgroundCache cache;

        // Sizes change and come back; the window may be RGB or ARGB.
        const std::pair<int, juce::Image::PixelFormat> targets[] { { 1344, juce::Image::ARGB },
                                                                   { 1000, juce::Image::RGB },
                                                                   { 1344, juce::Image::RGB } };
        for (const auto& [width, target] : targets)
        {
            SCOPED_TRACE (width);
            // Height follows the ratio 1414 / 2688.
            const int height = width * 1414 / 2688;
            juce::Image a (target, width, height, true, juce::SoftwareImageType());
            juce::Image b (target, width, height, true, juce::SoftwareImageType());
            {
                juce::Graphics g (a);
                PanelPainter (
                    direct.layout, direct.style, *direct.readout, direct.colours, direct.display, direct.background)
                    .paint (g, width, height);
            }
            {
                juce::Graphics g (b);
                PanelPainter (cached.layout,
                              cached.style,
                              *cached.readout,
                              cached.colours,
                              cached.display,
                              cached.background,
                              &cache)
                    .paint (g, width, height);
            }
            // Painting through the cache must match direct painting pixel for pixel.
            EXPECT_EQ (countDifferences (a, b, a.getBounds()), 0);

            // A timer tick's repaint, only the live regions over the last frame,
            // gives what a full paint of the new state gives (over opaque art;
            // translucent art would show the last frame through).
            juce::RectangleList<int> regions;
            PanelMeters::forEachLiveRegion (
                direct.layout, width, height, [&] (juce::Rectangle<int> r) { regions.add (r); });
            // Turning the LED off gives the region-only repaint a change to draw.
            direct.display.signalLed = cached.display.signalLed = false;
            {
                juce::Graphics g (b);
                // Only the live regions are repainted, over the previous frame already in b.
                g.reduceClipRegion (regions);
                PanelPainter (cached.layout,
                              cached.style,
                              *cached.readout,
                              cached.colours,
                              cached.display,
                              cached.background,
                              &cache)
                    .paint (g, width, height);
            }
            juce::Image full (target, width, height, true, juce::SoftwareImageType());
            {
                juce::Graphics g (full);
                PanelPainter (
                    direct.layout, direct.style, *direct.readout, direct.colours, direct.display, direct.background)
                    .paint (g, width, height);
            }
            if (format == juce::Image::RGB)
            {
                EXPECT_EQ (countDifferences (full, b, b.getBounds()), 0);
            }
            // The LED is restored for the next target.
            direct.display.signalLed = cached.display.signalLed = true;
        }
    }
}

TEST (PanelPainter, BackgroundIsStretchedOncePerSize)
{
    juce::Image art (juce::Image::RGB, 64, 32, true, juce::SoftwareImageType());
    art.clear (art.getBounds(), juce::Colours::red);
    Scene scene (Gen::tamselLayout);
    scene.background = art;
    BackgroundCache cache;

    const auto paint = [&] (int width)
    {
        // Height is half the width, and the probe reads near the top-left corner.
        juce::Image image (juce::Image::RGB, width, width / 2, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        PanelPainter (scene.layout, scene.style, *scene.readout, scene.colours, scene.display, scene.background, &cache)
            .paint (g, width, width / 2);
        return image.getPixelAt (2, 2);
    };

    EXPECT_EQ (paint (400), juce::Colours::red);
    // The artwork never changes in a panel; changing it in place shows that
    // the second paint at the same size reuses the stretched copy.
    art.clear (art.getBounds(), juce::Colours::blue);
    EXPECT_EQ (paint (400), juce::Colours::red);
    // A new size stretches the artwork again and so picks up the blue.
    EXPECT_EQ (paint (300), juce::Colours::blue);
}
