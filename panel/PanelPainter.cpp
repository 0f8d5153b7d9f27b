/*
 * Paints every part of a panel that is not a child widget, in a fixed order: the background, the
 * trace screen, the scope, the LED bar, the VU needles and the two LEDs. paint derives the scale
 * factor s once and passes it to each draw method, which multiplies its layout rectangle by it.
 * Through the BackgroundCache the background, and when allowed both screens' glass, come from one
 * static layer, so a repaint mostly strokes live content. Each screen method first tests the clip
 * region against screenArea and returns early, which skips building its paths. Every trace is
 * drawn through glowPath.
 */
#include "panel/PanelPainter.h"

#include "panel/DesignScale.h"

#include <cmath>

namespace
{
// Each trace element and the write position are loaded independently with no ordering between
// them, so one frame may mix older and newer samples.
constexpr auto relaxed = std::memory_order_relaxed;

using DesignScale::scaled;

// Replaces the colour's alpha with a, which is meant to lie in 0..255.
juce::Colour alpha (juce::Colour c, int a) { return c.withAlpha ((juce::uint8)a); }

/** Every pixel a screen can touch: its glass fills `screen`, its traces are
    clipped to `traceClip` rounded. A repaint elsewhere (a knob being turned,
    a bottle's wave) skips the screen, and with it the stroking of its traces. */
juce::Rectangle<int> screenArea (juce::Rectangle<float> screen, juce::Rectangle<float> traceClip)
{
    // The glass is rounded outward so a fractional edge still counts, and the clip is rounded to
    // nearest, which matches the reduceClipRegion calls that use toNearestInt.
    return screen.getSmallestIntegerContainer().getUnion (traceClip.toNearestInt());
}
} // namespace

// Copies the theme's colours one for one; nothing is derived from them.
PanelColours::PanelColours (const Gen::Theme& theme)
    : scopeBase (theme.scopeBase)
    , gridColour (theme.gridColour)
    , lfoColour (theme.lfoColour)
    , modColour (theme.modColour)
    , scopeColour (theme.scopeColour)
    , ghostColour (theme.ghostColour)
    , accent (theme.accent)
    , traceScreenBase (theme.traceScreenBase)
{
}

// Keeps references only, so every argument must outlive the painter. backgroundCache may be null,
// and paint then stretches the background itself.
PanelPainter::PanelPainter (const Gen::ProductLayout& layoutIn,
                            const PanelStyle& styleIn,
                            const Readout& readoutIn,
                            const PanelColours& coloursIn,
                            const PanelDisplay& displayIn,
                            const juce::Image& backgroundIn,
                            BackgroundCache* backgroundCacheIn)
    : layout (layoutIn)
    , style (styleIn)
    , readout (readoutIn)
    , colours (coloursIn)
    , display (displayIn)
    , background (backgroundIn)
    , backgroundCache (backgroundCacheIn)
{
}

void PanelPainter::paint (juce::Graphics& g, int width, int height) const
{
    // s maps design pixels to panel pixels and comes from the width; the height only sizes the
    // background stretch.
    const float s = DesignScale::factor (layout, width);

    // The glass of both screens only changes with the size. In the painting
    // order only the trace screen's traces come between the two, and they are
    // clipped to the trace screen; when that clip stays off the scope's glass,
    // both can go into the static layer with the same result.
    const auto traceClip = scaled (layout.traceScreen, s).toNearestInt();
    const auto scopeGlass = scaled (layout.scopeScreen, s).getSmallestIntegerContainer();
    // Example: with the trace clip spanning x 10..200 and the scope glass starting at x 220, both
    // glasses join the cached layer. Any overlap keeps them out, so trace strokes reaching the
    // scope stay under its glass in painting order.
    const bool glassInLayer = !traceClip.intersects (scopeGlass);

    // When draw reports false, nothing came from the cache, so the background is stretched
    // directly below and each screen paints its own glass.
    const bool cached = backgroundCache != nullptr &&
                        backgroundCache->draw (g,
                                               background,
                                               width,
                                               height,
                                               [&] (juce::Graphics& lg)
                                               {
                                                   BackgroundCache::stretch (lg, background, width, height);
                                                   if (glassInLayer)
                                                   {
                                                       drawTraceGlass (lg, s);
                                                       drawScopeGlass (lg, s);
                                                   }
                                               });
    if (!cached)
        BackgroundCache::stretch (g, background, width, height);

    // Glass counts as drawn only when the cache supplied the layer and that layer held the glass.
    const bool glassDrawn = cached && glassInLayer;
    drawTraceScreen (g, s, glassDrawn);
    drawScope (g, s, glassDrawn);
    drawLedBar (g, s);
    drawNeedles (g, s);
    drawLeds (g, s);
}

