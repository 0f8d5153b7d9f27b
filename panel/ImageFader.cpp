/*
 * Draws a linear slider as nothing but a shadowed thumb image, placed by the value's proportion
 * along the travel left after the thumb's own size. `scale` turns design pixels into component
 * pixels, and setScale repaints so a new size shows at once.
 */
#include "panel/ImageFader.h"

ImageFader::ImageFader (juce::Image thumbImage, bool isVertical)
    : thumb (std::move (thumbImage))
    , vertical (isVertical)
{
    setSliderStyle (vertical ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderSnapsToMousePosition (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ImageFader::~ImageFader() = default;

void ImageFader::setScale (float s)
{
    scale = s;
    repaint();
}

void ImageFader::paint (juce::Graphics& g)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    const auto s = scale;

    const auto p = (float)valueToProportionOfLength (getValue());
    const auto tw = (float)thumb.getWidth() * s;
    const auto th = (float)thumb.getHeight() * s;

    // Maximum at the top of a vertical fader, at the right of a horizontal one.
    const auto x = vertical ? (w - tw) / 2.0f : (w - tw) * p;
    // For a vertical fader p = 1 puts the thumb at y = 0. For example, h = 200, th = 40 and p =
    // 0.25 give y = 160 × 0.75 = 120.
    const auto y = vertical ? (h - th) * (1.0f - p) : (h - th) / 2.0f;

    // The shadow sits 3 and 4 scaled pixels right and down, drawn first so the thumb covers most
    // of it.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x26));
    g.fillRoundedRectangle (x + 3.0f * s, y + 4.0f * s, tw, th, 4.0f * s);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    if (thumb.isValid())
    {
        g.setOpacity (1.0f); // images take the current colour's alpha: not the shadow's
        g.drawImage (thumb, { x, y, tw, th });
    }
}
