#include "panel/LivingKnob.h"

#include <cmath>

LivingKnob::LivingKnob (juce::Image imageToUse, float knobRadius, int knobMotion, juce::Colour accentColour)
    : image (std::move (imageToUse))
    , radius (knobRadius)
    , motion (knobMotion)
    , accent (accentColour)
{
}

LivingKnob::~LivingKnob() = default;

void LivingKnob::setScale (float s)
{
    scale = s;
    repaint();
}

void LivingKnob::mouseEnter (const juce::MouseEvent& e)
{
    hovered = true;
    repaint();
    juce::Slider::mouseEnter (e);
}

void LivingKnob::mouseExit (const juce::MouseEvent& e)
{
    hovered = false;
    repaint();
    juce::Slider::mouseExit (e);
}

void LivingKnob::mouseDown (const juce::MouseEvent& e)
{
    juce::Slider::mouseDown (e);
    repaint();
}

void LivingKnob::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    repaint();
}

bool LivingKnob::hitTest (int x, int y)
{
    const auto dx = (float)x - (float)getWidth() / 2.0f;
    const auto dy = (float)y - (float)getHeight() / 2.0f;
    return std::sqrt (dx * dx + dy * dy) <= 1.1f * radius * scale;
}

void LivingKnob::paint (juce::Graphics& g) { paintKnob (g, isMouseButtonDown()); }

