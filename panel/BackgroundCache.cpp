/*
 * Caches one rendered static layer per artwork and size, so repeated paints only blit. When either
 * changes, draw has paintLayer render into a fresh transparent software ARGB image. It then splits
 * that image into an opaque interior, found by opaqueInterior and stored as RGB, and up to four
 * translucent edge strips. Later paints copy the interior and blend only the strips, and skip the
 * strips when the clip lies inside the interior. source, size, opaqueArea, opaquePart and
 * translucent are all rebuilt together, so they always describe the same layer.
 */
#include "panel/BackgroundCache.h"

namespace
{
/** The largest rectangle left by trimming edge rows and columns that hold a
    pixel that is not fully opaque, or an empty one when a translucent pixel
    lies inside it too. */
juce::Rectangle<int> opaqueInterior (const juce::Image& image)
{
    // Reads pixels as PixelARGB, so the image must be ARGB, as the layer built in draw is.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto opaque = [&] (int x, int y)
    { return reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y))->getAlpha() == 255; };
    const auto rowOpaque = [&] (int y, int x0, int x1)
    {
        for (int x = x0; x < x1; ++x)
            if (!opaque (x, y))
                return false;
        return true;
    };
    const auto columnOpaque = [&] (int x, int y0, int y1)
    {
        for (int y = y0; y < y1; ++y)
            if (!opaque (x, y))
                return false;
        return true;
    };

    // Each pass trims every side whose row or column holds a translucent pixel, and repeats until
    // a pass trims nothing. Example: a 10 by 10 image with only (0, 5) translucent loses its left
    // column, giving (1, 0) to (10, 10).
    int left = 0, top = 0, right = image.getWidth(), bottom = image.getHeight();
    bool trimmed = true;
    while (trimmed && left < right && top < bottom)
    {
        trimmed = false;
        if (!rowOpaque (top, left, right))
        {
            ++top;
            trimmed = true;
        }
        if (top < bottom && !rowOpaque (bottom - 1, left, right))
        {
            --bottom;
            trimmed = true;
        }
        if (top < bottom && !columnOpaque (left, top, bottom))
        {
            ++left;
            trimmed = true;
        }
        if (top < bottom && left < right && !columnOpaque (right - 1, top, bottom))
        {
            --right;
            trimmed = true;
        }
    }

    // Edges can all be opaque around a hole. For a single translucent pixel in the middle, no pass
    // trims anything and this check returns empty, so the whole layer becomes one translucent
    // piece.
    for (int y = top; y < bottom; ++y)
        if (!rowOpaque (y, left, right))
            return {};
    return juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom);
}
} // namespace

void BackgroundCache::stretch (juce::Graphics& g, const juce::Image& background, int width, int height)
{
    if (!background.isValid())
        return;
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (background, { 0.0f, 0.0f, (float)width, (float)height }, juce::RectanglePlacement::stretchToFit);
}

bool BackgroundCache::draw (juce::Graphics& g,
                            const juce::Image& artwork,
                            int width,
                            int height,
                            const std::function<void (juce::Graphics&)>& paintLayer)
{
    // No layer is kept when the physical pixel scale is not exactly 1 or when the size is empty;
    // the caller must paint directly.
    if (width <= 0 || height <= 0 || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
        return false;

    // juce::Image equality compares the shared pixel data, so a different image object with the
    // same pixels still rebuilds the layer.
    if (source != artwork || size != juce::Rectangle<int> (width, height))
    {
        juce::Image layer (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        {
            // The scoped Graphics is destroyed before the layer is read, so all drawing has landed
            // in it.
            juce::Graphics lg (layer);
            paintLayer (lg);
        }
        source = artwork;
        size = layer.getBounds();
        opaqueArea = opaqueInterior (layer);
        opaquePart = opaqueArea.isEmpty() ? juce::Image()
                                          : layer.getClippedImage (opaqueArea).convertedToFormat (juce::Image::RGB);

        translucent.clear();
        if (opaqueArea.isEmpty())
        {
            translucent.push_back ({ size, layer });
        }
        else
        {
            const auto o = opaqueArea;
            // The top and bottom strips span the full width and the side strips only the
            // interior's rows, so no pixel is drawn twice. For 100 by 80 with interior (2, 1) to
            // (98, 80), the bottom strip is empty and skipped. createCopy gives each piece its own
            // pixels rather than a view into the whole layer.
            const juce::Rectangle<int> strips[] {
                juce::Rectangle<int>::leftTopRightBottom (0, 0, width, o.getY()),
                juce::Rectangle<int>::leftTopRightBottom (0, o.getBottom(), width, height),
                juce::Rectangle<int>::leftTopRightBottom (0, o.getY(), o.getX(), o.getBottom()),
                juce::Rectangle<int>::leftTopRightBottom (o.getRight(), o.getY(), width, o.getBottom()),
            };
            for (const auto& strip : strips)
                if (!strip.isEmpty())
                    translucent.push_back ({ strip, layer.getClippedImage (strip).createCopy() });
        }
    }

    if (!opaqueArea.isEmpty())
    {
        g.drawImageAt (opaquePart, opaqueArea.getX(), opaqueArea.getY());
        // Strips cannot touch a clip that lies wholly inside the opaque area.
        if (opaqueArea.contains (g.getClipBounds()))
            return true; // a repaint inside the panel, such as a timer tick's
    }
    for (const auto& piece : translucent)
        g.drawImageAt (piece.image, piece.area.getX(), piece.area.getY());
    return true;
}
