#include "single/StateBlock.h"

#include "core/HostParameters.h"
#include "core/WrappedState.h"

#include <set>

namespace
{
const juce::Identifier valueId { "value" };
const juce::Identifier idId { "id" };

/** The tree's parameters, in the processor's order. */
std::vector<juce::RangedAudioParameter*> rangedParameters (const juce::AudioProcessorValueTreeState& tree)
{
    std::vector<juce::RangedAudioParameter*> all;
    for (auto* param : tree.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            if (tree.getParameter (ranged->getParameterID()) == ranged)
                all.push_back (ranged);
    return all;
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

std::vector<StatePolicy::Parameter> StateBlock::parameters (const juce::AudioProcessorValueTreeState& tree)
{
    std::vector<StatePolicy::Parameter> all;
    for (auto* param : rangedParameters (tree))
    {
        const auto& range = param->getNormalisableRange();
        all.push_back ({ param->getParameterID(),
                         range.start,
                         range.end,
                         range.interval,
                         param->convertFrom0to1 (param->getDefaultValue()) });
    }
    return all;
}

std::optional<StateBlock::Loaded>
StateBlock::read (const juce::AudioProcessorValueTreeState& tree, const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0)
        return std::nullopt;
    const auto xml = WrappedState::read (data, static_cast<size_t> (sizeInBytes));
    if (xml == nullptr || !xml->hasTagName (tree.state.getType()))
        return std::nullopt;

    return Loaded { juce::ValueTree::fromXml (*xml), StatePolicy::read (*xml, parameters (tree)) };
}

void StateBlock::restore (juce::AudioProcessorValueTreeState& tree, Loaded loaded)
{
    const auto params = rangedParameters (tree);
    const auto& reading = loaded.reading;
    auto& state = loaded.state;

    // The entries as the tree is to hold them: one per parameter the state
    // names, holding the value it takes. The tree binds a parameter to the
    // first child carrying its id, whatever its tag, so an entry replaced by
    // a later one and an element of another kind that names a parameter go.
    // (The tree has one child per element of the root, in order.)
    for (int i = static_cast<int> (reading.entries.size()) - 1; i >= 0; --i)
    {
        const auto& e = reading.entries[static_cast<size_t> (i)];
        auto child = state.getChild (i);
        if (e.taken == StatePolicy::Taken::replaced ||
            (e.taken == StatePolicy::Taken::ignored && tree.getParameter (e.id) != nullptr))
            state.removeChild (i, nullptr);
        else if (e.parameter >= 0)
            child.setProperty (valueId, static_cast<double> (e.value), nullptr);
    }

    // The parameter tree would set a parameter without an entry to its default.
    for (size_t p = 0; p < params.size(); ++p)
        if (reading.setBy[p] < 0)
            state.appendChild (
                juce::ValueTree ("PARAM",
                                 { { idId, params[p]->getParameterID() },
                                   { valueId, tree.getRawParameterValue (params[p]->getParameterID())->load() } }),
                nullptr);

    // The tree leaves a parameter alone when the new value is within a float
    // step of the raw value it holds, so a host that set an on/off parameter
    // to 0.3 (raw value 0) would still read 0.3 after a restore of 0, and a
    // continuous one could stay a step beside the saved value. Each named
    // parameter therefore takes its value first, exactly: the host reads the
    // normalised form of the restored value and the engines the value itself.
    // The tree then finds every value in place.
    for (size_t p = 0; p < params.size(); ++p)
    {
        if (reading.setBy[p] < 0)
            continue;
        auto* param = params[p];
        const float plain = reading.entries[static_cast<size_t> (reading.setBy[p])].value;
        if (auto* exact = dynamic_cast<PlainParameter*> (param))
            exact->setPlainValueNotifyingHost (plain);
        else if (param->getValue() != param->convertTo0to1 (plain))
            param->setValueNotifyingHost (param->convertTo0to1 (plain));
        tree.getRawParameterValue (param->getParameterID())->store (plain);
    }

    tree.replaceState (state);
}
