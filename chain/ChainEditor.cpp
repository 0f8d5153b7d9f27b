/*
 * Builds the chain editor and keeps it in step with the processor. For each of the three stages,
 * the constructor makes a hidden panel, a header tab and an attachment that binds the tab's toggle
 * to the stage's bypass parameter. It then fills the order and program boxes and shows stage 0. A
 * choice in the program box goes to the processor, and the timer brings the processor's current
 * program back into the box. resized takes every rectangle from ChainEditorLayout.
 */
#include "chain/ChainEditor.h"

#include "chain/ChainEditorLayout.h"
#include "chain/ChainProcessor.h"

namespace
{
constexpr int designWidth = 1344;
constexpr int designHeight = 802;
} // namespace

const Gen::Theme ChainEditor::theme { 0, 0, 0, 0, 0, 0, 0xfff77f23, 0xffeadfcd, 0xff2d2522, 0 };

ChainEditor::ChainEditor (ChainProcessor& processor)
    : juce::AudioProcessorEditor (processor)
    , chainProcessor (processor)
    , slots { { processor, 0 }, { processor, 1 }, { processor, 2 } }
{
    addAndMakeVisible (header);

    for (int i = 0; i < numStages; ++i)
    {
        const auto& stage = ChainProcessor::stage (i);
        const auto title = stage.plugin.title();
        auto& engine = processor.engine (i);
        // The reset callback captures the engine by reference and only raises its resetPending
        // flag; the processor outliving the editor keeps that reference valid.
        panels[i] = std::make_unique<ProductPanel> (
            stage.layout,
            stage.panelStyle,
            processor.apvts,
            prefixes[i],
            engine.readout,
            slots[i],
            [&engine] { engine.resetPending.exchange (true); },
            title + "  (Chain)");
        // Added hidden; selectStage (0) at the end of the constructor makes exactly one panel
        // visible.
        addChildComponent (*panels[i]);

        tabs[i] = std::make_unique<ChainHeader::StageTab> (title, juce::Colour (stage.stageColour));
        tabs[i]->onSelect = [this, i] { selectStage (i); };
        tabs[i]->setTooltip (juce::String::fromUTF8 ("Klick: Effekt anzeigen  \xc2\xb7  LED: an/aus"));
        header.addAndMakeVisible (*tabs[i]);

        bypassAttach[i] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            processor.apvts, prefixes[i] + "bypass", *tabs[i]);
    }

    // Item IDs run 1, 2, 3 in the order of orderNames(), because JUCE keeps ID 0 for "nothing
    // selected".
    for (const auto& name : orderNames())
        orderBox.addItem (name, orderBox.getNumItems() + 1);
    orderAttach =
        std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.apvts, "order", orderBox);
    orderBox.setTooltip ("Reihenfolge der Effekte");
    header.addAndMakeVisible (orderBox);

    for (int j = 0; j < processor.getNumPrograms(); ++j)
        programBox.addItem (processor.getProgramName (j).toUpperCase(), j + 1);
    // Program j has ID j + 1; no notification is sent, so building the box never calls
    // programChosen.
    programBox.setSelectedId (processor.getCurrentProgram() + 1, juce::dontSendNotification);
    programBox.onChange = [this] { programChosen(); };
    programBox.setTooltip ("Chain-Preset");
    header.addAndMakeVisible (programBox);

    lnf = std::make_unique<OndrellLookAndFeel> (theme);
    orderBox.setLookAndFeel (lnf.get());
    programBox.setLookAndFeel (lnf.get());

    selectStage (0);

    setResizable (true, true);
    setResizeLimits (designWidth / 2, designHeight / 2, designWidth * 2, designHeight * 2);
    // 1344 / 802 is about 1.676, and the limits allow sizes from 672 x 401 up to 2688 x 1604 at
    // that ratio.
    getConstrainer()->setFixedAspectRatio ((double)designWidth / (double)designHeight);
    setSize (designWidth, designHeight);
    startTimer (100);
}

ChainEditor::~ChainEditor()
{
    // lnf is declared last, so it is destroyed before the boxes; they must let go of it here,
    // before any member is destroyed.
    orderBox.setLookAndFeel (nullptr);
    programBox.setLookAndFeel (nullptr);
}

void ChainEditor::selectStage (int i)
{
    for (int j = 0; j < numStages; ++j)
    {
        panels[j]->setVisible (j == i);
        tabs[j]->selected = (j == i);
        tabs[j]->repaint();
    }
}

void ChainEditor::showPage (int index)
{
    // Indices out of range are ignored.
    if (index >= 0 && index < numStages)
        selectStage (index);
}

void ChainEditor::programChosen()
{
    // An empty selection gives -1, which the processor ignores.
    auto& asProcessor = static_cast<juce::AudioProcessor&> (chainProcessor);
    asProcessor.setCurrentProgram (programBox.getSelectedId() - 1);
    // Each panel reads its preset box again once the new program is in place.
    for (auto& panel : panels)
        panel->refreshPresetBox();
}

void ChainEditor::timerCallback()
{
    const auto current = chainProcessor.getCurrentProgram() + 1;
    // The box is set only when it differs, and without notification, so the timer never feeds back
    // into setCurrentProgram.
    if (programBox.getSelectedId() != current)
        programBox.setSelectedId (current, juce::dontSendNotification);
}

void ChainEditor::resized()
{
    const auto l = ChainEditorLayout::forSize (getWidth(), getHeight());
    header.setBounds (l.header);
    for (auto& panel : panels)
        panel->setBounds (l.panel);

    // The header sits at the editor's origin, so these header-pixel areas are also editor pixels.
    header.titleArea = l.titleArea;
    header.subtitleArea = l.subtitleArea;
    header.logoArea = l.logoArea;
    for (int i = 0; i < numStages; ++i)
        tabs[i]->setBounds (l.tabs[i]);
    orderBox.setBounds (l.orderBox);
    programBox.setBounds (l.programBox);
    // The three areas are plain fields that paint reads, and writing them does not repaint the
    // header.
    header.repaint();
}
