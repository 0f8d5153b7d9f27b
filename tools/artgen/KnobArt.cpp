/*
 * Renders a knob's face into its own transparent square image in one of three styles chosen by the
 * palette's look: bakelite for enamel, rubber for lacquer and brass for wood. Each style paints
 * concentric layers from the outside in and ends with the same pointer bar standing straight up at
 * twelve o'clock. Every size is a fraction of the knob's radius, and knobImageSide fixes the
 * square they are drawn in.
 */
#include "tools/artgen/KnobArt.h"

#include <cmath>

namespace artgen
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// The knob's centre is (c, c), so one value serves both axes.
void fillCircle (juce::Graphics& g, float c, float r) { g.fillEllipse (c - r, c - r, 2.0f * r, 2.0f * r); }

void pointer (juce::Graphics& g, float c, float from, float to, float width, juce::Colour colour)
{
    g.setColour (colour);
    juce::Path p;
    // Bar from radius from to radius to straight above the centre, its ends fully rounded.
    p.addRoundedRectangle (c - 0.5f * width, c - to, width, to - from, 0.5f * width);
    g.fillPath (p);
}

// Cream bakelite: a knurled skirt, a domed body and a shallow dished cap.
void bakelite (juce::Graphics& g, const Palette& pal, float c, float r)
{
    juce::Path skirt;
    const int bumps = 32;
    // 4 * 32 = 128 segments; i runs to 128 inclusive so the last point lands on the first.
    for (int i = 0; i <= 4 * bumps; ++i)
    {
        const float a = 2.0f * pi * (float)i / (float)(4 * bumps);
        // Radius swings between 0.93 r and r thirty-two times around, giving the bumps of the
        // knurled skirt.
        const float rr = r * (0.965f + 0.035f * std::cos (a * (float)bumps));
        const juce::Point<float> pt (c + rr * std::sin (a), c - rr * std::cos (a));
        if (i == 0)
            skirt.startNewSubPath (pt);
        else
            skirt.lineTo (pt);
    }
    skirt.closeSubPath();
    juce::ColourGradient edge (pal.knobRim.brighter (0.3f), c, c, pal.knobRim.darker (0.3f), c + r, c, true);
    g.setGradientFill (edge);
    g.fillPath (skirt);

    juce::ColourGradient body (pal.knobBody.brighter (0.2f), c, c, pal.knobBody.darker (0.12f), c + 0.86f * r, c, true);
    g.setGradientFill (body);
    fillCircle (g, c, 0.86f * r);
    g.setColour (pal.knobRim.withAlpha (0.6f));
    g.drawEllipse (c - 0.86f * r, c - 0.86f * r, 1.72f * r, 1.72f * r, juce::jmax (1.0f, 0.02f * r));

    // Shading runs the other way from the body, darker at the centre and lighter at the cap's rim,
    // so the cap reads as dished.
    juce::ColourGradient cap (pal.knobBody.darker (0.1f), c, c, pal.knobBody.brighter (0.3f), c + 0.55f * r, c, true);
    g.setGradientFill (cap);
    fillCircle (g, c, 0.55f * r);
    g.setColour (pal.knobRim.withAlpha (0.4f));
    g.drawEllipse (c - 0.55f * r, c - 0.55f * r, 1.1f * r, 1.1f * r, juce::jmax (1.0f, 0.015f * r));

    pointer (g, c, 0.18f * r, 0.97f * r, juce::jmax (3.0f, 0.075f * r), pal.knobPointer);
}

// Raspberry rubber: a soft blob with a glossy ring and a light stripe.
void rubber (juce::Graphics& g, const Palette& pal, float c, float r)
{
    juce::ColourGradient body (pal.knobBody.brighter (0.25f), c, c, pal.knobRim, c + r, c, true);
    // Extra stop at 0.75 holds the body colour until three quarters out, then shades to the rim
    // colour.
    body.addColour (0.75, pal.knobBody);
    g.setGradientFill (body);
    fillCircle (g, c, r);

    g.setColour (juce::Colours::white.withAlpha (0.14f));
    g.drawEllipse (c - 0.8f * r, c - 0.8f * r, 1.6f * r, 1.6f * r, juce::jmax (1.5f, 0.05f * r));
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.drawEllipse (c - 0.98f * r, c - 0.98f * r, 1.96f * r, 1.96f * r, juce::jmax (1.0f, 0.03f * r));

    juce::ColourGradient top (
        pal.knobBody.brighter (0.1f), c, c - 0.5f * r, pal.knobBody.darker (0.15f), c, c + 0.5f * r, false);
    g.setGradientFill (top);
    fillCircle (g, c, 0.5f * r);

    pointer (g, c, 0.42f * r, 0.93f * r, juce::jmax (3.5f, 0.1f * r), pal.knobPointer);
}

// Turned brass: fine knurls, concentric turning marks and an engraved line.
void brass (juce::Graphics& g, const Palette& pal, float c, float r)
{
    g.setColour (pal.knobRim);
    fillCircle (g, c, r);
    const int knurls = 60;
    g.setColour (pal.knobRim.darker (0.5f));
    // Sixty radial strokes from 0.9 r to the edge; the face drawn next stops at 0.86 r, so they
    // stay visible.
    for (int i = 0; i < knurls; ++i)
    {
        const float a = 2.0f * pi * (float)i / (float)knurls;
        g.drawLine (c + 0.9f * r * std::sin (a),
                    c - 0.9f * r * std::cos (a),
                    c + r * std::sin (a),
                    c - r * std::cos (a),
                    juce::jmax (1.0f, 0.018f * r));
    }

    juce::ColourGradient face (
        pal.knobBody.brighter (0.35f), c, c, pal.knobBody.darker (0.25f), c + 0.86f * r, c, true);
    g.setGradientFill (face);
    fillCircle (g, c, 0.86f * r);

    for (int i = 1; i <= 6; ++i)
    {
        // Six rings at 0.86 r * i / 6.5, from about 0.13 r to 0.79 r, alternating faint white and
        // black.
        const float rr = 0.86f * r * (float)i / 6.5f;
        g.setColour ((i % 2 == 0 ? juce::Colours::white : juce::Colours::black).withAlpha (0.08f));
        g.drawEllipse (c - rr, c - rr, 2.0f * rr, 2.0f * rr, juce::jmax (1.0f, 0.02f * r));
    }

    g.setColour (pal.knobRim.darker (0.2f));
    fillCircle (g, c, 0.16f * r);
    pointer (g, c, 0.3f * r, 0.96f * r, juce::jmax (3.0f, 0.07f * r), pal.knobPointer);
}
} // namespace

int knobImageSide (float radius)
{
    // Side is 3 r rounded up, then made even, leaving half a radius of margin round the knob and
    // putting the centre 0.5 * side on a whole pixel: r = 20.3 gives 61, then 62.
    const int side = (int)std::ceil (3.0f * radius);
    return side + (side % 2);
}

juce::Image renderKnobFace (const Palette& pal, const Gen::KnobDef& knob)
{
    const int side = knobImageSide (knob.radius);
    // true clears the image to transparent, so only the knob itself covers anything.
    juce::Image image (juce::Image::ARGB, side, side, true);
    juce::Graphics g (image);
    const float c = 0.5f * (float)side;

    switch (pal.look)
    {
        case Look::enamel:
            bakelite (g, pal, c, knob.radius);
            break;
        case Look::lacquer:
            rubber (g, pal, c, knob.radius);
            break;
        case Look::wood:
            brass (g, pal, c, knob.radius);
            break;
    }

    return image;
}
} // namespace artgen
