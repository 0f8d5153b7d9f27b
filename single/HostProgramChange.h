#pragma once

#include "core/ParamUtil.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** How a program change moves a processor's parameters, and how the host
    hears of it.

    JUCE's VST3 client passes a parameter change made on a thread other than
    its message thread to the host with the next audio block, and tells the
    host nothing of a state restored in between. Hosts reopening a session
    choose the saved program first and restore the saved state after it, on a
    thread of their own, before any block: the program's values would reach
    the host after the restore, the host would write them back into the
    plug-in, and the user's own values would be lost.

    So when the VST3 client runs a program change on a thread other than the
    message thread, each value is set quietly: the parameter, the value the
    engine reads and the tree the state is written from take it at once, and
    nobody is told. The processor's parameters are then announced from the
    message thread, where the client updates its controller and tells the host
    at once; each announces the value it holds then, so a state restored in
    the meantime is what the host hears of. Everywhere else (the panel, the
    other clients, a processor under construction) values are set and told as
    before. */
class HostProgramChange : private juce::AsyncUpdater
{
public:
    HostProgramChange (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree);
    ~HostProgramChange() override;

    /** From now on, program changes on a host thread of the VST3 client are
        quiet. Called once the processor has chosen its first program. */
    void begin() { started = true; }

    /** Runs change (setter), handing it the way to set each value; announces
        the values afterwards where they were set quietly. */
    template<class Change>
    void apply (Change&& change)
    {
        if (!quietHere())
        {
            change (ParamUtil::Setter (ParamUtil::setNotifying));
            return;
        }
        change (ParamUtil::Setter ([this] (juce::RangedAudioParameter& p, float v) { setQuietly (p, v); }));
        triggerAsyncUpdate();
    }

private:
    bool quietHere() const;
    void setQuietly (juce::RangedAudioParameter& param, float normalised);
    void handleAsyncUpdate() override;

    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& tree;
    bool started = false;
};
