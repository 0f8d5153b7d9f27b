#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <climits>
#include <cstddef>
#include <cstdint>

/** What every state fuzz target does with one input: restore it, save the
    result, ask for the names of the restored program, and run a short block
    over whatever values came back. A crash, a leak or a sanitizer report is
    the finding. */
namespace StateFuzz
{
/** JUCE's message system, started once for the run (the parameter trees
    start timers). It and the processors live until the process ends: no
    static destructor runs JUCE's shutdown in an order of its own. */
inline void startJuce()
{
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    (void)juce;
}

template<class Processor>
Processor* prepared (Processor* p)
{
    p->prepareToPlay (48000.0, 64);
    return p;
}

inline void restore (juce::AudioProcessor& p, const uint8_t* data, size_t size)
{
    p.setStateInformation (data, static_cast<int> (size > INT_MAX ? INT_MAX : size));

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    (void)p.getProgramName (p.getCurrentProgram());

    juce::AudioBuffer<float> block (2, 32);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 32; ++i)
            block.setSample (ch, i, (i % 7 == 0 ? 0.5f : -0.25f) * static_cast<float> (ch + 1));
    juce::MidiBuffer midi;
    p.processBlock (block, midi);
}
} // namespace StateFuzz
