#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artgen
{
/** PNG bytes of image: RGB for an RGB image, RGBA for an ARGB one. */
juce::MemoryBlock encodePng (const juce::Image& image);

/** Baseline JPEG bytes of image at the given quality (0..1). */
juce::MemoryBlock encodeJpeg (const juce::Image& image, float quality);

/** Decodes PNG or JPEG bytes; a null image when they do not decode. */
juce::Image decode (const juce::MemoryBlock& bytes);
} // namespace artgen
