#pragma once

#include "panel/generated/Layout.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The product's one look-and-feel: the framework's dark scheme with the preset
    box, its popup menu, the tooltips and the sliders' value bubbles restyled in
    three colours of an effect's theme.

    Each panel owns one built from its own layout's theme and installs it on
    itself, so every child follows it; the chain editor owns one more for its
    header boxes. Immutable after construction. Message thread only, except
    bold(), which keeps no state. */
class OndrellLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit OndrellLookAndFeel (const Gen::Theme& theme);
    ~OndrellLookAndFeel() override;

    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics& g,
                       int width,
                       int height,
                       bool isButtonDown,
                       int buttonX,
                       int buttonY,
                       int buttonW,
                       int buttonH,
                       juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    juce::Font getSliderPopupFont (juce::Slider& slider) override;
    int getSliderPopupPlacement (juce::Slider& slider) override;

    /** The default typeface's "Bold" face at exactly `height` pixels: the one
        font of the product's own lettering. */
    static juce::Font bold (float height);

private:
    const juce::Colour light;  ///< base of boxes, menus, tooltips and bubbles
    const juce::Colour dark;   ///< text, outlines and arrows
    const juce::Colour accent; ///< highlighted menu item

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrellLookAndFeel)
};
