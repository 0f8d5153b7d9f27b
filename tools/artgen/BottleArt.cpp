#include "tools/artgen/BottleArt.h"

#include <cstring>

namespace artgen
{
namespace
{
/** Proportions of one glass. Each bottle gets one of four shapes, so the
    row of thirteen looks like a collection rather than a set. */
struct Shape
{
    float neck;      ///< neck width, fraction of the body width
    float roundness; ///< bottom corner radius, fraction of half the body width
    float taper;     ///< top of the body as a fraction of its bottom width
    float lip;       ///< lip width, fraction of the neck width
};

Shape shapeOf (int index)
{
    static const Shape shapes[] {
        { 0.34f, 0.35f, 1.0f, 1.35f },  // wine bottle
        { 0.30f, 1.0f, 1.0f, 1.3f },    // round-bottomed flask
        { 0.46f, 0.2f, 1.0f, 1.2f },    // wide jar
        { 0.30f, 0.25f, 0.62f, 1.35f }, // conical flask
    };
    return shapes[index % 4];
}

struct Frame
{
    float w, h;     ///< the bottle's bounds
    float top, bot; ///< liquid surface at maximum and minimum, local y
};

Frame frameOf (const Gen::BottleDef& b)
{
    return {
        (float)b.bounds.w, (float)b.bounds.h, b.liquidTopY - (float)b.bounds.y, b.liquidBottomY - (float)b.bounds.y
    };
}

float glassThickness (const Frame& f) { return juce::jlimit (3.0f, 6.0f, 0.04f * f.w); }

/** The glass's outline, shrunk by inset on every side (0 for the outside,
    the glass thickness for the inside). */
juce::Path glassPath (const Frame& f, const Shape& s, float inset)
{
    const float t = glassThickness (f);
    const float cx = 0.5f * f.w;
    const float margin = juce::jmax (4.0f, 0.07f * f.w);
    const float halfBody = 0.5f * f.w - margin - inset;
    const float halfTop = halfBody * s.taper;
    const float bottom = juce::jmin (f.bot + t, f.h - 4.0f) - inset;
    const float wallTop = f.top;
    const float lipTop = 3.0f + inset;
    const float lipH = juce::jmax (6.0f, 0.1f * f.top);
    const float neckHalf = 0.5f * s.neck * (2.0f * halfBody + 2.0f * inset) - inset;
    const float lipHalf = s.lip * (neckHalf + inset) - inset;
    const float neckBottom = lipTop + lipH + 0.45f * (wallTop - lipTop - lipH);
    const float rb = juce::jmin (s.roundness * halfBody, bottom - wallTop);

    juce::Path p;
    p.startNewSubPath (cx - lipHalf, lipTop);
    p.lineTo (cx + lipHalf, lipTop);
    p.lineTo (cx + lipHalf, lipTop + lipH);
    p.lineTo (cx + neckHalf, lipTop + lipH);
    p.lineTo (cx + neckHalf, neckBottom);
    p.quadraticTo (cx + halfTop, neckBottom, cx + halfTop, wallTop);
    p.lineTo (cx + halfBody, bottom - rb);
    p.quadraticTo (cx + halfBody, bottom, cx + halfBody - rb, bottom);
    p.lineTo (cx - halfBody + rb, bottom);
    p.quadraticTo (cx - halfBody, bottom, cx - halfBody, bottom - rb);
    p.lineTo (cx - halfTop, wallTop);
    p.quadraticTo (cx - halfTop, neckBottom, cx - neckHalf, neckBottom);
    p.lineTo (cx - neckHalf, lipTop + lipH);
    p.lineTo (cx - lipHalf, lipTop + lipH);
    p.closeSubPath();
    return p;
}

/** Highlights that sit on the glass's surface, over the liquid too. */
void drawGlassSurface (juce::Graphics& g, const Frame& f, const Shape& s)
{
    const float t = glassThickness (f);
    const auto outer = glassPath (f, s, 0.0f);
    const auto inner = glassPath (f, s, t);

    g.setColour (juce::Colours::white.withAlpha (0.55f));
    g.strokePath (outer, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved));
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.strokePath (inner, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved));

