#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

/** An on/off switch drawn over the panel's background, which already shows it
    switched off: when on it lights up (the bypass pill with its word, an image
    overlay with a glow, or a glow alone); when off it draws nothing but a faint
    overlay while the mouse is over it or pressing it. Message thread only. */
class OverlayToggle : public juce::ToggleButton
{
public:
    enum class Style : int32_t
    {
        Bypass = 0,    ///< pill with the word "BYPASS"
        ImageGlow = 1, ///< image overlay and glow
        Glow = 2       ///< glow only
    };

    /** `image` is the overlay for ImageGlow and may be null. */
    OverlayToggle (Style style, juce::Colour colour, juce::Image image);
    ~OverlayToggle() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    Style style;
    juce::Colour colour;
    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverlayToggle)
};