void LivingKnob::paintKnob (juce::Graphics& g, bool down)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    const auto cx = w / 2.0f;
    const auto cy = h / 2.0f;

    const auto p = (float)valueToProportionOfLength (getValue());
    // Clockwise from twelve o'clock, -135 to +135 degrees.
    const auto angle = (p - 0.5f) * juce::MathConstants<float>::pi * 1.5f;
    const auto R = radius * scale;

    auto sx = 1.0f;
    auto sy = 1.0f;
    auto dy = 0.0f;

    if (motion == squash)
    {
        sx = 1.0f + 0.12f * p;
        sy = 1.0f - 0.2f * p;
        if (down)
        {
            sx += 0.04f;
            sy -= 0.06f;
        }
        dy = (1.0f - sy) * R; // the face keeps its bottom edge where it rests
    }
    else if (motion == grow)
    {
        sx = sy = 1.0f + 0.07f * p + (down ? 0.02f : 0.0f);
    }

    if (hovered || down)
    {
        juce::Path arc;
        arc.addCentredArc (cx, cy, 1.14f * R, 1.14f * R, 0.0f, -2.3561945f, angle, true);
        g.setColour (accent.withAlpha ((juce::uint8)0xe6));
        g.strokePath (arc,
                      juce::PathStrokeType (
                          juce::jmax (0.07f * R, 2.0f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x21));
    g.fillEllipse (cx - R * sx + 0.05f * R, cy - R * sy + dy + 0.1f * R, 2.0f * R * sx, 2.0f * R * sy);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    if (image.isValid())
    {
        g.setOpacity (1.0f); // images take the current colour's alpha: not the shadow's

        // Turn about the image's centre first and stretch afterwards, so a
        // squashed face flattens along the screen's vertical at any angle.
        const auto transform =
            juce::AffineTransform::translation (-(float)image.getWidth() / 2.0f, -(float)image.getHeight() / 2.0f)
                .rotated (angle)
                .scaled (scale * sx, scale * sy)
                .translated (cx, cy + dy);
        drawFace (g, transform);
    }

    const auto r = juce::jmax (0.1f * R, 2.5f);
    const auto px = cx + 0.78f * R * std::sin (angle) * sx;
    const auto py = cy + dy - 0.78f * R * std::cos (angle) * sy;
    g.setColour (juce::Colour (0xff2d2522));
    g.fillEllipse (px - r, py - r, 2.0f * r, 2.0f * r);
    g.setColour (accent.brighter (0.4f));
    g.fillEllipse (px - 0.55f * r, py - 0.65f * r, 0.9f * r, 0.9f * r);
}

void LivingKnob::setFaceCacheEnabled (bool shouldCache)
{
    faceCacheEnabled = shouldCache;
    if (!shouldCache)
        face = {};
    repaint();
}

namespace
{
/** True when `a` and `b` put the corners of `r` within 1/256 pixel of each
    other: closer than the renderer's sampling steps, so the same pixels. The
    margin absorbs the rounding of the device position, which differs in its
    last bits from one whole-pixel place to the next. */
bool sameMapping (const juce::AffineTransform& a, const juce::AffineTransform& b, juce::Rectangle<float> r)
{
    for (const auto corner : { r.getTopLeft(), r.getTopRight(), r.getBottomLeft(), r.getBottomRight() })
        if (corner.transformedBy (a).getDistanceFrom (corner.transformedBy (b)) > 1.0f / 256.0f)
            return false;
    return true;
}
} // namespace

std::optional<juce::AffineTransform> LivingKnob::deviceTransform (juce::Graphics& g) const
{
    // The graphics context does not tell its transform, only its scale. The
    // rest is the knob's place in its window, where each component is painted
    // at its position (and through its transform, if it has one). A window's
    // origin sits on a whole device pixel: a window's peer and a paint of a
    // whole window into an image both put it there. Where it does not, the
    // copy of the cache is resampled, and the face still lands where it
    // belongs.
    auto toWindow = juce::AffineTransform();
    for (const juce::Component* c = this; c->getParentComponent() != nullptr; c = c->getParentComponent())
        toWindow = toWindow.translated (c->getPosition()).followedBy (c->getTransform());

    const auto windowScale = std::sqrt (std::abs (toWindow.getDeterminant()));
    const auto deviceScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (!(windowScale > 0.0f && deviceScale > 0.0f && std::isfinite (deviceScale / windowScale)))
        return std::nullopt;
    return toWindow.scaled (deviceScale / windowScale);
}

void LivingKnob::drawFace (juce::Graphics& g, const juce::AffineTransform& faceTransform)
{
    const auto toDevice =
        faceCacheEnabled && !g.getInternalContext().isVectorDevice() ? deviceTransform (g) : std::nullopt;
    if (!toDevice)
    {
        g.drawImageTransformed (image, faceTransform);
        return;
    }

    // The face as a direct draw would cover it: its image's outline on the
    // device, within the knob's own bounds, which clip every paint of it.
    const auto faceToDevice = faceTransform.followedBy (*toDevice);
    const auto area =
        image.getBounds()
            .toFloat()
            .transformedBy (faceToDevice)
            .getSmallestIntegerContainer()
            .getIntersection (getLocalBounds().toFloat().transformedBy (*toDevice).getSmallestIntegerContainer());
    if (area.isEmpty())
        return;

    // Relative to the area's corner the face's mapping stays the same while
    // the knob moves by whole device pixels, so such moves keep the cache.
    const auto draw = faceToDevice.translated ((float)-area.getX(), (float)-area.getY());
    const auto sameSize = face.isValid() && face.getBounds() == area.withZeroOrigin();
    if (!sameSize || !sameMapping (draw, faceDraw, image.getBounds().toFloat()))
    {
        if (!sameSize)
            face = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        else
            face.clear (face.getBounds());

        juce::Graphics faceGraphics (face);
        faceGraphics.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        faceGraphics.drawImageTransformed (image, draw);
        faceDraw = draw;
        ++faceRenders;
    }

    // Back through the device transform onto whole device pixels. The 1/128
    // pixel nudge keeps rounding errors of the inverse on the side where the
    // software renderer copies the pixels instead of resampling them.
    constexpr auto nudge = 1.0f / 128.0f;
    g.drawImageTransformed (face,
                            juce::AffineTransform::translation ((float)area.getX() + nudge, (float)area.getY() + nudge)
                                .followedBy (toDevice->inverted()));
}
