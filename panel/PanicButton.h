#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The panic button: lights up red while pressed and for a few panel timer
    ticks after a click, otherwise shows only a faint disc under the mouse.
    Message thread only. */
class PanicButton : public juce::Button
{
public:
    PanicButton();
    ~PanicButton() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** Panel timer ticks for which the button still glows after a click. The
        panel sets it after a click and counts it down on its timer, repainting
        the button when it reaches 0. */
    int flashTicks = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanicButton)
};
