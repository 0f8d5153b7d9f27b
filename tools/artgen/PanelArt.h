#pragma once

#include "tools/artgen/Palette.h"

#include <functional>

namespace artgen
{
/** The display name of a parameter id of the layout's effect. */
using NameLookup = std::function<juce::String (const char* id)>;

/** The panel background: an RGB image of the layout's design size carrying the
    static look of every control at its place (knob wells and scales with their
    names, glass bottles, toggle housings, fader tracks, LED sockets, meter
    faces, screen frames, the panic button, the preset box area) and the title
    lettering in titleArea. The panel paints the screens, needles and LEDs and
    the widgets their moving parts on top of it. */
juce::Image renderBackground (const Gen::ProductLayout& layout, const Palette& pal, const NameLookup& nameOf);
} // namespace artgen
