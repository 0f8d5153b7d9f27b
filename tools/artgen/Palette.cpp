#include "tools/artgen/Palette.h"

#include <cstring>

namespace artgen
{
Palette paletteFor (const Gen::ProductLayout& layout)
{
    const auto& theme = layout.theme;
    const auto dot = juce::String::fromUTF8 ("  \xc2\xb7  ");
    Palette p;
    p.accent = colourOf (theme.accent);

    if (std::strcmp (layout.id, "vorsk") == 0)
    {
        p.look = Look::vorsk;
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
        p.subtitle = "CRUSH" + dot + "SQUASH" + dot + "PUNCH";
        p.engineMeterCaption = "GAIN";
        p.sections = { "SQUASH & FILTER", "MODULATION", "VORSK", "CHARACTER", "OUTPUT" };
    }
    else if (std::strcmp (layout.id, "gurrow") == 0)
    {
        p.look = Look::gurrow;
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
        p.subtitle = "BLOWN BOTTLE" + dot + "RESONATOR";
        p.engineMeterCaption = "RESONANCE";
        p.sections = { "BOTTLES", "AIR FLOW", "SUB-BLOW", "LIQUID", "OUTPUT" };
    }
    else
    {
        p.look = Look::tamsel;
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
        p.subtitle = "FILTER" + dot + "RESONATOR" + dot + "FEEDBACK";
        p.engineMeterCaption = "LEVEL";
        p.sections = { "FILTERS", "MODULATION", "SQUEAK & FEEDBACK", "CHARACTER", "OUTPUT" };
    }

    return p;
}
} // namespace artgen
