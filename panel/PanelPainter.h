#pragma once

#include "core/Readout.h"
#include "panel/PanelDisplay.h"
#include "panel/generated/Layout.h"

#include <juce_graphics/juce_graphics.h>

/** The theme colours a panel paints its screens with (theme colours 0 to 6
    and 9). */
struct PanelColours
{
    explicit PanelColours (const Gen::Theme& theme);

    juce::Colour scopeBase, gridColour, lfoColour, modColour, scopeColour, ghostColour, accent, traceScreenBase;
};

/** The background artwork stretched over a panel of one size with high
    resampling quality, kept between paints. Blitting the stretched copy gives
    the same pixels as stretching the artwork on every paint at a fraction of
    the cost; the copy is made again when the size or the artwork changes.
    Under a scaling context (a high-density display) the artwork is stretched
    directly, since the copy would no longer match the device pixels. */
class BackgroundCache
{
public:
    /** Draws `background` stretched over (0, 0, width, height); an invalid
        image or an empty size draws nothing. */
    void draw (juce::Graphics& g, const juce::Image& background, int width, int height);

    /** The stretch itself, as done on every paint without a cache. */
    static void stretch (juce::Graphics& g, const juce::Image& background, int width, int height);

private:
    juce::Image source;
    juce::Image stretched;
};

/** Everything of a panel that is not a child widget: the background artwork,
    the trace screen (LFO and modulation traces, Vorsk's filled modulation
    area, Gurrow's spirals), the triggered scope, Tamsel's LED-bar meter, the
    VU needles and the two LEDs, drawn in that order.

    All geometry comes from the layout's design pixels times
    s = width / designWidth, recomputed on every call. The trace rings are
    read live, element by element, while the engine writes them. Message
    thread only; paint keeps no state between calls. */
class PanelPainter
{
public:
    PanelPainter (const Gen::ProductLayout& layout,
                  const Readout& readout,
                  const PanelColours& colours,
                  const PanelDisplay& display,
                  const juce::Image& background,
                  BackgroundCache* backgroundCache = nullptr);

    /** Draws the whole panel for a panel of the given size. */
    void paint (juce::Graphics& g, int width, int height) const;

    /** Through the cache when there is one. */
    void drawBackground (juce::Graphics& g, int width, int height) const;
    void drawTraceScreen (juce::Graphics& g, float s) const;
    void drawScope (juce::Graphics& g, float s) const;
    void drawLedBar (juce::Graphics& g, float s) const;
    void drawNeedles (juce::Graphics& g, float s) const;
    void drawLeds (juce::Graphics& g, float s) const;

    /** The glass screen under both displays: a radial base gradient, a 12 x 6
        grid with heavier centre lines, and a faint highlight. `r` and
        `corner` are in panel pixels. */
    void drawScreenBase (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour base, float s) const;

    /** The glowing stroke of every trace: wide and faint, half as wide and
        brighter, then the core at the colour's own alpha. */
    static void glowPath (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width);

private:
    const Gen::ProductLayout& layout;
    const Readout& readout;
    const PanelColours& colours;
    const PanelDisplay& display;
    const juce::Image& background;
    BackgroundCache* backgroundCache;
};