    // A long reflection down the left of the body and a short one on the right.
    const float margin = juce::jmax (4.0f, 0.07f * f.w);
    const float bodyW = f.w - 2.0f * margin;
    const float y0 = f.top + 0.12f * (f.bot - f.top);
    const float y1 = f.bot - 0.2f * (f.bot - f.top);
    const float x0 = margin + (1.0f - s.taper) * 0.5f * bodyW + 0.12f * bodyW * s.taper + t;
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.fillRoundedRectangle (x0, y0, juce::jmax (3.0f, 0.07f * bodyW), y1 - y0, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.fillRoundedRectangle (f.w - margin - 0.16f * bodyW - t,
                            y0 + 0.1f * (y1 - y0),
                            juce::jmax (2.0f, 0.035f * bodyW),
                            0.3f * (y1 - y0),
                            3.0f);
}

void drawCork (juce::Graphics& g, const Frame& f, const Shape& s)
{
    const float margin = juce::jmax (4.0f, 0.07f * f.w);
    const float neckHalf = 0.5f * s.neck * (f.w - 2.0f * margin);
    const float lipH = juce::jmax (6.0f, 0.1f * f.top);
    const juce::Rectangle<float> cork (
        0.5f * f.w - 0.92f * neckHalf, 0.0f, 1.84f * neckHalf, 3.0f + lipH + 0.3f * f.top);
    juce::ColourGradient wood (
        juce::Colour (0xffc89a68), cork.getX(), 0.0f, juce::Colour (0xff7a5232), cork.getRight(), 0.0f, false);
    g.setGradientFill (wood);
    g.fillRoundedRectangle (cork, 3.0f);
    g.setColour (juce::Colour (0xff5a3a22).withAlpha (0.6f));
    for (int i = 1; i < 4; ++i)
        g.fillEllipse (cork.getX() + cork.getWidth() * 0.22f * (float)i,
                       cork.getY() + cork.getHeight() * 0.2f * (float)i,
                       2.5f,
                       2.5f);
}
} // namespace

void drawEmptyBottle (juce::Graphics& g, const Gen::BottleDef& bottle, int index)
{
    const auto f = frameOf (bottle);
    const auto s = shapeOf (index);
    const float t = glassThickness (f);

    g.saveState();
    g.addTransform (juce::AffineTransform::translation ((float)bottle.bounds.x, (float)bottle.bounds.y));

    const float margin = juce::jmax (4.0f, 0.07f * f.w);
    const float bottom = juce::jmin (f.bot + t, f.h - 4.0f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillEllipse (margin, bottom - 5.0f, f.w - 2.0f * margin, 9.0f);

    const auto outer = glassPath (f, s, 0.0f);
    const auto inner = glassPath (f, s, t);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.fillPath (outer);
    g.setColour (juce::Colours::black.withAlpha (0.28f));
    g.fillPath (inner);
    drawGlassSurface (g, f, s);

    if (std::strcmp (bottle.id, "cork") == 0)
        drawCork (g, f, s);

    g.restoreState();
}

void drawBottleLiquid (juce::Graphics& g, const Gen::BottleDef& bottle, int index)
{
    const auto f = frameOf (bottle);
    const auto s = shapeOf (index);
    const auto inner = glassPath (f, s, glassThickness (f));
    const auto area = inner.getBounds();
    const auto liquid = juce::Colour (bottle.liquidColour);

    juce::ColourGradient fill (
        liquid.darker (0.35f), area.getX(), 0.0f, liquid.darker (0.45f), area.getRight(), 0.0f, false);
    fill.addColour (0.3, liquid.brighter (0.35f));
    fill.addColour (0.55, liquid);
    g.setGradientFill (fill);
    g.fillPath (inner);

    // Depth: the liquid darkens towards the bottom of the glass.
    juce::ColourGradient depth (
        juce::Colours::transparentBlack, 0.0f, f.top, juce::Colours::black.withAlpha (0.25f), 0.0f, f.bot, false);
    g.setGradientFill (depth);
    g.fillPath (inner);

    drawGlassSurface (g, f, s);

    if (std::strcmp (bottle.id, "cork") == 0)
        drawCork (g, f, s);
}
} // namespace artgen
