/*
 * Paints the static background of one effect's panel. renderBackground fills the palette's
 * vertical gradient and shifts every pixel by the look's grain, which comes from a deterministic
 * hash. It then draws in a fixed order: frame and screws, the header and five captioned section
 * plates, the title badge, and the housings, wells and labels of every control the layout lists.
 * Each control is placed from the layout's own rectangles. Shapes come from drawing helpers
 * elsewhere. This file decides where they go, in what order, and with which palette colours and
 * display names.
 */
#include "tools/artgen/PanelArt.h"

#include "tools/artgen/ArtFonts.h"
#include "tools/artgen/BottleArt.h"
#include "tools/artgen/ControlArt.h"

#include <cmath>

namespace artgen
{
namespace
{
// Mixes the coordinates and a seed by wrapping multiplies, xors and shifts. The same inputs always
// give the same value, so every run paints the same grain and the output images stay byte-for-byte
// reproducible.
uint32_t hash (uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

/** -1 .. 1 from the hash. */
float noise (uint32_t x, uint32_t y, uint32_t seed) { return (float)(hash (x, y, seed) & 0xffffu) / 32767.5f - 1.0f; }

/** The surface grain of each look, as a brightness offset per pixel:
    brushed streaks for enamel, sparse flecks for lacquer, grain for wood. */
float grain (Look look, int x, int y)
{
    const auto ux = (uint32_t)x, uy = (uint32_t)y;
    switch (look)
    {
        case Look::enamel:
            // The first term depends only on the row, so a whole row shifts by one amount and
            // makes a horizontal streak. The second term changes every 7 pixels along the row.
            return 3.0f * noise (0, uy, 11u) + 1.2f * noise (ux / 7u, uy, 12u);
        case Look::lacquer:
            // On average one pixel in 1024 has its low ten hash bits all zero and is lifted by 14
            // levels as a fleck. Every pixel also gets a ±1 mottle in 3 by 3 cells.
            return ((hash (ux, uy, 21u) & 0x3ffu) == 0 ? 14.0f : 0.0f) + 1.0f * noise (ux / 3u, uy / 3u, 22u);
        case Look::wood:
        {
            const float fx = (float)x, fy = (float)y;
            // Rings advance 0.045 radians per row. A slow wave over x bends their phase, and so
            // does a noise that changes every 9 rows. The result is scaled to ±9 levels, plus ±3
            // in streaks 23 pixels long.
            const float ring =
                std::sin (0.045f * fy + 5.0f * std::sin (0.0021f * fx + 0.004f * fy) + 0.8f * noise (0, uy / 9u, 31u));
            return 9.0f * ring + 3.0f * noise (ux / 23u, uy, 32u);
        }
    }
    // Reached only if look holds a value outside the three cases.
    return 0.0f;
}

// Adds the same offset to red, green and blue, then rounds and clamps to 0..255. A channel of 250
// with an offset of 9 becomes 255. Because all three channels move together, brightness changes
// while the hue mostly stays.
void applyGrain (juce::Image& image, Look look)
{
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            const float d = grain (look, x, y);
            const auto c = pixels.getPixelColour (x, y);
            const auto shift = [d] (juce::uint8 v)
            { return (juce::uint8)juce::jlimit (0, 255, (int)std::lround ((float)v + d)); };
            pixels.setPixelColour (x, y, juce::Colour (shift (c.getRed()), shift (c.getGreen()), shift (c.getBlue())));
        }
    }
}

// A dark outline 8 px in from the edges, a thinner rim-coloured one 5 px inside it, and a screw 30
// px in from each corner. The screw's last argument grows with x: 30.3 for the left pair and 30 +
// 0.01·(w − 30) for the right pair.
void drawFrame (juce::Graphics& g, const Palette& pal, float w, float h)
{
    const juce::Rectangle<float> edge (8.0f, 8.0f, w - 16.0f, h - 16.0f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawRoundedRectangle (edge, 26.0f, 6.0f);
    g.setColour (pal.plateRim.withAlpha (0.5f));
    g.drawRoundedRectangle (edge.reduced (5.0f), 22.0f, 2.0f);

    for (const auto& p :
         { juce::Point<float> (30.0f, 30.0f), { w - 30.0f, 30.0f }, { 30.0f, h - 30.0f }, { w - 30.0f, h - 30.0f } })
        drawScrew (g, pal, p.x, p.y, 9.0f, 30.0f + p.x * 0.01f);
}

void drawTitle (juce::Graphics& g, const Gen::ProductLayout& layout, const Palette& pal)
{
    const auto area = toRect (layout.titleArea);
    const auto badge = area.reduced (6.0f, 4.0f);
    drawRaised (g, badge, 26.0f, pal.titlePlate.brighter (0.35f), pal.titlePlate.darker (0.4f), 5.5f);
    g.setColour (pal.titleGlow.withAlpha (0.7f));
    g.drawRoundedRectangle (badge.reduced (7.0f), 20.0f, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawRoundedRectangle (badge.reduced (1.5f), 25.0f, 2.0f);

    // The title is the layout id in capitals plus " FX", fitted to the badge width less 80 px. The
    // subtitle below is fitted to the width less 120 px and sits 138 px under the badge top, just
    // past the 126 px title row.
    const juce::String title = juce::String (layout.id).toUpperCase() + " FX";
    const auto titleFont = fitted (boldFont (118.0f), title, badge.getWidth() - 80.0f);
    const auto titleRow = juce::Rectangle<float> (badge.getX(), badge.getY() + 10.0f, badge.getWidth(), 126.0f);

    // A soft halo in the accent colour behind the letters.
    g.setFont (titleFont);
    // Three rings of four copies each, offset 7.5, 5 and 2.5 px, every copy at alpha 0.12. They
    // overlap most near the letters, so the halo is densest there. The embossed title is drawn
    // after them, on top.
    for (int i = 3; i >= 1; --i)
    {
        g.setColour (pal.titleGlow.withAlpha (0.12f));
        const float d = 2.5f * (float)i;
        for (const auto& o : { juce::Point<float> (-d, 0.0f), { d, 0.0f }, { 0.0f, -d }, { 0.0f, d } })
            g.drawText (title, titleRow.translated (o.x, o.y), juce::Justification::centred, false);
    }
    drawEmbossedText (g, title, titleFont, titleRow, pal.titleInk, juce::Colours::black.withAlpha (0.6f));

    const auto subFont = fitted (boldFont (27.0f), pal.subtitle, badge.getWidth() - 120.0f);
    g.setFont (subFont);
    g.setColour (pal.titleInk.withAlpha (0.75f));
    g.drawText (pal.subtitle,
                juce::Rectangle<float> (badge.getX(), badge.getY() + 138.0f, badge.getWidth(), 34.0f),
                juce::Justification::centred,
                false);
}

// Label size follows the knob: radius 40 gives 12, clamped to 17; radius 80 gives 24; radius 100
// gives 30, clamped to 28.
float labelHeight (float radius) { return juce::jlimit (17.0f, 28.0f, 0.3f * radius); }
} // namespace

juce::Image renderBackground (const Gen::ProductLayout& layout, const Palette& pal, const NameLookup& nameOf)
{
    const int width = layout.designWidth, height = layout.designHeight;
    const float w = (float)width, h = (float)height;
    juce::Image image (juce::Image::RGB, width, height, true);

    {
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (pal.panelTop, 0.0f, 0.0f, pal.panelBottom, 0.0f, h, false));
        g.fillAll();
    }
    // The gradient's Graphics lives in its own scope and is gone before the pixels are edited
    // directly. Grain therefore lies only on the gradient. Everything drawn afterwards with the
    // second Graphics stays smooth.
    applyGrain (image, pal.look);

    juce::Graphics g (image);
    drawFrame (g, pal, w, h);

    // Section plates, each behind one group of controls, captioned.
    drawPlate (g, pal, { 36.0f, 40.0f, w - 72.0f, 180.0f }, 22.0f);
    // Five plates at fixed coordinates, top row left to right, then bottom row. Each is paired by
    // index with pal.sections, so sections needs at least five entries. A caption sits in a 28 px
    // strip inset 26 by 12 from its plate's top-left.
    const juce::Rectangle<float> plates[] {
        { 96.0f, 300.0f, 808.0f, 650.0f },   { 944.0f, 380.0f, 812.0f, 538.0f },   { 1792.0f, 300.0f, 850.0f, 600.0f },
        { 96.0f, 1034.0f, 1204.0f, 332.0f }, { 1324.0f, 936.0f, 1318.0f, 430.0f },
    };
    for (int i = 0; i < 5; ++i)
    {
        drawPlate (g, pal, plates[i], 28.0f);
        g.setColour (pal.inkSoft);
        g.setFont (boldFont (22.0f));
        g.drawText (pal.sections[i],
                    plates[i].reduced (26.0f, 12.0f).withHeight (28.0f),
                    juce::Justification::centredLeft,
                    false);
    }

    drawTitle (g, layout, pal);

    // Fixed lettering at the left of the header plate, in the softer ink.
    g.setColour (pal.inkSoft);
    g.setFont (boldFont (30.0f));
    g.drawText (
        "MARVANE", juce::Rectangle<float> (64.0f, 90.0f, 170.0f, 40.0f), juce::Justification::centredLeft, false);

    drawPresetSlot (g, pal, toRect (layout.presetBox));
    drawBypassSlot (g, pal, toRect (layout.bypassRect));

    const auto out = toRect (layout.outputFader);
    drawFaderTrack (g, pal, out, false);
    // Labels take their text from nameOf, so they show each parameter's display name rather than
    // its id. The output fader's name sits 6 px below its track; the ceiling fader's, further
    // down, sits 13 px below.
    drawLabel (
        g, nameOf ("output").toUpperCase(), pal.ink, out.getCentreX(), out.getBottom() + 6.0f, 19.0f, 200.0f, true);

    drawLedSocket (g, pal, toRect (layout.signalLed), juce::Colour (0xff6fe36a));
    drawLedSocket (g, pal, toRect (layout.hotLed), juce::Colour (0xffff4040));
    drawPanicButton (g, pal, toRect (layout.panicRect));

    drawScreenBezel (g, pal, toRect (layout.traceScreen), 18.0f);
    drawScreenBezel (g, pal, toRect (layout.scopeScreen), 42.0f);

    const auto ceiling = toRect (layout.ceilingFader);
    drawFaderTrack (g, pal, ceiling, true);
    drawLabel (g,
               nameOf ("ceiling").toUpperCase(),
               pal.ink,
               ceiling.getCentreX(),
               ceiling.getBottom() + 13.0f,
               19.0f,
               110.0f,
               true);

    // The LED meter housing is drawn only when the layout gives it a nonzero width.
    if (layout.ledMeter.w > 0)
        drawLedMeterHousing (g, pal, toRect (layout.ledMeter));

    for (int i = 0; i < layout.numVus; ++i)
    {
        const auto& vu = layout.vus[i];
        // Source 0 is captioned INPUT and 1 OUTPUT. Any other source takes the palette's engine
        // caption.
        const juce::String caption = vu.source == 0 ? "INPUT" : (vu.source == 1 ? "OUTPUT" : pal.engineMeterCaption);
        drawVuFace (g, pal, vu, caption);
    }

    for (int i = 0; i < layout.numKnobs; ++i)
    {
        const auto& k = layout.knobs[i];
        // The name sits 1.2·r + 4 below the centre, clear of the well. Its width is at least 130
        // px or 2.6·r, whichever is larger. The last argument is true only for radii above 30.
        drawKnobWell (g, pal, k.cx, k.cy, k.radius);
        drawLabel (g,
                   nameOf (k.id).toUpperCase(),
                   pal.ink,
                   k.cx,
                   k.cy + 1.2f * k.radius + 4.0f,
                   labelHeight (k.radius),
                   juce::jmax (130.0f, 2.6f * k.radius),
                   k.radius > 30.0f);
    }

    for (int i = 0; i < layout.numToggles; ++i)
    {
        const auto& t = layout.toggles[i];
        const auto area = toRect (t.bounds);
        const auto name = nameOf (t.id).toUpperCase();

        // The lever switch is named beneath; the push button, which has a
        // bottle or a knob below it in every effect, to its right.
        if (i == 0)
        {
            // Only toggle 0 gets the lever. Every later toggle is a push button, with its name
            // fitted to 230 px in a 240 px box 10 px to its right.
            drawLeverToggle (g, pal, area, false);
            drawLabel (g, name, pal.ink, area.getCentreX(), area.getBottom() + 6.0f, 19.0f, 190.0f, true);
        }
        else
        {
            drawPushButton (g, pal, area);
            g.setColour (pal.ink);
            g.setFont (fitted (boldFont (19.0f), name, 230.0f));
            g.drawText (name,
                        juce::Rectangle<float> (area.getRight() + 10.0f, area.getCentreY() - 14.0f, 240.0f, 28.0f),
                        juce::Justification::centredLeft,
                        false);
        }
    }

    for (int i = 0; i < layout.numBottles; ++i)
    {
        const auto& b = layout.bottles[i];
        // Bottles are drawn empty here, with their index; the liquid belongs to the moving parts
        // drawn on top.
        drawEmptyBottle (g, b, i);
        const auto area = toRect (b.bounds);
        drawLabel (
            g, nameOf (b.id).toUpperCase(), pal.ink, area.getCentreX(), area.getBottom() + 6.0f, 21.0f, 180.0f, true);
    }

    return image;
}
} // namespace artgen