void PanelPainter::drawTraceGlass (juce::Graphics& g, float s) const
{
    // Corner radius of 18 design pixels, e.g. 36 panel pixels at s = 2.
    drawScreenBase (g, scaled (layout.traceScreen, s), 18.0f * s, colours.traceScreenBase, s);
}

void PanelPainter::drawScopeGlass (juce::Graphics& g, float s) const
{
    drawScreenBase (g, scaled (layout.scopeScreen, s), 42.0f * s, colours.scopeBase, s);
}

void PanelPainter::drawTraceScreen (juce::Graphics& g, float s, bool glassDrawn) const
{
    const auto T = scaled (layout.traceScreen, s);
    // T is passed twice because the traces are clipped to T itself; a repaint outside it skips all
    // path building.
    if (!g.clipRegionIntersects (screenArea (T, T)))
        return;
    if (!glassDrawn)
        drawTraceGlass (g, s);

    // Inner plot area, 16 design pixels in from the left and right and 14 from the top and bottom.
    const auto I = T.reduced (16.0f * s, 14.0f * s);
    const float midY = I.getY() + 0.5f * I.getHeight();
    // Trace values are scaled by 0.46 of this height, so ±1 spans 92% of the plot area.
    const float amplitude = I.getHeight();

    // Oldest point (the next slot the engine writes) at the left edge.
    constexpr int n = Readout::traceSize;
    const int p = readout.tracePos.load (relaxed);
    juce::Path lfo, mod;
    // Room is counted in floats, three per point. mod gets more because the fill copy adds two
    // lineTo calls and a close.
    lfo.preallocateSpace (3 * n + 3);
    mod.preallocateSpace (3 * n + 8);
    for (int k = 0; k < n; ++k)
    {
        // The mask wraps the index, which needs traceSize to be a power of two. With n = 8 and p =
        // 5, idx runs 5, 6, 7, 0 … 4, so the next slot to be written is leftmost.
        const int idx = (p + k) & (n - 1);
        // Spreads the n samples so the first sits on the left edge and the last on the right edge.
        const float x = I.getX() + (float)k * I.getWidth() / (float)(n - 1);
        const float yLfo = midY - readout.lfoTrace[idx].load (relaxed) * amplitude * 0.46f;
        const float yMod = midY - readout.modTrace[idx].load (relaxed) * amplitude * 0.46f;
        if (k == 0)
        {
            lfo.startNewSubPath (x, yLfo);
            mod.startNewSubPath (x, yMod);
        }
        else
        {
            lfo.lineTo (x, yLfo);
            mod.lineTo (x, yMod);
        }
    }

    // Restores the clip afterwards; the reduced clip keeps glow strokes, up to four times their
    // core width, inside the screen.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (T.toNearestInt());

    if (style.fillUnderModulation)
    {
        // A copy of the modulation path, closed along the plot's bottom edge, so the fill lies
        // between the trace and the floor.
        auto area = mod;
        area.lineTo (I.getRight(), I.getBottom());
        area.lineTo (I.getX(), I.getBottom());
        area.closeSubPath();
        g.setColour (alpha (colours.lfoColour, 0x24));
        g.fillPath (area);
    }
    if (style.spirals)
    {
        const float phase = display.animPhase;
        // Fixed fractions of the width. Even-numbered spirals turn with the phase, odd ones
        // against it.
        const float centres[] { 0.14f, 0.38f, 0.62f, 0.86f };
        g.setColour (alpha (colours.modColour, 0x59));
        for (int spiral = 0; spiral < 4; ++spiral)
        {
            const float cx = I.getX() + centres[spiral] * I.getWidth();
            const bool forward = (spiral % 2) == 0;
            juce::Path path;
            for (int j = 0; j < 48; ++j)
            {
                // t runs from 0 to 11.75 radians over the 48 points, so r grows to about 0.29 of
                // the plot height.
                const float t = (float)j * 0.25f;
                const float r = I.getHeight() * t * 0.025f;
                const float a = forward ? phase + t : t - phase;
                const float x = cx + r * std::cos (a);
                const float y = midY + r * std::sin (a);
                if (j == 0)
                    path.startNewSubPath (x, y);
                else
                    path.lineTo (x, y);
            }
            g.strokePath (path, juce::PathStrokeType (1.6f * s));
        }
    }

    // Modulation is stroked first so the LFO trace ends up on top.
    glowPath (g, mod, colours.modColour, 3.0f * s);
    glowPath (g, lfo, colours.lfoColour, 3.5f * s);
}

