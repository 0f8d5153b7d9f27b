#pragma once

#include <juce_graphics/juce_graphics.h>

/** Fills the circle of radius `radius` around `centre` with `colour` fading
    from alpha 0xf2 in the middle to nothing at the rim: the lit look of the
    panel's toggles and panic button. */
inline void fillRadialGlow (juce::Graphics& g, juce::Colour colour, juce::Point<float> centre, float radius)
{
    g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8)0xf2),
                                             centre,
                                             colour.withAlpha ((juce::uint8)0),
                                             centre.translated (radius, 0.0f),
                                             true));
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}
