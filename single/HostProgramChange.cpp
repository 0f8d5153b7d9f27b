#include "single/HostProgramChange.h"

HostProgramChange::HostProgramChange (juce::AudioProcessor& processorIn, juce::AudioProcessorValueTreeState& treeIn)
    : processor (processorIn)
    , tree (treeIn)
{
}

HostProgramChange::~HostProgramChange() { cancelPendingUpdate(); }

bool HostProgramChange::quietHere() const
{
    return started && processor.wrapperType == juce::AudioProcessor::wrapperType_VST3
           && !juce::MessageManager::existsAndIsCurrentThread();
}

void HostProgramChange::setQuietly (juce::RangedAudioParameter& param, float normalised)
{
    param.setValue (normalised);

    // What the tree's own listener would store on being told: the plain value
    // of what the parameter now holds, bit for bit.
    const float plain = param.convertFrom0to1 (param.getValue());
    if (auto* raw = tree.getRawParameterValue (param.getParameterID()))
        raw->store (plain);

    // The tree's copy of the value, from which the state is written; the tree
    // finds its raw value already in place and tells nobody.
    auto child = tree.state.getChildWithProperty ("id", param.getParameterID());
    if (child.isValid())
        child.setProperty ("value", plain, nullptr);
}

void HostProgramChange::handleAsyncUpdate()
{
    for (auto* param : processor.getParameters())
        param->sendValueChangedMessageToListeners (param->getValue());
}
