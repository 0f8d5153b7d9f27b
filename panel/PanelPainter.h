#pragma once

#include "core/Readout.h"
#include "panel/PanelDisplay.h"
#include "panel/PanelStyle.h"
#include "panel/generated/Layout.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/** The theme colours a panel paints its screens with (theme colours 0 to 6
    and 9). */
struct PanelColours
{
    explicit PanelColours (const Gen::Theme& theme);

    juce::Colour scopeBase, gridColour, lfoColour, modColour, scopeColour, ghostColour, accent, traceScreenBase;
};

/** A panel's static layer, kept between paints: the background artwork
    stretched over the panel with high resampling quality, and whatever else
    only changes with the panel's size. Blitting the kept layer gives the same
    pixels as painting it on every paint, at a fraction of the cost; it is
    painted again when the size or the artwork changes. Under a scaling
    context (a high-density display) nothing is kept, since the layer would no
    longer match the device pixels. */
class BackgroundCache
{
public:
    /** Blits the layer kept for this size and artwork, first painting it with
        `paintLayer` into a transparent image of the panel's size when there is
        none yet. Returns false, drawing nothing, under a scaling context or
        for an empty size: the caller then paints everything directly. */
    bool draw (juce::Graphics& g,
               const juce::Image& artwork,
               int width,
               int height,
               const std::function<void (juce::Graphics&)>& paintLayer);

    /** The background artwork stretched over (0, 0, width, height); an
        invalid image draws nothing. */
    static void stretch (juce::Graphics& g, const juce::Image& background, int width, int height);

private:
    struct Piece
    {
        juce::Rectangle<int> area;
        juce::Image image;
    };

    juce::Image source;
    juce::Rectangle<int> size;

    // The layer in pieces: its opaque interior (usually all but an edge that
    // the stretch leaves translucent) as an RGB copy, since copying is much
    // cheaper than blending and gives the same pixels, and the translucent
    // edge strips around it, blended. Without an opaque interior the whole
    // layer is one translucent piece.
    juce::Rectangle<int> opaqueArea;
    juce::Image opaquePart;
    std::vector<Piece> translucent;
};

/** Everything of a panel that is not a child widget: the background artwork,
    the trace screen (LFO and modulation traces, with the fill or spirals
    that the style asks for), the triggered scope, the LED-bar meter where the
    layout has one, the VU needles and the two LEDs, drawn in that order.

    All geometry comes from the layout's design pixels times
    s = width / designWidth, recomputed on every call. The trace rings are
    read live, element by element, while the engine writes them. Message
    thread only; paint keeps no state between calls. */
class PanelPainter
{
public:
    PanelPainter (const Gen::ProductLayout& layout,
                  const PanelStyle& style,
                  const Readout& readout,
                  const PanelColours& colours,
                  const PanelDisplay& display,
                  const juce::Image& background,
                  BackgroundCache* backgroundCache = nullptr);

    /** Draws the whole panel for a panel of the given size. With a cache, the
        background, and both screens' glass when the trace screen's clip keeps
        its traces off the scope's glass (as in every layout), come from the
        cache; the pixels are the same as painting everything in order. */
    void paint (juce::Graphics& g, int width, int height) const;

    /** The screens with their glass (drawScreenBase) unless `glassDrawn`. */
    void drawTraceScreen (juce::Graphics& g, float s, bool glassDrawn = false) const;
    void drawScope (juce::Graphics& g, float s, bool glassDrawn = false) const;
    void drawLedBar (juce::Graphics& g, float s) const;
    void drawNeedles (juce::Graphics& g, float s) const;
    void drawLeds (juce::Graphics& g, float s) const;

    void drawTraceGlass (juce::Graphics& g, float s) const;
    void drawScopeGlass (juce::Graphics& g, float s) const;

    /** The glass screen under both displays: a radial base gradient, a 12 x 6
        grid with heavier centre lines, and a faint highlight. `r` and
        `corner` are in panel pixels. */
    void drawScreenBase (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour base, float s) const;

    /** The glowing stroke of every trace: wide and faint, half as wide and
        brighter, then the core at the colour's own alpha. */
    static void glowPath (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width);

private:
    const Gen::ProductLayout& layout;
    const PanelStyle& style;
    const Readout& readout;
    const PanelColours& colours;
    const PanelDisplay& display;
    const juce::Image& background;
    BackgroundCache* backgroundCache;
};
