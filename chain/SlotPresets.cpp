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
    if (static_cast<unsigned> (index) >= static_cast<unsigned> (numPresets()))
        return {};
    const char* name = ChainProcessor::stagePresets (stage)[static_cast<size_t> (index)].name;
    return name != nullptr ? juce::String::fromUTF8 (name) : juce::String();
}

int SlotPresets::currentPreset() { return processor.slot[stage].load(); }

void SlotPresets::selectPreset (int index)
{
    if (static_cast<unsigned> (index) >= static_cast<unsigned> (numPresets()))
        return;

    processor.slot[stage].store (index);
    ParamUtil::applyPreset (processor.apvts,
                            processor.defs (stage),
                            prefixes[stage],
                            ChainProcessor::stagePresets (stage)[static_cast<size_t> (index)]);
}
