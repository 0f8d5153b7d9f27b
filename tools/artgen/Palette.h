#pragma once

#include "panel/generated/Layout.h"

#include <juce_graphics/juce_graphics.h>

namespace artgen
{
/** Which of the three looks a layout gets. */
enum class Look
{
    tamsel, ///< warm peach enamel, cream bakelite knobs, maroon lettering
    vorsk,  ///< dark plum lacquer, raspberry rubber knobs, pink lettering
    gurrow  ///< sanded wood, dark walnut plates, brass knobs and glass bottles
};

/** The colours and words of one effect's artwork. The theme colours of the
    layout are used where the widgets draw on top (accent glows, screens), the
    rest gives each effect its own surface. */
struct Palette
{
    Look look;
    juce::Colour panelTop, panelBottom; ///< the panel's base gradient
    juce::Colour plate, plateRim;       ///< recessed section plates
    juce::Colour ink, inkSoft;          ///< lettering on the plates
    juce::Colour titlePlate, titleInk, titleGlow;
    juce::Colour bezel;  ///< frames around screens and meters
    juce::Colour well;   ///< knob wells
    juce::Colour tick;   ///< knob scales
    juce::Colour accent; ///< the theme accent
    juce::Colour knobBody, knobRim, knobPointer;
    juce::Colour cap; ///< housings of toggles, buttons and fader thumbs
    juce::Colour vuFace, vuInk;
    juce::String subtitle;
    juce::String engineMeterCaption;
    juce::StringArray sections; ///< captions of the five plates, left to right, top to bottom
};

Palette paletteFor (const Gen::ProductLayout& layout);

/** The theme colour word as a juce::Colour. */
inline juce::Colour colourOf (uint32_t argb) { return juce::Colour (argb); }
} // namespace artgen
