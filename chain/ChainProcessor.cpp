#include "chain/ChainProcessor.h"

#include "chain/ChainEditor.h"

#include "core/ParamUtil.h"
#include "single/StateBlock.h"

namespace
{
const char* const slotAttributes[numStages] { "slot0", "slot1", "slot2" };

void setNotifying (juce::RangedAudioParameter& param, float normalised)
{
    param.setValue (normalised);
    param.sendValueChangedMessageToListeners (normalised);
}
} // namespace

ChainProcessor::ChainProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , apvts (*this, nullptr, "CHAIN", parameterLayout())
{
    for (int s = 0; s < numStages; ++s)
    {
        ParamUtil::bindCache (engine (s).cache, apvts, defs (s), prefixes[s]);
        bypassValue[s] = apvts.getRawParameterValue (prefixes[s] + "bypass");
    }
    orderValue = apvts.getRawParameterValue ("order");

    setCurrentProgram (0);
}

ChainProcessor::~ChainProcessor() { teardownLock.engage(); }

juce::AudioProcessorEditor* ChainProcessor::createEditor() { return new ChainEditor (*this); }

juce::AudioProcessorValueTreeState::ParameterLayout ChainProcessor::parameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (ParamUtil::choice (juce::ParameterID { "order", 1 }, "Order", orderNames(), 0));
    ParamUtil::addParams (layout, TamselEngine::paramDefs(), prefixes[0], "Tamsel ");
    ParamUtil::addParams (layout, VorskEngine::paramDefs(), prefixes[1], "Vorsk ");
    ParamUtil::addParams (layout, GurrowEngine::paramDefs(), prefixes[2], "Gurrow ");
    return layout;
}

void ChainProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    tamsel.prepare (sampleRate, maximumBlockSize);
    vorsk.prepare (sampleRate, maximumBlockSize);
    gurrow.prepare (sampleRate, maximumBlockSize);
    monoScratch.prepare (maximumBlockSize);
}

int ChainProcessor::orderRow (float rawOrder)
{
    // Limited before the conversion: a float outside int's range (or not a
    // number) has no integer to truncate to.
    if (!(rawOrder > 0.0f))
        return 0;
    if (rawOrder >= static_cast<float> (numOrders - 1))
        return numOrders - 1;
    return static_cast<int> (rawOrder);
}

void ChainProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    HostBus::clearSurplus (*this, buffer, n);
    if (n == 0 || buffer.getNumChannels() == 0)
        return;

    float* left = buffer.getWritePointer (0);
    float* right = monoScratch.right (buffer, n);

    // A stage whose bypass is at 0.5 or above (or not a number) is skipped;
    // its readout keeps the values of its last block.
    for (const int stage : orders[orderRow (orderValue->load())])
        if (bypassValue[stage]->load() < 0.5f)
            engine (stage).process (left, right, n);

    monoScratch.fold (buffer, n);
}

void ChainProcessor::setCurrentProgram (int index)
{
    if (static_cast<unsigned> (index) >= static_cast<unsigned> (getNumPrograms()))
        return;

    currentProgram.store (index);
    const auto& row = chainPresets[index];

    for (int s = 0; s < numStages; ++s)
    {
        const int preset = row.stagePreset[s];
        slot[s].store (preset);
        ParamUtil::applyPreset (apvts, defs (s), prefixes[s], stagePresets (s)[static_cast<size_t> (preset)]);

        if (auto* bypass = apvts.getParameter (prefixes[s] + "bypass"))
            setNotifying (*bypass, row.stageOn[s] ? 0.0f : 1.0f);
    }

    if (auto* order = apvts.getParameter ("order"))
        setNotifying (*order, order->convertTo0to1 (static_cast<float> (row.orderIndex)));
}

const juce::String ChainProcessor::getProgramName (int index)
{
    if (static_cast<unsigned> (index) >= static_cast<unsigned> (getNumPrograms()))
        return {};
    const char* name = chainPresets[index].name;
    return name != nullptr ? juce::String::fromUTF8 (name) : juce::String();
}

void ChainProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    StateBlock::write (apvts,
                       { { "program", currentProgram.load() },
                         { slotAttributes[0], slot[0].load() },
                         { slotAttributes[1], slot[1].load() },
                         { slotAttributes[2], slot[2].load() } },
                       destData);
}

void ChainProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto state = StateBlock::read (apvts, data, sizeInBytes);
    if (!state.isValid())
        return;

    currentProgram.store (StateBlock::intAttribute (state, "program"));
    for (int s = 0; s < numStages; ++s)
        slot[s].store (StateBlock::intAttribute (state, slotAttributes[s]));
    StateBlock::restore (apvts, state);
}

const std::vector<ParamDef>& ChainProcessor::defs (int stage) const
{
    if (stage == 1)
        return VorskEngine::paramDefs();
    if (stage == 0)
        return TamselEngine::paramDefs();
    return GurrowEngine::paramDefs();
}

const std::vector<FactoryPreset>& ChainProcessor::stagePresets (int stage)
{
    if (stage == 1)
        return VorskEngine::presets();
    if (stage == 0)
        return TamselEngine::presets();
    return GurrowEngine::presets();
}

EngineBase& ChainProcessor::engine (int stage)
{
    if (stage == 1)
        return vorsk;
    if (stage == 0)
        return tamsel;
    return gurrow;
}