void PanelPainter::drawScope (juce::Graphics& g, float s, bool glassDrawn) const
{
    const auto S = scaled (layout.scopeScreen, s);
    // The traces are clipped to the screen reduced by 8 design pixels, the same clip that is set
    // below.
    if (!g.clipRegionIntersects (screenArea (S, S.reduced (8.0f * s, 8.0f * s))))
        return;
    if (!glassDrawn)
        drawScopeGlass (g, s);

    const auto& snap = display.scopeSnapshot;
    const int n = (int)snap.size();
    // Fewer than two samples make no line, and n - 1 below would be zero; the glass is already
    // drawn.
    if (n < 2)
        return;

    const auto J = S.reduced (24.0f * s, 20.0f * s);
    const float midY = J.getY() + 0.5f * J.getHeight();
    juce::Path main, ghost;
    main.preallocateSpace (3 * n);
    ghost.preallocateSpace (3 * n);
    for (int i = 0; i < n; ++i)
    {
        const float x = J.getX() + (float)i * J.getWidth() / (float)(n - 1);
        // Samples are boosted by 1.6 and clamped, e.g. 0.9 → 1.44 → 1.2, which reaches 0.504 of
        // J's height from the middle.
        const float v = juce::jlimit (-1.2f, 1.2f, 1.6f * snap[(size_t)i]);
        const float yMain = midY - v * J.getHeight() * 0.42f;
        // The ghost is the same wave at 60% of the amplitude.
        const float yGhost = midY - 0.6f * v * J.getHeight() * 0.42f;
        if (i == 0)
        {
            main.startNewSubPath (x, yMain);
            ghost.startNewSubPath (x, yGhost);
        }
        else
        {
            main.lineTo (x, yMain);
            ghost.lineTo (x, yGhost);
        }
    }

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (S.reduced (8.0f * s, 8.0f * s).toNearestInt());
    // The ghost goes under the main trace.
    glowPath (g, ghost, alpha (colours.ghostColour, 0xb2), 2.0f * s);
    glowPath (g, main, colours.scopeColour, 3.0f * s);
}

void PanelPainter::drawLedBar (juce::Graphics& g, float s) const
{
    // A zero or negative width marks a layout without an LED meter.
    if (layout.ledMeter.w <= 0)
        return;

    const auto O = scaled (layout.ledMeter, s).reduced (6.0f * s, 6.0f * s);
    g.setColour (juce::Colour (0xff2a1215));
    g.fillRoundedRectangle (O, 6.0f * s);

    constexpr int segments = 22;
    const auto I = O.reduced (7.0f * s, 9.0f * s);
    // 22 segments stacked from the bottom; each is 64% of its step tall and starts 18% into the
    // step, which leaves gaps between them.
    const float step = I.getHeight() / (float)segments;
    const float cw = 0.38f * I.getWidth();
    const float sh = 0.64f * step;
    // Two columns, one at each side, each 38% of the inner width.
    const float columnX[] { I.getX(), I.getX() + I.getWidth() - cw };

    for (int column = 0; column < 2; ++column)
    {
        // Segments below lit are drawn in full colour; the rest are drawn faint.
        const int lit = PanelMeters::litSegments (display.bar[column]);
        for (int j = 1; j <= segments; ++j)
        {
            const float f = (float)(j - 1) / (float)segments;
            // Bands by position: j = 14 gives f ≈ 0.59, the first colour; j = 15 gives f ≈ 0.64,
            // the second; from f = 0.85 on, the third.
            const juce::Colour colour (f < 0.6f ? 0xffe8c25a : (f < 0.85f ? 0xffeb9a4e : 0xffe8505a));
            g.setColour (j - 1 < lit ? colour : alpha (colour, 0x24));
            g.fillRect (juce::Rectangle<float> (
                columnX[column], I.getY() + I.getHeight() - (float)j * step + 0.18f * step, cw, sh));
        }
    }
}

