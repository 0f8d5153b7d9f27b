#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

/** The numeric ids under which a host sees a processor's parameters, and the
    lookup from id to parameter.

    A parameter's id is its text identifier's JUCE string hash with the top
    bit cleared (hosts that read ids as signed numbers choke on negative
    ones), so ids survive reordering of the parameter list; without a text
    identifier its index stands in.

    Built once when an instance opens; read-only after that, so any thread. */
class ParameterIds
{
public:
    ParameterIds() = default;
    explicit ParameterIds (const juce::Array<juce::AudioProcessorParameter*>& parameters);

    static uint32_t idOf (const juce::AudioProcessorParameter& p);

    /** One id per parameter, in the processor's order. */
    const std::vector<uint32_t>& ids() const { return list; }

    /** The parameter with that id, or null. Where two parameters share an
        id, the first in the processor's order has it. */
    juce::AudioProcessorParameter* find (uint32_t id) const;

private:
    std::vector<uint32_t> list;
    std::unordered_map<uint32_t, juce::AudioProcessorParameter*> byId;
};
