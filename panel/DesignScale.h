#pragma once

#include "panel/generated/Layout.h"

#include <juce_graphics/juce_graphics.h>

/** How design pixels (the artwork's own, in which the layouts are written)
    become pixels of a panel or editor of another size: every design quantity
    is multiplied by one factor s = width / design width in single precision,
    and a rectangle used as whole pixels has each of x, y, width and height
    rounded separately to the nearest integer, halves to even (juce::roundToInt).

    Rounding the four values separately keeps every element's size the same
    wherever it sits, at the price of edges that may land a pixel apart from
    where rounding the edges would put them; widgets, repaint regions and the
    chain header all follow this one rule so that they line up. */
namespace DesignScale
{
/** s for something `width` pixels wide whose artwork is `designWidth` wide. */
inline float factor (int width, int designWidth) { return (float)width / (float)designWidth; }

/** s for a panel `width` pixels wide over the layout's artwork. */
inline float factor (const Gen::ProductLayout& layout, int width) { return factor (width, layout.designWidth); }

/** A design rectangle times s, unrounded. */
inline juce::Rectangle<float> scaled (const Gen::RectI& r, float s)
{
    return { (float)r.x * s, (float)r.y * s, (float)r.w * s, (float)r.h * s };
}

/** A rectangle of design pixels given in floats, times s, unrounded. */
inline juce::Rectangle<float> scaled (juce::Rectangle<float> r, float s)
{
    return { r.getX() * s, r.getY() * s, r.getWidth() * s, r.getHeight() * s };
}

/** Each of x, y, width and height rounded separately, halves to even. */
inline juce::Rectangle<int> wholePixels (juce::Rectangle<float> r)
{
    return { juce::roundToInt (r.getX()),
             juce::roundToInt (r.getY()),
             juce::roundToInt (r.getWidth()),
             juce::roundToInt (r.getHeight()) };
}

/** A design rectangle as the whole pixels of a panel of scale s. */
inline juce::Rectangle<int> scaledPixels (const Gen::RectI& r, float s) { return wholePixels (scaled (r, s)); }
} // namespace DesignScale
