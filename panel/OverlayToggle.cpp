/*
 * Paints a toggle that draws only when it is on or under the mouse. When on, its style picks a
 * filled pill with the word, the overlay image plus a glow, or the glow alone. Hover or press then
 * lays a faint white veil over whatever was drawn.
 */
#include "panel/OverlayToggle.h"

#include "panel/Glow.h"

OverlayToggle::OverlayToggle (Style toggleStyle, juce::Colour glowColour, juce::Image overlay)
    : style (toggleStyle)
    , colour (glowColour)
    , image (std::move (overlay))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

OverlayToggle::~OverlayToggle() = default;

void OverlayToggle::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    // A two-pixel inset, clamped at zero so that tiny buttons get an empty rectangle.
    const juce::Rectangle<float> inset (2.0f, 2.0f, juce::jmax (w - 4.0f, 0.0f), juce::jmax (h - 4.0f, 0.0f));
    const juce::Point<float> centre (w / 2.0f, h / 2.0f);

    if (getToggleState())
    {
        switch (style)
        {
            case Style::Bypass:
                g.setColour (colour.withAlpha ((juce::uint8)0xeb));
                g.fillRoundedRectangle (inset, 0.22f * h);
                // The word keeps its size; a pill too narrow for it shortens it.
                g.setColour (juce::Colours::white);
                g.setFont (juce::Font (juce::FontOptions (0.55f * h, juce::Font::plain).withStyle ("Bold")));
                // The final true lets drawText shorten the word with an ellipsis when the pill is
                // too narrow.
                g.drawText ("BYPASS", juce::Rectangle<float> (0.0f, 0.0f, w, h), juce::Justification::centred, true);
                break;

            case Style::ImageGlow:
                g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                if (image.isValid())
                    g.drawImage (image, { 0.0f, 0.0f, w, h });
                fillRadialGlow (g, colour.brighter (0.3f), centre, 0.9f * w);
                break;

            case Style::Glow:
                fillRadialGlow (g, colour.brighter (0.4f), centre, 0.75f * w);
                break;
        }
    }

    if (highlighted || down)
    {
        // A press gives a stronger veil (0x2e) than a hover (0x1a).
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (down ? 0x2e : 0x1a)));
        if (style == Style::Glow)
            g.fillEllipse (0.12f * w, 0.12f * w, juce::jmax (0.76f * w, 0.0f), juce::jmax (h - 0.24f * w, 0.0f));
        else
            g.fillRoundedRectangle (inset, 6.0f);
    }
}
