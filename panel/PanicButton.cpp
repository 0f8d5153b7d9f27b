/*
 * Paints the panic button wholly by hand: a red radial glow while pressed or while flashTicks is
 * above zero, a faint white ellipse when only hovered, and nothing otherwise.
 */
#include "panel/PanicButton.h"

#include "panel/Glow.h"

PanicButton::PanicButton()
    : juce::Button ("Panic")
{
}

PanicButton::~PanicButton() = default;

void PanicButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();

    if (down || flashTicks > 0)
    {
        // Wider than the button, so the red reaches into its corners.
        fillRadialGlow (g, juce::Colour (0xffff5050), { w / 2.0f, h / 2.0f }, 0.6f * w);
    }
    else if (highlighted)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x1f));
        g.fillEllipse (0.15f * w, 0.15f * w, juce::jmax (0.7f * w, 0.0f), juce::jmax (h - 0.3f * w, 0.0f));
    }
}
