#pragma once

#include "panel/ProductPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

template<class E>
class SingleProcessor;

/** The editor of a single-effect plug-in: one product panel of the
    processor's effect filling the whole window. It opens at half the design
    size and resizes from its bottom-right corner (or by the host) at the
    design aspect ratio, between a quarter of the design size and the full
    design size.

    It refers to the processor, which outlives it. Message thread only; its
    one effect on the render thread is the panic flag. */
template<class E>
class SingleEditor : public juce::AudioProcessorEditor
{
public:
    explicit SingleEditor (SingleProcessor<E>& processor)
        : juce::AudioProcessorEditor (processor)
        , panel (
              *processor.layout,
              processor.product.panelStyle,
              processor.apvts,
              {},
              processor.engine.readout,
              processor,
              [&processor] { processor.engine.resetPending.exchange (true); },
              processor.product.plugin.title())
    {
        addAndMakeVisible (panel);

        const int w = processor.layout->designWidth;
        const int h = processor.layout->designHeight;
        setResizable (true, true);
        setResizeLimits (w / 4, h / 4, w, h);
        getConstrainer()->setFixedAspectRatio ((double)w / (double)h);
        setSize (w / 2, h / 2);
    }

    ~SingleEditor() override = default;

    void resized() override { panel.setBounds (getLocalBounds()); }

    ProductPanel& getPanel() noexcept { return panel; }

private:
    ProductPanel panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SingleEditor)
};
