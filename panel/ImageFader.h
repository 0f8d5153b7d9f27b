#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The output (horizontal) and ceiling (vertical) faders: a linear slider that
    draws only its thumb image and the thumb's shadow at the value's position;
    the track is part of the panel's background. The thumb travels the
    component's length minus its own, so it touches both ends. Dragging is
    relative (a click does not make the thumb jump). Message thread only. */
class ImageFader : public juce::Slider
{
public:
    /** `thumb` is the thumb picture in design pixels. */
    ImageFader (juce::Image thumb, bool vertical);
    ~ImageFader() override;

    /** Design pixels to component pixels; the panel calls it after setting the
        bounds. */
    void setScale (float s);

    void paint (juce::Graphics& g) override;

private:
    juce::Image thumb;
    bool vertical;
    float scale = 0.5f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageFader)
};
