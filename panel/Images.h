#pragma once

#include <juce_graphics/juce_graphics.h>

/** Turns the name of an embedded image ("t_k_cutoff1_png") into a juce::Image.

    The bytes are decoded through juce::ImageCache, so every panel and widget
    that loads the same resource shares one decoded copy. A name that is not
    embedded gives a new blank 4 x 4 ARGB image, transparent, so that a widget
    always has something valid to draw; it is not cached. Message thread only. */
juce::Image loadImage (const char* name);
