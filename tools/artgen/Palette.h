#pragma once

#include "panel/generated/Layout.h"

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>

namespace artgen
{
/** The surface and knobs a palette is drawn with. */
enum class Look
{
    enamel,  ///< brushed enamel, bakelite knobs (Tamsel)
    lacquer, ///< flecked lacquer, rubber knobs (Vorsk)
    wood     ///< grained wood, brass knobs (Gurrow)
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

/** The palette of the effect whose engine class is E, over its layout's
    theme. Every effect has one, in tools/artgen/<Effect>Palette.cpp; the
    build stops when it is missing. */
template<class E>
Palette paletteOf (const Gen::Theme& theme);

/** Words spaced by middle dots, as the subtitles show them:
    "CRUSH  ·  SQUASH  ·  PUNCH". */
juce::String words (std::initializer_list<const char*> list);

/** The theme colour word as a juce::Colour. */
inline juce::Colour colourOf (uint32_t argb) { return juce::Colour (argb); }
} // namespace artgen
