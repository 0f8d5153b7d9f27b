#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace artgen
{
/** One finished image file. */
struct ArtFile
{
    juce::String fileName; ///< "t_k_cutoff1.png"; the resource name is this with the dot made an underscore
    juce::MemoryBlock bytes;
};

/** Draws every embedded image from the effects' layouts, in a fixed order.
    The same program gives the same bytes on every run. Throws
    std::runtime_error when the fonts are missing or an image fails to
    encode. */
std::vector<ArtFile> renderAll();

/** "t_k_cutoff1_png" -> "t_k_cutoff1.png". */
juce::String fileNameOf (const char* resourceName);
} // namespace artgen
