// Gurrow's artwork: sanded wood, dark walnut plates, brass knobs.

#include "core/GurrowEngine.h"
#include "tools/artgen/Palette.h"

namespace artgen
{
// Palette for GurrowEngine: accent, ink, title plate, title glow and meter ink come from the
// theme; every other colour is fixed here.
template<>
Palette paletteOf<GurrowEngine> (const Gen::Theme& theme)
{
    Palette p;
    p.accent = colourOf (theme.accent);
    // Look::wood makes renderKnobFace draw brass knobs.
    p.look = Look::wood;
    p.panelTop = juce::Colour (0xffd9b48c);
    p.panelBottom = juce::Colour (0xffb6885e);
    p.plate = juce::Colour (0xff2f2820);
    p.plateRim = juce::Colour (0xff8a6a48);
    p.ink = colourOf (theme.light);
    p.inkSoft = juce::Colour (0xffb79c7e);
    p.titlePlate = colourOf (theme.traceScreenBase);
    p.titleInk = juce::Colour (0xfff0b060);
    p.titleGlow = colourOf (theme.accent);
    p.bezel = juce::Colour (0xff1c1812);
    p.well = juce::Colour (0xff16120e);
    p.tick = juce::Colour (0xffe6c38e);
    p.knobBody = juce::Colour (0xffd9a24a);
    p.knobRim = juce::Colour (0xff7a5020);
    p.knobPointer = juce::Colour (0xff2d2522);
    p.cap = juce::Colour (0xff8a6230);
    p.vuFace = juce::Colour (0xfff4e3c4);
    p.vuInk = colourOf (theme.dark);
    // Subtitle words, meter caption and five section names are printed on the panel.
    p.subtitle = words ({ "BLOWN BOTTLE", "RESONATOR" });
    p.engineMeterCaption = "RESONANCE";
    p.sections = { "BOTTLES", "AIR FLOW", "SUB-BLOW", "LIQUID", "OUTPUT" };
    return p;
}
} // namespace artgen
