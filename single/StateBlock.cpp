#include "single/StateBlock.h"

#include "core/HostParameters.h"
#include "core/WrappedState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>

namespace
{
const juce::Identifier valueId { "value" };
const juce::Identifier idId { "id" };

// Whether the reader's number parsing can take the text: it gathers an
// exponent in an int, so more than nine significant exponent digits overflow.
bool readableNumber (const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        if (*p != 'e' && *p != 'E')
            continue;

        auto q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        while (*q == '0')
            ++q;
        int digits = 0;
        for (; juce::CharacterFunctions::isDigit (*q); ++q)
            if (++digits > 9)
                return false;
    }
    return true;
}

// Whether the value stored for every parameter the tree holds is a plain
// number (a state with any other is refused as a whole).
bool plainValues (const juce::AudioProcessorValueTreeState& tree, const juce::ValueTree& state)
{
    for (const auto& child : state)
        if (child.hasProperty (valueId) && tree.getParameter (child.getProperty (idId).toString()) != nullptr &&
            !WrappedState::plainNumber (child.getProperty (valueId).toString()))
            return false;
    return true;
}

// Keeps a restored value inside what its parameter can hold. A value the
// parameter's own normalisation cannot place (not a number, or below zero on
// a logarithmic range) would otherwise end up as a NaN in the engine; a value
// that is not decimal text is dropped like one that is not a number.
void mendValue (const juce::AudioProcessorValueTreeState& tree, juce::ValueTree child)
{
    if (!child.hasProperty (valueId))
        return;

    auto* param = tree.getParameter (child.getProperty (idId).toString());
    if (param == nullptr)
        return;

    const auto& property = child.getProperty (valueId);
    if (!property.isString() || !readableNumber (property.toString()))
    {
        child.removeProperty (valueId, nullptr);
        return;
    }

    const float value = static_cast<float> (property.toString().getDoubleValue());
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
    if (sizeInBytes <= 0)
        return {};
    const auto xml = WrappedState::read (data, static_cast<size_t> (sizeInBytes));
    if (xml == nullptr || !xml->hasTagName (tree.state.getType()))
        return {};

    auto state = juce::ValueTree::fromXml (*xml);
    if (!plainValues (tree, state))
        return {};
    for (auto child : state)
        mendValue (tree, child);
    return state;
}

void StateBlock::restore (juce::AudioProcessorValueTreeState& tree, juce::ValueTree state)
{
    // The parameters the block names, with the plain value each is to take
    // (the range's legal value of the stored one, or the default).
    std::vector<std::pair<juce::RangedAudioParameter*, float>> named;
    std::set<juce::String> stored;
    for (const auto& child : state)
    {
        const auto id = child.getProperty (idId).toString();
        stored.insert (id);
        if (auto* param = tree.getParameter (id))
        {
            const auto& range = param->getNormalisableRange();
            named.emplace_back (param,
                                child.hasProperty (valueId)
                                    ? range.snapToLegalValue (static_cast<float> (child.getProperty (valueId)))
                                    : param->convertFrom0to1 (param->getDefaultValue()));
        }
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

    // The tree leaves a parameter alone when the new value is within a float
    // step of the raw value it holds, so a host that set an on/off parameter
    // to 0.3 (raw value 0) would still read 0.3 after a restore of 0, and a
    // continuous one could stay a step beside the saved value. Each named
    // parameter therefore takes its value first, exactly: the host reads the
    // normalised form of the restored value and the engines the value itself.
    // The tree then finds every value in place and keeps the state's text.
    for (const auto& [param, plain] : named)
    {
        if (auto* exact = dynamic_cast<PlainParameter*> (param))
            exact->setPlainValueNotifyingHost (plain);
        else if (param->getValue() != param->convertTo0to1 (plain))
            param->setValueNotifyingHost (param->convertTo0to1 (plain));
        tree.getRawParameterValue (param->getParameterID())->store (plain);
    }

    tree.replaceState (state);
}

std::optional<int> StateBlock::indexAttribute (const juce::ValueTree& state, const juce::Identifier& name, int count)
{
    const auto& property = state.getProperty (name);
    return WrappedState::index (property.toString(), state.hasProperty (name), count);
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
