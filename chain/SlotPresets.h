#pragma once

#include "panel/PresetHost.h"

class ChainProcessor;

/** The preset host of one chain stage: that stage's factory presets. A
    choice applies the preset to the stage's parameters only and records it
    in the processor's slot; the stage's bypass, the other stages, the order
    and the chain program stay as they were.

    Message thread. Lives no longer than the processor. */
class SlotPresets final : public PresetHost
{
public:
    /** stage indexes chainStages. */
    SlotPresets (ChainProcessor& processor, int stage);

    int numPresets() override;

    /** The empty string for an index outside 0 .. numPresets() - 1. */
    juce::String presetName (int index) override;

    int currentPreset() override;
    void selectPreset (int index) override;

    ChainProcessor& processor;
    const int stage;
};
