#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Leaves a processor as a new instance of it is: every parameter at its
    default (the host is told of each that changes), program 0 chosen (which
    sets every value a program sets), and a parameter tree that holds just
    these values, none of what an earlier restore brought in; the tree is
    replaced under its own lock.

    For a restore that threw part way: a state is either taken whole or the
    processor starts afresh, never left half restored. Throws nothing; should
    starting afresh throw too (memory still short), the processor stays as
    far as it got. */
inline void startAsNew (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree) noexcept
{
    try
    {
        for (auto* param : processor.getParameters())
            param->setValueNotifyingHost (param->getDefaultValue());
        processor.setCurrentProgram (0);

        juce::ValueTree fresh (tree.state.getType());
        for (auto* param : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
                fresh.appendChild (
                    juce::ValueTree ("PARAM",
                                     { { "id", ranged->getParameterID() },
                                       { "value", tree.getRawParameterValue (ranged->getParameterID())->load() } }),
                    nullptr);
        tree.replaceState (fresh);
    }
    catch (...)
    {
    }
}
