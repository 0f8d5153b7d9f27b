#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "single/StateBlock.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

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

/** Every parameter's raw value, in the processor's order. */
inline std::vector<float> raws (juce::AudioProcessorValueTreeState& tree)
{
    std::vector<float> values;
    for (const auto& p : StateBlock::parameters (tree))
        values.push_back (tree.getRawParameterValue (p.id)->load());
    return values;
}

/** `tree` is p's parameter tree. Besides the crash-free run, a finding is a
    restore that gives a parameter another value than the reading that
    marvane warns and shows by: the one the state sets, or the one it had. */
inline void
restore (juce::AudioProcessor& p, juce::AudioProcessorValueTreeState& tree, const uint8_t* data, size_t size)
{
    const int bytes = static_cast<int> (size > INT_MAX ? INT_MAX : size);
    auto expected = raws (tree);
    if (const auto loaded = StateBlock::read (tree, data, bytes))
        for (size_t i = 0; i < expected.size(); ++i)
            if (const int e = loaded->reading.setBy[i]; e >= 0)
                expected[i] = loaded->reading.entries[static_cast<size_t> (e)].value;

    p.setStateInformation (data, bytes);
    if (raws (tree) != expected)
        __builtin_trap();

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
