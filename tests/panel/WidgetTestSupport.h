#pragma once

// Drawing widgets off screen and reading the result back.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace widgettest
{
/** A transparent ARGB image of the given size with `draw` run on it. */
inline juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        draw (g);
    }
    return image;
}

/** An image of one opaque colour. */
inline juce::Image solid (int width, int height, juce::Colour colour)
{
    return render (width, height, [colour] (juce::Graphics& g) { g.fillAll (colour); });
}

/** True when every channel of `a` is within `tolerance` of `b`'s. */
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs ((int)a.getAlpha() - (int)b.getAlpha()) <= tolerance &&
           std::abs ((int)a.getRed() - (int)b.getRed()) <= tolerance &&
           std::abs ((int)a.getGreen() - (int)b.getGreen()) <= tolerance &&
           std::abs ((int)a.getBlue() - (int)b.getBlue()) <= tolerance;
}

/** The smallest rectangle holding every pixel for which `match` holds, empty
    when there is none. */
inline juce::Rectangle<int> bounds (const juce::Image& image, const std::function<bool (juce::Colour)>& match)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (match (image.getPixelAt (x, y)))
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
    return right < 0 ? juce::Rectangle<int>()
                     : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

/** Number of pixels in `area` for which `match` holds. */
inline int count (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& match)
{
    int n = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (match (image.getPixelAt (x, y)))
                ++n;
    return n;
}

inline int count (const juce::Image& image, const std::function<bool (juce::Colour)>& match)
{
    return count (image, image.getBounds(), match);
}

/** Mean position of the pixel centres for which `match` holds. */
inline juce::Point<float> centroid (const juce::Image& image, const std::function<bool (juce::Colour)>& match)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (match (image.getPixelAt (x, y)))
            {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
    return n == 0 ? juce::Point<float> (-1000.0f, -1000.0f) : juce::Point<float> ((float)(sx / n), (float)(sy / n));
}

inline bool isTransparent (juce::Colour c) { return c.getAlpha() == 0; }

/** A mouse event of the main mouse source on `component`, for calling mouse
    callbacks directly. */
inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> position = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             position,
                             juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &component,
                             &component,
                             now,
                             position,
                             now,
                             1,
                             false);
}
} // namespace widgettest
