/*
 * Checks that a design rectangle scaled to a target width keeps its x, y, width and height each on
 * its own, each rounded with halves going to the even neighbour. It also checks that the same
 * rectangle given in floats, scaled and then turned into whole pixels, lands on exactly the same
 * pixels.
 */
#include "panel/DesignScale.h"
#include "panel/generated/TamselLayout.h"

#include <gtest/gtest.h>

TEST (DesignScale, EachValueIsScaledAndRoundedOnItsOwnHalvesToEven)
{
    struct Case
    {
        const char* what;
        Gen::RectI design;
        int width;
        juce::Rectangle<int> pixels;
    };
    const Case cases[] {
        { "design size", { 671, 81, 146, 53 }, 2688, { 671, 81, 146, 53 } },
        { "half size: 335.5, 40.5 and 26.5 go to the even neighbour", { 671, 81, 146, 53 }, 1344, { 336, 40, 73, 26 } },
        { "halves both ways", { 1, 3, 5, 7 }, 1344, { 0, 2, 2, 4 } },
        { "a third", { 3, 4, 5, 6 }, 896, { 1, 1, 2, 2 } },
        { "fractional scale", { 2688, 1344, 269, 1 }, 1000, { 1000, 500, 100, 0 } },
        { "twice the design size", { 1, 2, 3, 4 }, 5376, { 2, 4, 6, 8 } },
        // Rounding the edges instead would give (2, 2, 1, 1): the size is kept, not the right edge.
        { "sizes, not edges", { 3, 3, 3, 3 }, 1344, { 2, 2, 2, 2 } },
        { "a one-pixel element can vanish", { 1, 1, 1, 1 }, 1344, { 0, 0, 0, 0 } },
        { "an element the effect lacks", { 0, 0, 0, 0 }, 1999, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The factor is the width over the design width of 2688. At 1344 it is 0.5, so 671 gives
        // 335.5 and rounds to 336, while 81 gives 40.5 and 53 gives 26.5, rounding down to 40 and
        // 26.
        const float s = DesignScale::factor (Gen::tamselLayout, c.width); // designWidth 2688
        EXPECT_EQ (DesignScale::scaledPixels (c.design, s), c.pixels);

        // Design rectangles given in floats (a needle's box) scale the same way.
        const juce::Rectangle<float> asFloats (
            (float)c.design.x, (float)c.design.y, (float)c.design.w, (float)c.design.h);
        // Both paths must agree pixel for pixel, so a float box and an integer rectangle from one
        // design never end up a pixel apart.
        EXPECT_EQ (DesignScale::wholePixels (DesignScale::scaled (asFloats, s)), c.pixels);
    }
}
