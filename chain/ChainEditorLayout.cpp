#include "chain/ChainEditorLayout.h"

#include "panel/DesignScale.h"

namespace
{
// The stage panels' artwork width and the header's height in the same design pixels.
constexpr int panelDesignWidth = 2688;
constexpr float headerDesignHeight = 190.0f;
} // namespace

ChainEditorLayout ChainEditorLayout::forSize (int width, int height)
{
    ChainEditorLayout l;

    const auto headerHeight =
        juce::jmin (height, juce::roundToInt (DesignScale::factor (width, panelDesignWidth) * headerDesignHeight));
    l.header = { 0, 0, width, headerHeight };
    l.panel = { 0, headerHeight, width, height - headerHeight };

    // Every removal below takes at most what is left, and every reduction
    // stops at zero size, so a tiny header gives empty areas, not negative ones.
    const auto w = (float)l.header.getWidth();
    const auto h = (float)l.header.getHeight();
    auto rest = juce::Rectangle<float> (w, h);

    auto textBox = rest.removeFromLeft (0.33f * w).reduced (0.15f * h, 0.12f * h);
    l.titleArea = textBox.removeFromTop (0.62f * textBox.getHeight());
    l.subtitleArea = textBox;

    l.logoArea = rest.removeFromRight (0.18f * rest.getWidth()).reduced (0.12f * h, 0.2f * h);

    auto middle = rest.reduced (0.1f * h, 0.22f * h);
    auto tabRow = middle.removeFromTop (0.55f * middle.getHeight());
    const auto tabWidth = tabRow.getWidth() / 3.0f;
    const auto gap = 0.03f * tabWidth;
    for (auto& tab : l.tabs)
        tab = DesignScale::wholePixels (tabRow.removeFromLeft (tabWidth).reduced (gap, 0.0f));

    middle.removeFromTop (0.12f * middle.getHeight());
    const auto half = middle.getWidth() * 0.5f;
    l.orderBox = DesignScale::wholePixels (middle.removeFromLeft (half).reduced (gap, 0.0f));
    l.programBox = DesignScale::wholePixels (middle.reduced (gap, 0.0f));
    return l;
}
