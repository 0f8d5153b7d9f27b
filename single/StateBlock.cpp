#include "single/StateBlock.h"

#include <cmath>
#include <cstdint>
#include <set>

namespace
{
const juce::Identifier valueId { "value" };
const juce::Identifier idId { "id" };

// Keeps a restored value inside what its parameter can hold. A value the
// parameter's own normalisation cannot place (not a number, or below zero on
// a logarithmic range) would otherwise end up as a NaN in the engine.
void mendValue (const juce::AudioProcessorValueTreeState& tree, juce::ValueTree child)
{
    if (!child.hasProperty (valueId))
        return;

    auto* param = tree.getParameter (child.getProperty (idId).toString());
    if (param == nullptr)
        return;

    const float value = static_cast<float> (static_cast<double> (child.getProperty (valueId)));
    if (std::isnan (value))
    {
        child.removeProperty (valueId, nullptr);
        return;
    }

    const auto& range = param->getNormalisableRange();
    if (value < range.start)
        child.setProperty (valueId, range.start, nullptr);
    else if (value > range.end)
        child.setProperty (valueId, range.end, nullptr);
}
} // namespace

void StateBlock::write (juce::AudioProcessorValueTreeState& tree, Attributes attributes, juce::MemoryBlock& dest)
{
    auto state = tree.copyState();
    for (const auto& [name, value] : attributes)
        state.setProperty (name, value, nullptr);

    if (auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, dest);
}

juce::ValueTree StateBlock::read (const juce::AudioProcessorValueTreeState& tree, const void* data, int sizeInBytes)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || !xml->hasTagName (tree.state.getType()))
        return {};

    auto state = juce::ValueTree::fromXml (*xml);
    std::set<juce::String> stored;
    for (auto child : state)
    {
        mendValue (tree, child);
        stored.insert (child.getProperty (idId).toString());
    }

    // The parameter tree would set a parameter without an entry to its default.
    for (auto* param : tree.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            if (stored.count (ranged->getParameterID()) == 0)
                state.appendChild (
                    juce::ValueTree ("PARAM",
                                     { { idId, ranged->getParameterID() },
                                       { valueId, tree.getRawParameterValue (ranged->getParameterID())->load() } }),
                    nullptr);
    return state;
}

int StateBlock::intAttribute (const juce::ValueTree& state, const juce::Identifier& name)
{
    const auto& property = state.getProperty (name);
    if (!property.isString())
        return 0;

    // JUCE's own text-to-int reads the same way, but negates the most negative
    // number as a signed value; here the arithmetic stays unsigned.
    const auto text = property.toString();
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative)
        ++p;

    uint32_t magnitude = 0;
    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        magnitude = magnitude * 10u + static_cast<uint32_t> (c - '0');

    return static_cast<int32_t> (negative ? 0u - magnitude : magnitude);
}
