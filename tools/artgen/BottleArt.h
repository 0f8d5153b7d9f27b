#pragma once

#include "tools/artgen/Palette.h"

namespace artgen
{
/** The empty glass of a bottle slider, drawn into the background at the
    bottle's bounds (design pixels), with its shadow. The empty image is this
    spot of the background. */
void drawEmptyBottle (juce::Graphics& g, const Gen::BottleDef& bottle, int index);

/** Fills the glass with the bottle's liquid and draws the glass's highlights
    over it, in the bottle's own coordinates (origin at its top-left corner).
    Drawn over the empty image this makes the full one. */
void drawBottleLiquid (juce::Graphics& g, const Gen::BottleDef& bottle, int index);
} // namespace artgen
