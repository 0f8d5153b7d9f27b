#pragma once

#include "core/ParamUtil.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <mutex>
#include <vector>

/** How a program change moves a processor's parameters, and how the host
    hears of it.

    JUCE's VST3 client passes a parameter change made on a thread other than
    its message thread to the host with the next audio block, and a state
    restored in between does not cancel it. Hosts reopening a session choose
    the saved program first and restore the saved state after it, on a
    thread of their own, before any block: the program's values would reach
    the host after the restore, the host would write them back into the
    plug-in, and the user's own values would be lost.

    So when the VST3 client runs a program change on a thread other than the
    message thread, each value is set quietly: the parameter, the value the
    engine reads and the tree the state is written from take it at once, and
    nobody is told yet. Once an audio block has run since, the program's
    values are told from the message thread, where the client passes them to
    its controller and to the host at once (a host that wrote its own idea of
    the values in the meantime gets the program's back, as from JUCE's own
    report). A restore before that cancels the report: the host learns a
    restored state through the client itself. Everywhere else (the panel, the
    other clients, a processor under construction) values are set and told
    at once, as before. */
class HostProgramChange : private juce::Timer
{
public:
    HostProgramChange (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree);
    ~HostProgramChange() override;

    /** From now on, program changes on a host thread of the VST3 client are
        quiet. Called once the processor has chosen its first program. */
    void begin() { started = true; }

    /** Runs change (setter), handing it the way to set each value. */
    template<class Change>
    void apply (Change&& change)
    {
        if (!quietHere())
        {
            change (ParamUtil::Setter (ParamUtil::setNotifying));
            return;
        }
        change (ParamUtil::Setter ([this] (juce::RangedAudioParameter& p, float v) { setQuietly (p, v); }));
        reportAfterABlock();
    }

    /** A state was restored: nothing is left to announce. */
    void restored() { pending.store (false); }

    /** At the start of every audio block: no lock, no allocation. */
    void blockRuns() noexcept
    {
        if (pending.load (std::memory_order_relaxed))
            blockSeen.store (true, std::memory_order_relaxed);
    }

private:
    bool quietHere() const;
    void setQuietly (juce::RangedAudioParameter& param, float normalised);
    void reportAfterABlock();
    void timerCallback() override;

    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& tree;
    bool started = false;
    std::atomic<bool> pending { false }, blockSeen { false };
    std::mutex programLock;             ///< host thread and message thread only
    std::vector<float> programValues;  ///< every parameter's value as the program left it
};
