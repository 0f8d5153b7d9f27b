/*
 * Fetches an embedded resource by name, decodes found bytes through ImageCache, and otherwise
 * returns a blank image.
 */
#include "panel/Images.h"

#include <BinaryData.h>

juce::Image loadImage (const char* name)
{
    int size = 0;

    if (const char* data = BinaryData::getNamedResource (name, size))
        return juce::ImageCache::getFromMemory (data, size);

    return juce::Image (juce::Image::ARGB, 4, 4, true);
}
