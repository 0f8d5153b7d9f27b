#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artgen
{
/** DejaVu Sans, read from the font files of fonts-dejavu-core. Loading the
    files directly keeps the lettering the same on every machine with that
    package, whatever else fontconfig would pick; a missing file throws,
    because JUCE would otherwise silently draw no text at all. */
juce::Font plainFont (float height);
juce::Font boldFont (float height);

/** The font shrunk, if need be, until text is at most maxWidth wide. */
juce::Font fitted (juce::Font font, const juce::String& text, float maxWidth);

/** Width of text in font, in pixels. */
float textWidth (const juce::Font& font, const juce::String& text);
} // namespace artgen
