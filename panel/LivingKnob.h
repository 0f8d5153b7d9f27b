#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** A panel knob: the framework's rotary slider, drawn as its face image turned
    to the value, with a soft shadow, a pointer dot and, while the mouse is over
    it or dragging it, an arc in the accent colour. Depending on its motion the
    face also grows or squashes with the value.

    The value handling (drag, range, skew, attachment, double-click reset, value
    bubble) is the slider's; the panel configures it. The knob's bounds are a
    square of side 3 x radius x scale, but only the circle of 1.1 x radius around
    the centre takes clicks. Message thread only.

    Resampling the face image is most of a knob's paint, and most paints (the
    panel's meters and screens repainting around it, hovering) leave the face as
    it was. So the knob keeps the turned face in an image of device pixels, drawn
    afresh only when the face's mapping onto the device changes: its value, the
    press of a growing or squashing knob, its size or scale, or where it falls on
    the device's pixel grid (a fractional display scale puts neighbouring knobs
    at different sub-pixel offsets). Each paint then copies that image onto whole
    device pixels, which gives the pixels a direct draw gives, but for a step of
    1/255 in a few of them where the renderer rounds a sample position the other
    way. */
class LivingKnob : public juce::Slider
{
public:
    enum Motion
    {
        plain = 0,
        grow = 1,
        squash = 2
    };

    /** `image` is the face in design pixels, `radius` the knob radius in design
        pixels; `motion` 1 grows, 2 squashes, anything else turns only. */
    LivingKnob (juce::Image image, float radius, int motion, juce::Colour accent);
    ~LivingKnob() override;

    /** Design pixels to component pixels; the panel calls it after setting the
        bounds. */
    void setScale (float s);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

    /** Draws the knob as paint() does, but with the mouse button state given
        instead of asked from the mouse, so that every state can be drawn off
        screen. */
    void paintKnob (juce::Graphics& g, bool down);

    /** With the cache off every paint resamples the face straight onto the
        context, as the reference for the cached drawing; on at construction. */
    void setFaceCacheEnabled (bool shouldCache);

    /** How many times the turned face has been drawn into the cache. */
    int getFaceRenderCount() const noexcept { return faceRenders; }

private:
    void drawFace (juce::Graphics& g, const juce::AffineTransform& faceTransform);
    std::optional<juce::AffineTransform> deviceTransform (juce::Graphics& g) const;

    juce::Image image;
    float radius;
    float scale = 0.5f;
    int motion;
    juce::Colour accent;
    bool hovered = false;

    bool faceCacheEnabled = true;
    juce::Image face;               // the turned face, device pixels, ARGB
    juce::AffineTransform faceDraw; // face image pixels to `face` pixels
    int faceRenders = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LivingKnob)
};
