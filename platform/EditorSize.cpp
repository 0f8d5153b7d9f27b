#include "platform/EditorSize.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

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

std::optional<EditorSize> EditorSize::forRequest (int width, int height, const Limits& limits)
{
    if (!isRequest (width, height))
        return std::nullopt;

    int w = width > 0 ? width : limits.width;
    int h = height;

    const double fixed = limits.fixedAspectRatio;
    double aspect = limits.height > 0 ? limits.width / static_cast<double> (limits.height) : 0.0;
    if (limits.constrained)
    {
        if (fixed > 0.0)
            aspect = fixed;
        w = juce::jlimit (limits.minWidth, limits.maxWidth, w);
        if (h <= 0 || fixed > 0.0)
            h = aspect > 0.0 ? juce::roundToInt (w / aspect) : limits.height;
        const int limited = juce::jlimit (limits.minHeight, limits.maxHeight, h);
        if (limited != h && aspect > 0.0 && fixed > 0.0)
            w = juce::roundToInt (limited * aspect);
        h = limited;
    }
    else if (h <= 0)
    {
        h = aspect > 0.0 ? juce::roundToInt (w / aspect) : limits.height;
    }
    return EditorSize { std::max (1, w), std::max (1, h) };
}
