#include "single/HostProgramChange.h"

HostProgramChange::HostProgramChange (juce::AudioProcessor& processorIn, juce::AudioProcessorValueTreeState& treeIn)
    : processor (processorIn)
    , tree (treeIn)
{
}

HostProgramChange::~HostProgramChange() { stopTimer(); }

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

void HostProgramChange::reportAfterABlock()
{
    {
        const std::lock_guard<std::mutex> l (programLock);
        programValues.clear();
        for (auto* param : processor.getParameters())
            programValues.push_back (param->getValue());
    }
    blockSeen.store (false);
    pending.store (true);
    startTimer (20);
}

void HostProgramChange::timerCallback()
{
    if (!pending.load())
    {
        stopTimer();
        return;
    }
    if (!blockSeen.load())
        return;

    pending.store (false);
    stopTimer();

    std::vector<float> values;
    {
        const std::lock_guard<std::mutex> l (programLock);
        values = programValues;
    }

    // On the message thread JUCE's client passes each value to its
    // controller (and from there to the parameter) and to the host at once.
    const auto& params = processor.getParameters();
    for (int i = 0; i < params.size() && static_cast<size_t> (i) < values.size(); ++i)
        params[i]->sendValueChangedMessageToListeners (values[static_cast<size_t> (i)]);
}
