#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artgen
{
/** The maker's wordmark for dark grounds (the About card): five rounded bars,
    the middle one orange, the name in bold off-white lower case and a grey
    tagline beneath, on transparent. 2874 x 908 ARGB. */
juce::Image renderLightLogo();

/** The wordmark for the chain header: dark on an off-white ground, the bars
    standing like a level meter with the tallest one orange. 1096 x 366 ARGB. */
juce::Image renderDarkLogo();
} // namespace artgen
