/*
 * Converts between juce::Image and encoded bytes: both encoders write into a MemoryOutputStream
 * and return its block, and decode leaves JUCE to find the format from the bytes themselves.
 */
#include "tools/artgen/ImageCodec.h"

namespace artgen
{
juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

juce::MemoryBlock encodeJpeg (const juce::Image& image, float quality)
{
    juce::JPEGImageFormat format;
    format.setQuality (quality);
    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

juce::Image decode (const juce::MemoryBlock& bytes)
{
    return juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
}
} // namespace artgen
