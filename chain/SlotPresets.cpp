/*
 * Serves one chain stage's factory presets to a PresetHost: names and count come from that stage's
 * descriptor, and a choice is recorded in the processor's slot for the stage and applied to that
 * stage's parameters alone.
 */
#include "chain/SlotPresets.h"

#include "chain/ChainProcessor.h"
#include "core/ParamUtil.h"

SlotPresets::SlotPresets (ChainProcessor& p, int s)
    : processor (p)
    , stage (s)
{
    jassert (stage >= 0 && stage < numStages);
}

int SlotPresets::numPresets() { return static_cast<int> (ChainProcessor::stagePresets (stage).size()); }

juce::String SlotPresets::presetName (int index)
{
    return ParamUtil::nameAt (ChainProcessor::stagePresets (stage), index);
}

int SlotPresets::currentPreset() { return processor.slot[stage].load(); }

void SlotPresets::selectPreset (int index)
{
    const auto* preset = ParamUtil::rowAt (ChainProcessor::stagePresets (stage), index);
    // An index outside the list leaves both slot and the parameters untouched.
    if (preset == nullptr)
        return;

    processor.slot[stage].store (index);
    ParamUtil::applyPreset (processor.apvts, processor.defs (stage), prefixes[stage], *preset);
}
