#pragma once

#include "chain/ChainHeader.h"
#include "chain/ChainPrograms.h"
#include "chain/SlotPresets.h"
#include "panel/OndrellLookAndFeel.h"
#include "panel/ProductPanel.h"
#include "platform/EditorPages.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class ChainProcessor;

/** The editor of Marvane Chain: the header strip with one tab per stage and
    the stage-order and chain-program boxes, above the full panel of one
    stage. All three panels exist all the time, each bound to its own stage's
    parameters and presets; a tab click brings its panel to the front, a click
    on a tab's LED bypasses or re-enables that stage.

    Which panel shows lives only here: a new editor starts on stage 0. It
    opens at 1344 x 802 and resizes at that aspect ratio between half and
    twice that size. A 100 ms timer keeps the program box in step with the
    processor; the panels follow on their own timers.

    Message thread only; the processor outlives it. Its one direct effect on
    the render thread is a stage's panic flag. */
class ChainEditor : public juce::AudioProcessorEditor, public juce::Timer, public EditorPages
{
public:
    explicit ChainEditor (ChainProcessor& processor);
    ~ChainEditor() override;

    void resized() override;

    /** Keeps the program box on the processor's current program, without
        notifying anyone. */
    void timerCallback() override;

    /** Shows stage i's panel and marks its tab; the others are hidden. */
    void selectStage (int i);

    int numPages() const override { return numStages; }
    void showPage (int index) override;

    ChainHeader& getHeader() noexcept { return header; }
    ProductPanel& getPanel (int i) noexcept { return *panels[i]; }
    ChainHeader::StageTab& getTab (int i) noexcept { return *tabs[i]; }
    juce::ComboBox& getOrderBox() noexcept { return orderBox; }
    juce::ComboBox& getProgramBox() noexcept { return programBox; }

    /** The chain's own theme: only the three colours of the boxes are set. */
    static const Gen::Theme theme;

private:
    void programChosen();

    // Destroyed in reverse: the attachments before the widgets they bind, the
    // tabs and boxes before the header that parents them, the look-and-feel
    // last (the boxes are detached from it first).
    ChainProcessor& chainProcessor;
    SlotPresets slots[numStages];
    ChainHeader header;
    std::unique_ptr<ProductPanel> panels[numStages];
    std::unique_ptr<ChainHeader::StageTab> tabs[numStages];
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttach[numStages];
    juce::ComboBox orderBox;
    juce::ComboBox programBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> orderAttach;
    std::unique_ptr<OndrellLookAndFeel> lnf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChainEditor)
};
