/*
 * Turns a host's requested editor size into the size the editor takes. limitsOf() reads the
 * editor's current size and constrainer, and forRequest() applies those limits to a request
 * without touching the editor.
 */
#include "platform/EditorSize.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>

EditorSize::Limits EditorSize::limitsOf (juce::AudioProcessorEditor& editor)
{
    Limits limits;
    limits.width = editor.getWidth();
    limits.height = editor.getHeight();
    if (auto* constrainer = editor.getConstrainer())
    {
        limits.constrained = true;
        limits.minWidth = constrainer->getMinimumWidth();
        limits.maxWidth = constrainer->getMaximumWidth();
        limits.minHeight = constrainer->getMinimumHeight();
        limits.maxHeight = constrainer->getMaximumHeight();
        limits.fixedAspectRatio = constrainer->getFixedAspectRatio();
    }
    return limits;
}

bool EditorSize::isRequest (int width, int height)
{
    return width >= 0 && height >= 0 && width <= largest && height <= largest;
}

namespace
{
// A computed length as whole pixels, at most the largest: an absurd ratio
// (tiny, huge or infinite) gives a bounded length, never an overflow.
int pixels (double length)
{
    return length > 0.0 ? juce::roundToInt (std::min (length, static_cast<double> (EditorSize::largest))) : 0;
}
} // namespace

std::optional<EditorSize> EditorSize::forRequest (int width, int height, const Limits& limits)
{
    if (!isRequest (width, height))
        return std::nullopt;

    // A zero width keeps the editor's current width. A zero height stays open here and is derived
    // below.
    int w = width > 0 ? width : limits.width;
    int h = height;

    // A ratio that is no finite number fixes nothing.
    const double fixed = std::isfinite (limits.fixedAspectRatio) ? limits.fixedAspectRatio : 0.0;
    // This is the editor's own shape. At 800 x 400 the aspect is 2.0, so an unconstrained request
    // of 600 x 0 gets a height of 300.
    double aspect = limits.height > 0 ? limits.width / static_cast<double> (limits.height) : 0.0;
    if (limits.constrained)
    {
        if (fixed > 0.0)
            aspect = fixed;
        w = juce::jlimit (limits.minWidth, limits.maxWidth, w);
        if (h <= 0 || fixed > 0.0)
            h = aspect > 0.0 ? pixels (w / aspect) : limits.height;
        const int limited = juce::jlimit (limits.minHeight, limits.maxHeight, h);
        // Only at a fixed ratio does the width follow a limited height. With ratio 2.0 and
        // maxHeight 300, a width of 800 gives 400, which is limited to 300, so the width becomes
        // 600.
        if (limited != h && aspect > 0.0 && fixed > 0.0)
            w = pixels (limited * aspect);
        h = limited;
    }
    else if (h <= 0)
    {
        h = aspect > 0.0 ? pixels (w / aspect) : limits.height;
    }
    // Clamping last keeps each side within 1 .. largest, even when the constrainer's limits are
    // zero or huge.
    return EditorSize { std::clamp (w, 1, largest), std::clamp (h, 1, largest) };
}
