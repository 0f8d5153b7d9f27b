#include "chain/ChainProcessor.h"

#include "chain/ChainEditor.h"

#include "core/ParamUtil.h"
#include "single/Lv2ValueReport.h"
#include "single/StartAsNew.h"
#include "single/StateBlock.h"

namespace
{
const char* const slotAttributes[numStages] { "slot0", "slot1", "slot2" };

/** A stage index as the per-stage accessors take it: one outside the stages
    is the last stage. */
int stageIndex (int s) { return s >= 0 && s < numStages ? s : numStages - 1; }
} // namespace

ChainProcessor::ChainProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , apvts (*this, nullptr, "CHAIN", parameterLayout())
{
    for (int s = 0; s < numStages; ++s)
    {
        engines[s] = stage (s).makeEngine();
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
    for (int s = 0; s < numStages; ++s)
        ParamUtil::addParams (layout, stage (s).paramDefs(), prefixes[s], juce::String (stage (s).stageName) + " ");
    return layout;
}

void ChainProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    for (auto& e : engines)
        e->prepare (sampleRate, maximumBlockSize);
    monoScratch.prepare (maximumBlockSize);
    reportValuesToLv2Host (*this);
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
    for (const int s : orders[orderRow (orderValue->load())])
        if (bypassValue[s]->load() < 0.5f)
            engines[s]->process (left, right, n);

    monoScratch.fold (buffer, n);
}

void ChainProcessor::setCurrentProgram (int index)
{
    const auto* row = ParamUtil::rowAt (chainPresets, index);
    if (row == nullptr)
        return;

    currentProgram.store (index);

    // Stage by stage: its preset (every value but its switch), then the
    // switch itself, which the chain program owns; last the stage order.
    for (int s = 0; s < numStages; ++s)
    {
        const int preset = row->stagePreset[s];
        slot[s].store (preset);
        ParamUtil::applyPreset (apvts, defs (s), prefixes[s], stagePresets (s)[static_cast<size_t> (preset)]);

        if (auto* bypass = apvts.getParameter (prefixes[s] + "bypass"))
            ParamUtil::setNotifying (*bypass, row->stageOn[s] ? 0.0f : 1.0f);
    }

    if (auto* order = apvts.getParameter ("order"))
        ParamUtil::setNotifying (*order, order->convertTo0to1 (static_cast<float> (row->orderIndex)));
}

const juce::String ChainProcessor::getProgramName (int index) { return ParamUtil::nameAt (chainPresets, index); }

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
try
{
    auto loaded = StateBlock::read (apvts, data, sizeInBytes);
    if (!loaded)
        return;

    currentProgram.store (loaded->reading.indexValue ("program"));
    for (int s = 0; s < numStages; ++s)
        slot[s].store (loaded->reading.indexValue (slotAttributes[s]));
    StateBlock::restore (apvts, std::move (*loaded));
    reportValuesToLv2Host (*this);
}
catch (...)
{
    // Whatever the restore threw (a damaged block, memory running out) ends
    // here, not in the host, and leaves no half-restored state.
    startAsNew (*this, apvts);
}

const ProductDescriptor& ChainProcessor::stage (int s) { return *chainStages[stageIndex (s)]; }

const std::vector<ParamDef>& ChainProcessor::defs (int s) const { return stage (s).paramDefs(); }

const std::vector<FactoryPreset>& ChainProcessor::stagePresets (int s) { return stage (s).presets(); }

EngineBase& ChainProcessor::engine (int s) { return *engines[stageIndex (s)]; }
