/*
 * Tests BackgroundCache::draw, which keeps one layer painted by a callback and blits it on later
 * paints. One cache runs through a scripted sequence of sizes, artworks and transforms. Each step
 * checks whether the layer callback ran, whether anything was drawn, and the colour at one pixel.
 * A second test compares the blit pixel for pixel with painting the layer straight onto a varied
 * backdrop. It covers layers with translucent edges and holes, and repaints clipped to part of the
 * area. The cache is checked both when it first paints the layer and when it reuses it.
 */
#include "panel/BackgroundCache.h"

#include <gtest/gtest.h>

namespace
{
juce::Image solidArt (juce::Colour colour)
{
    // A single opaque colour, so any pixel of the stretched art equals its pixel (0, 0).
    juce::Image art (juce::Image::RGB, 16, 8, true, juce::SoftwareImageType());
    art.clear (art.getBounds(), colour);
    return art;
}

/** A backdrop that differs from pixel to pixel, so that a piece blitted to
    the wrong place or blended where it should be copied shows. */
juce::Image backdrop (int width, int height)
{
    // Channels wrap as uint8. For example, (10, 3) gives red 70, green 15 and blue 10 ^ 3 = 9.
    // Every pixel is opaque, since the three-argument Colour is used.
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 5), (juce::uint8) (x ^ y)));
    return image;
}

int countDifferences (const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}
} // namespace

TEST (BackgroundCache, RepaintsTheLayerOnlyWhenSizeOrArtworkChanges)
{
    const auto red = solidArt (juce::Colours::red);
    const auto blue = solidArt (juce::Colours::blue);

    struct Step
    {
        const char* what;
        int width, height;
        const juce::Image* artwork;
        float scale;
        // drawn is the expected return of draw; layerPainted says whether the callback must run
        // exactly once in that step.
        bool drawn, layerPainted;
    };
    // The steps share one cache, so each expectation depends on the steps before it. After 30
    // wide, going back to 40 repaints because only the latest layer is kept. After the scaled
    // step, the unscaled step does not repaint, so refusing a scaled context leaves the layer in
    // place; the empty sizes also leave it in place.
    const Step steps[] {
        { "first paint", 40, 20, &red, 1.0f, true, true },
        { "same size and artwork", 40, 20, &red, 1.0f, true, false },
        { "again", 40, 20, &red, 1.0f, true, false },
        { "narrower", 30, 20, &red, 1.0f, true, true },
        { "back to the first size: only the last layer is kept", 40, 20, &red, 1.0f, true, true },
        { "taller", 40, 21, &red, 1.0f, true, true },
        { "other artwork", 40, 21, &blue, 1.0f, true, true },
        { "scaled context: nothing kept, nothing drawn", 40, 21, &blue, 2.0f, false, false },
        { "unscaled again: the kept layer still fits", 40, 21, &blue, 1.0f, true, false },
        { "empty width", 0, 21, &blue, 1.0f, false, false },
        { "empty height", 40, 0, &blue, 1.0f, false, false },
        { "after an empty size", 40, 21, &blue, 1.0f, true, false },
    };

    BackgroundCache cache;
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        // A fresh transparent target each step, so a step that draws nothing leaves (0, 0)
        // transparent black.
        juce::Image target (juce::Image::ARGB, 80, 50, true, juce::SoftwareImageType());
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (step.scale));

        int layerPaints = 0;
        const bool drawn = cache.draw (g,
                                       *step.artwork,
                                       step.width,
                                       step.height,
                                       [&] (juce::Graphics& lg)
                                       {
                                           ++layerPaints;
                                           BackgroundCache::stretch (lg, *step.artwork, step.width, step.height);
                                       });
        EXPECT_EQ (drawn, step.drawn);
        EXPECT_EQ (layerPaints, step.layerPainted ? 1 : 0);
        if (drawn)
            EXPECT_EQ (target.getPixelAt (step.width / 2, step.height / 2), step.artwork->getPixelAt (0, 0));
        else
            EXPECT_EQ (target.getPixelAt (0, 0), juce::Colours::transparentBlack);
    }
}

TEST (BackgroundCache, BlitGivesThePixelsOfPaintingTheLayerDirectly)
{
    constexpr int width = 61, height = 37;
    struct Case
    {
        const char* what;
        std::function<void (juce::Graphics&)> layer;
        juce::Rectangle<int> clip;
    };
    // Opaque interiors with translucent edges of different widths, a layer
    // that is translucent inside, and repaints clipped inside and across the
    // opaque interior.
    const auto framed = [] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::orange.withAlpha (0.5f));
        g.fillRect (0, 0, width, height);
        g.setColour (juce::Colours::teal);
        g.fillRect (3, 1, width - 5, height - 4);
        g.setColour (juce::Colours::white);
        g.drawLine (6.0f, 5.0f, (float)width - 8.0f, (float)height - 8.0f, 2.0f);
    };
    const auto holed = [] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::orange.withAlpha (0.5f));
        g.fillRect (0, 0, width, height);
        juce::RectangleList<int> interior (juce::Rectangle<int> (3, 1, width - 5, height - 4));
        // A single pixel at (20, 15) is left translucent inside the opaque interior.
        interior.subtract (juce::Rectangle<int> (20, 15, 1, 1));
        g.setColour (juce::Colours::teal);
        g.fillRectList (interior);
    };
    const auto opaque = [] (juce::Graphics& g) { g.fillAll (juce::Colours::darkkhaki); };
    const Case cases[] {
        { "translucent frame", framed, { 0, 0, width, height } },
        { "translucent pixel inside", holed, { 0, 0, width, height } },
        { "fully opaque", opaque, { 0, 0, width, height } },
        { "repaint inside the opaque part", framed, { 10, 8, 12, 9 } },
        { "repaint across its edge", framed, { 0, 20, 30, 17 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // What a whole paint gives inside the repainted area; outside it the
        // backdrop stays.
        auto expected = backdrop (width, height);
        {
            auto painted = backdrop (width, height);
            juce::Graphics g (painted);
            c.layer (g);
            // Clearing first makes drawImageAt copy the painted pixels exactly. Painted is opaque,
            // so drawing it over transparent gives those pixels unchanged, and only the clipped
            // area differs from the backdrop.
            expected.clear (c.clip);
            juce::Graphics e (expected);
            e.drawImageAt (painted.getClippedImage (c.clip), c.clip.getX(), c.clip.getY());
        }
        BackgroundCache cache;
        for (int paint = 0; paint < 2; ++paint) // painting the layer, then reusing it
        {
            auto target = backdrop (width, height);
            juce::Graphics g (target);
            // Limits the paint to the case's clip, as a partial repaint would.
            g.reduceClipRegion (c.clip);
            // An empty artwork image is passed; the layer callback draws everything, and the draw
            // must still succeed.
            ASSERT_TRUE (cache.draw (g, {}, width, height, c.layer));
            EXPECT_EQ (countDifferences (expected, target), 0) << "paint " << paint;
        }
    }
}