void PanelPainter::drawNeedles (juce::Graphics& g, float s) const
{
    for (int i = 0; i < layout.numVus; ++i)
    {
        const auto& vu = layout.vus[i];
        // The source index is clamped to 0..2 before it indexes the meters.
        const float level = display.meter[juce::jlimit (0, 2, (int)vu.source)];
        // Degrees to radians.
        const float a = PanelMeters::vuAngleDegrees (level) * (juce::MathConstants<float>::pi / 180.0f);

        // The length comes from the design pivot and tip; only the angle follows the level.
        const float len = std::hypot (vu.pivotX - vu.tipX, vu.pivotY - vu.tipY);
        const float L = len * s;
        const juce::Point<float> P (vu.pivotX * s, vu.pivotY * s);
        // Unit vector pointing straight up at angle 0 and turning clockwise for positive angles,
        // since y grows downward.
        const juce::Point<float> u (std::sin (a), -std::cos (a));
        const auto tip = P + u * L;
        // The visible needle starts 42% of the way out from the pivot.
        const auto Q = P + u * (0.42f * L);
        const juce::Point<float> shadowOffset (2.0f * s, 3.0f * s);

        g.setColour (alpha (juce::Colours::black, 0x2e));
        g.drawLine ({ Q + shadowOffset, tip + shadowOffset }, 3.0f * s);
        g.setColour (juce::Colour (0xff2d2522));
        // Needles longer than 85 design pixels get a thicker line.
        g.drawLine ({ Q, tip }, (len > 85.0f ? 4.5f : 3.2f) * s);
    }
}

void PanelPainter::drawLeds (juce::Graphics& g, float s) const
{
    // When on, a radial gradient fades from a brightened centre to transparent one LED width out,
    // over an ellipse grown by 60% of the width on each side. When off, a dark dot is inset 18% on
    // each side.
    const auto drawLed = [&] (const Gen::RectI& rect, juce::Colour colour, bool on)
    {
        const auto R = scaled (rect, s);
        const auto C = R.getCentre();
        if (on)
        {
            g.setGradientFill (juce::ColourGradient (
                colour.brighter (0.6f), C.x, C.y, alpha (colour, 0), C.x + R.getWidth(), C.y, true));
            g.fillEllipse (R.expanded (0.6f * R.getWidth()));
        }
        else
        {
            g.setColour (alpha (juce::Colours::black, 0x59));
            g.fillEllipse (R.reduced (0.18f * R.getWidth(), 0.18f * R.getWidth()));
        }
    };

    drawLed (layout.signalLed, juce::Colour (0xff6fe36a), display.signalLed);
    drawLed (layout.hotLed, juce::Colour (0xffff4040), display.hotLed);
}

void PanelPainter::drawScreenBase (
    juce::Graphics& g, juce::Rectangle<float> R, float corner, juce::Colour base, float s) const
{
    const auto centre = R.getCentre();
    // Radial gradient centred on R; it reaches the darker colour at R's top-left corner.
    g.setGradientFill (juce::ColourGradient (
        base.brighter (0.18f), centre.x, centre.y, base.darker (0.55f), R.getX(), R.getY(), true));
    g.fillRoundedRectangle (R, corner);

    {
        juce::Graphics::ScopedSaveState state (g);
        // The grid is clipped 0.3 of the corner radius inside R, so its lines stop short of the
        // rounded corners.
        g.reduceClipRegion (R.reduced (0.3f * corner, 0.3f * corner).toNearestInt());
        g.setColour (colours.gridColour);
        // Eleven lines make 12 columns; k == 6 is the centre line and is drawn heavier.
        for (int k = 1; k <= 11; ++k)
        {
            const float x = R.getX() + (float)k * R.getWidth() / 12.0f;
            g.drawLine (x, R.getY(), x, R.getBottom(), (k == 6 ? 2.0f : 1.2f) * s);
        }
        // Five lines make 6 rows; j == 3 is the centre.
        for (int j = 1; j <= 5; ++j)
        {
            const float y = R.getY() + (float)j * R.getHeight() / 6.0f;
            g.drawLine (R.getX(), y, R.getRight(), y, (j == 3 ? 2.0f : 1.2f) * s);
        }
    }

    g.setColour (alpha (juce::Colours::white, 0x0d));
    // The highlight covers roughly the top 35% of the screen, inset by half the corner radius at
    // each side; max keeps the size from going negative on small screens.
    g.fillRoundedRectangle (R.getX() + 0.5f * corner,
                            R.getY() + 0.3f * corner,
                            std::max (0.0f, R.getWidth() - corner),
                            std::max (0.0f, 0.35f * R.getHeight() - 0.6f * corner),
                            corner);
}

void PanelPainter::glowPath (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width)
{
    // Skips all three strokes when nothing could show.
    if (g.isClipEmpty() || path.isEmpty())
        return;

    const auto stroke = [&] (juce::Colour c, float w)
    {
        g.setColour (c);
        g.strokePath (path, juce::PathStrokeType (w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };
    // Example with width 3: a stroke of 12 at alpha 0x1f, one of 6 at 0x4c, then the core of 3.
    stroke (alpha (colour, 0x1f), 4.0f * width);
    stroke (alpha (colour, 0x4c), 2.0f * width);
    stroke (colour, width);
}
