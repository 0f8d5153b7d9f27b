#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** A glass bottle whose liquid level follows a vertical slider's value.

    The empty bottle is drawn whole and the filled one only below the liquid
    surface. When the value moves the surface sloshes in a sine wave, and when it
    rises bubbles start near the bottom and float up to the surface. A 16 ms
    timer animates both and stops itself once the surface is calm and the last
    bubble has left, so an idle bottle costs nothing.

    The panel configures the slider (style, drag, cursor, bubble, attachment).
    Message thread only. */
class BottleSlider : public juce::Slider, public juce::Timer
{
public:
    struct Bubble
    {
        float x;      ///< horizontal position, fraction of the component width
        float y;      ///< vertical position in component pixels, downwards
        float radius; ///< component pixels
        float speed;  ///< rise factor
    };

    /** Both images have the bottle's size in design pixels; `liquidTop` and
        `liquidBottom` are the surface's y at the maximum and at zero, in image
        pixels from the image's top. */
    BottleSlider (
        juce::Image fullImage, juce::Image emptyImage, float liquidTop, float liquidBottom, juce::Colour liquidColour);
    ~BottleSlider() override;

    /** Design pixels to component pixels; the panel calls it after setting the
        bounds. */
    void setScale (float s);

    void paint (juce::Graphics& g) override;
    void valueChanged() override;
    void timerCallback() override;

    /** Draws the bottle as paint() does, but with the hover state given instead
        of asked from the mouse, so that every state can be drawn off screen. */
    void paintBottle (juce::Graphics& g, bool mouseOverOrDragging);

    float getAgitation() const noexcept { return agitation; }
    const std::vector<Bubble>& getBubbles() const noexcept { return bubbles; }

    /** The liquid surface's y in component pixels at the current value. */
    float surfaceY();

private:
    juce::Image fullImage, emptyImage;
    float liquidTop, liquidBottom;
    juce::Colour liquidColour;
    float scale = 0.5f;
    float agitation = 0.0f; ///< 0 to 4, how strongly the surface sloshes
    float phase = 0.0f;     ///< radians, phase of the surface wave
    float lastProportion = -1.0f;
    std::vector<Bubble> bubbles;
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BottleSlider)
};
