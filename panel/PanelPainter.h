#pragma once

#include "core/Readout.h"
#include "panel/BackgroundCache.h"
#include "panel/PanelDisplay.h"
#include "panel/PanelStyle.h"
#include "panel/generated/Layout.h"

#include <juce_graphics/juce_graphics.h>

/** The theme colours a panel paints its screens with (theme colours 0 to 6
    and 9). */
struct PanelColours
{
    explicit PanelColours (const Gen::Theme& theme);

    juce::Colour scopeBase, gridColour, lfoColour, modColour, scopeColour, ghostColour, accent, traceScreenBase;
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
