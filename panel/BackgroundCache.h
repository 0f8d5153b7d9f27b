#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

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
