/*
 * Reads two DejaVu Sans faces from a fixed system font directory, each once on first use, and
 * builds fonts of a given height from them. fitted measures text with textWidth and only ever
 * shrinks the font.
 */
#include "tools/artgen/ArtFonts.h"

#include <stdexcept>

namespace artgen
{
namespace
{
juce::Typeface::Ptr loadFace (const char* fileName)
{
    const juce::File file = juce::File ("/usr/share/fonts/truetype/dejavu").getChildFile (fileName);
    juce::MemoryBlock data;

    // An empty file is treated the same as a missing one.
    if (!file.loadFileAsData (data) || data.getSize() == 0)
        throw std::runtime_error ("font file missing: " + file.getFullPathName().toStdString() +
                                  " (install fonts-dejavu-core)");

    auto face = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

    if (face == nullptr)
        throw std::runtime_error ("font file unreadable: " + file.getFullPathName().toStdString());

    return face;
}

const juce::Typeface::Ptr& plainFace()
{
    // A function-local static is built once; if loadFace throws, initialisation is retried on the
    // next call.
    static const juce::Typeface::Ptr face = loadFace ("DejaVuSans.ttf");
    return face;
}

const juce::Typeface::Ptr& boldFace()
{
    static const juce::Typeface::Ptr face = loadFace ("DejaVuSans-Bold.ttf");
    return face;
}
} // namespace

juce::Font plainFont (float height) { return juce::Font (juce::FontOptions (plainFace()).withHeight (height)); }

juce::Font boldFont (float height) { return juce::Font (juce::FontOptions (boldFace()).withHeight (height)); }

float textWidth (const juce::Font& font, const juce::String& text)
{
    return juce::GlyphArrangement::getStringWidth (font, text);
}

juce::Font fitted (juce::Font font, const juce::String& text, float maxWidth)
{
    const float width = textWidth (font, text);

    // Height scales by maxWidth/width, e.g. text 200 px wide at height 20 with maxWidth 150
    // becomes height 15; the width > 0 test guards the division.
    if (width > maxWidth && width > 0.0f)
        font.setHeight (font.getHeight() * maxWidth / width);

    return font;
}
} // namespace artgen
