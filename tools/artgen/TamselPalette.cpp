// Tamsel's artwork: warm peach enamel, cream bakelite knobs, maroon lettering.

#include "core/TamselEngine.h"
#include "tools/artgen/Palette.h"

namespace artgen
{
// Only accent, ink, tick, vuInk, titlePlate, titleInk and titleGlow come from the theme. Every
// other colour is fixed here, so changing the layout's theme moves only those seven. The enamel
// look selects the brushed streak grain. The five section captions follow renderBackground's plate
// order: top row left to right, then bottom left and bottom right. The engine caption labels every
// VU meter whose source is neither input nor output.
template<>
Palette paletteOf<TamselEngine> (const Gen::Theme& theme)
{
    Palette p;
    p.accent = colourOf (theme.accent);
    p.look = Look::enamel;
    p.panelTop = juce::Colour (0xfff1d6c0);
    p.panelBottom = juce::Colour (0xffd8b093);
    p.plate = juce::Colour (0xffdcb79c);
    p.plateRim = juce::Colour (0xfff8e6d6);
    p.ink = colourOf (theme.dark);
    p.inkSoft = juce::Colour (0xff7a4d42);
    p.titlePlate = colourOf (theme.scopeBase);
    p.titleInk = colourOf (theme.light);
    p.titleGlow = colourOf (theme.accent);
    p.bezel = juce::Colour (0xff3b1820);
    p.well = juce::Colour (0xff4a2a26);
    p.tick = colourOf (theme.dark);
    p.knobBody = juce::Colour (0xfff3dcc6);
    p.knobRim = juce::Colour (0xffb98a70);
    p.knobPointer = juce::Colour (0xff8c2f3a);
    p.cap = juce::Colour (0xff6a3a36);
    p.vuFace = juce::Colour (0xfff8ead8);
    p.vuInk = colourOf (theme.dark);
    p.subtitle = words ({ "FILTER", "RESONATOR", "FEEDBACK" });
    p.engineMeterCaption = "LEVEL";
    p.sections = { "FILTERS", "MODULATION", "SQUEAK & FEEDBACK", "CHARACTER", "OUTPUT" };
    return p;
}
} // namespace artgen
