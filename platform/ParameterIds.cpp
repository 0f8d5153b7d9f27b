/*
 * Gives each parameter a numeric id for the host and builds the map from id back to parameter.
 */
#include "platform/ParameterIds.h"

ParameterIds::ParameterIds (const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    for (auto* p : parameters)
    {
        const auto id = idOf (*p);
        list.push_back (id);
        // The list keeps every id, duplicates included. emplace leaves an existing map entry
        // alone, so only the first parameter with a shared id is found.
        byId.emplace (id, p);
    }
}

uint32_t ParameterIds::idOf (const juce::AudioProcessorParameter& p)
{
    if (auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&p))
        return static_cast<uint32_t> (withId->paramID.hashCode()) & 0x7fffffffu;
    return static_cast<uint32_t> (p.getParameterIndex());
}

juce::AudioProcessorParameter* ParameterIds::find (uint32_t id) const
{
    const auto it = byId.find (id);
    return it == byId.end() ? nullptr : it->second;
}
