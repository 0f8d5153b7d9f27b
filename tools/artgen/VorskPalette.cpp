// Vorsk's artwork: dark plum lacquer, raspberry rubber knobs, pink lettering.

#include "core/VorskEngine.h"
#include "tools/artgen/Palette.h"

namespace artgen
{
// Here only accent, ink, titleGlow and vuInk come from the theme. The title lettering, the ticks
// and the rest are fixed. Ink takes the theme's light colour, for lettering on dark plates. The
// lacquer look selects sparse flecks as the surface grain. The captions map to the five plates in
// the same order as every palette's, and the engine caption labels the third kind of VU source.
template<>
Palette paletteOf<VorskEngine> (const Gen::Theme& theme)
{
    Palette p;
    p.accent = colourOf (theme.accent);
    p.look = Look::lacquer;
    p.panelTop = juce::Colour (0xff43223a);
    p.panelBottom = juce::Colour (0xff26111d);
    p.plate = juce::Colour (0xff1f0d18);
    p.plateRim = juce::Colour (0xff6a3a58);
    p.ink = colourOf (theme.light);
    p.inkSoft = juce::Colour (0xffb98a9c);
    p.titlePlate = juce::Colour (0xff14070f);
    p.titleInk = juce::Colour (0xffff8fb5);
    p.titleGlow = colourOf (theme.accent);
    p.bezel = juce::Colour (0xff140810);
    p.well = juce::Colour (0xff0e050b);
    p.tick = juce::Colour (0xffe8bfbc);
    p.knobBody = juce::Colour (0xffb23f69);
    p.knobRim = juce::Colour (0xff5e1a36);
    p.knobPointer = juce::Colour (0xfffbe3e6);
    p.cap = juce::Colour (0xff6e2a4c);
    p.vuFace = juce::Colour (0xfff3dcd8);
    p.vuInk = colourOf (theme.dark);
    p.subtitle = words ({ "CRUSH", "SQUASH", "PUNCH" });
    p.engineMeterCaption = "GAIN";
    p.sections = { "SQUASH & FILTER", "MODULATION", "VORSK", "CHARACTER", "OUTPUT" };
    return p;
}
} // namespace artgen
