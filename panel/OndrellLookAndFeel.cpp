/*
 * Styles popups, tooltips, value bubbles and the preset box from the theme's three colours, set
 * once at construction. The box is drawn as a rounded light body with up and down arrows at its
 * right end. Its text position and font size follow the box height, and every font comes from
 * bold().
 */
#include "panel/OndrellLookAndFeel.h"

OndrellLookAndFeel::OndrellLookAndFeel (const Gen::Theme& theme)
    : light (theme.light)
    , dark (theme.dark)
    , accent (theme.accent)
{
    // Popup backgrounds use the light colour brightened a little, with dark text and outlines.
    setColour (juce::BubbleComponent::backgroundColourId, light.brighter (0.15f));
    setColour (juce::BubbleComponent::outlineColourId, dark);
    setColour (juce::TooltipWindow::backgroundColourId, light.brighter (0.2f));
    setColour (juce::TooltipWindow::textColourId, dark);
    setColour (juce::TooltipWindow::outlineColourId, dark.withAlpha ((juce::uint8)0x99));
    setColour (juce::PopupMenu::backgroundColourId, light.brighter (0.15f));
    setColour (juce::PopupMenu::textColourId, dark);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accent);
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    setColour (juce::ComboBox::textColourId, dark);
}

OndrellLookAndFeel::~OndrellLookAndFeel() = default;

juce::Font OndrellLookAndFeel::bold (float height)
{
    // A plain style narrowed by withStyle("Bold") selects the typeface's Bold face by name.
    return juce::Font (juce::FontOptions (height, juce::Font::plain).withStyle ("Bold"));
}

juce::Font OndrellLookAndFeel::getPopupMenuFont() { return bold (15.0f); }

void OndrellLookAndFeel::drawComboBox (juce::Graphics& g,
                                       int width,
                                       int height,
                                       bool /*isButtonDown*/,
                                       int /*buttonX*/,
                                       int /*buttonY*/,
                                       int /*buttonW*/,
                                       int /*buttonH*/,
                                       juce::ComboBox& /*box*/)
{
    const auto w = (float)width;
    const auto h = (float)height;

    // Inset by one pixel so the outline stays inside the component; jmax keeps the size at zero
    // for boxes two pixels or smaller.
    const juce::Rectangle<float> body (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f));
    const auto corner = 0.22f * h;

    g.setColour (light);
    g.fillRoundedRectangle (body, corner);
    g.setColour (dark.withAlpha ((juce::uint8)0xcc));
    g.drawRoundedRectangle (body, corner, juce::jmax (0.06f * h, 1.5f));

    // Up and down arrows in the square at the right end; they depend on the
    // height alone, so even a box too small for a body still shows them.
    const auto cx = w - 0.55f * h;
    const auto cy = 0.5f * h;
    // For h = 30: cx = w − 16.5 and s = 4.2, so each triangle is 8.4 wide and reaches from 1.68 to
    // 6.72 pixels off the centre line.
    const auto s = 0.14f * h;

    juce::Path arrows;
    arrows.addTriangle (cx - s, cy - 0.4f * s, cx + s, cy - 0.4f * s, cx, cy - 1.6f * s);
    arrows.addTriangle (cx - s, cy + 0.4f * s, cx + s, cy + 0.4f * s, cx, cy + 1.6f * s);
    g.setColour (dark);
    g.fillPath (arrows);
}

juce::Font OndrellLookAndFeel::getComboBoxFont (juce::ComboBox& box) { return bold (0.58f * (float)box.getHeight()); }

void OndrellLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto w = box.getWidth();
    const auto h = box.getHeight();

    // Text starts 0.2·h from the left and is w − h wide, which keeps it clear of the arrows (h =
    // 30 starts at 6).
    label.setBounds (juce::roundToInt (0.2f * (float)h), 0, w - h, h);
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centredLeft);
}

juce::Font OndrellLookAndFeel::getSliderPopupFont (juce::Slider&) { return bold (15.0f); }

int OndrellLookAndFeel::getSliderPopupPlacement (juce::Slider&) { return juce::BubbleComponent::above; }
