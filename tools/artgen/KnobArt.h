#pragma once

#include "tools/artgen/Palette.h"

namespace artgen
{
/** Side of a knob image: the smallest even number of pixels not below three
    times the knob's radius. */
int knobImageSide (float radius);

/** The knob's face, centred in a transparent square of knobImageSide pixels,
    with its pointer at twelve o'clock. The panel turns the whole image. */
juce::Image renderKnobFace (const Palette& pal, const Gen::KnobDef& knob);
} // namespace artgen
