#pragma once

#include <juce_core/juce_core.h>

/** Editor snapshots as PNG, tagged with a "Software: marvane" text chunk so a
    later snapshot may replace the file. */
namespace PngFile
{
/** Encodes 8-bit RGBA rows (not premultiplied, rowBytes = 4 * width). */
bool write (juce::OutputStream& stream, const uint8_t* rgba, int width, int height);

/** True for a PNG file that marvane wrote (read from the stream's
    position, its start). */
bool isOurPng (juce::InputStream& stream);
} // namespace PngFile
