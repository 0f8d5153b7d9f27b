#pragma once

#include "chain/ChainPrograms.h"
#include "core/EngineBase.h"
#include "single/HostBus.h"
#include "single/TeardownLock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

/** The effects of chainStages in series as one plug-in processor: the stage
    order ("order") and every stage's own 28 parameters under its prefix,
    each stage switched by its own bypass. The host's programs are the chain
    programs; the stage presets are chosen through SlotPresets. Everything
    about a stage comes from its descriptor; nothing here names an effect.

    Threads: processBlock on the render thread takes no lock and, once
    prepared, allocates nothing unless a mono block outgrows every size
    announced; it reads "order" once and each stage's bypass just before that
    stage. Programs and state run on whatever thread the host calls them
    from; currentProgram and slot are read whole from any thread. A chain
    program sets its values through the parameters alone, each one told to
    the host as SingleProcessor tells them; the tree's ValueTree is written
    only by the tree, under its own lock. */
class ChainProcessor : public juce::AudioProcessor
{
public:
    ChainProcessor();
    ~ChainProcessor() override;

    const juce::String getName() const override { return chainIdentity.title(); }

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}

    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override { return 2.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    /** A new ChainEditor on this processor; the caller owns it. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return numChainPrograms; }
    int getCurrentProgram() override { return currentProgram.load(); }

    /** Applies a chain program: for each stage in stage order its preset (and
        the record of it in slot) and its bypass, last the stage order. An
        index out of range changes nothing. */
    void setCurrentProgram (int index) override;

    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Takes back the parameter values, the program and the stage presets
        (an index outside its list too, which then has no name); nothing is
        applied again. A block that is not this plug-in's state
        changes nothing. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override { return HostBus::supports (layouts); }

    /** The descriptor of a stage; an index outside the stages gives the last
        one, as defs() always has. */
    static const ProductDescriptor& stage (int index);

    /** The ParamDef table of a stage, mapped like stage(). */
    const std::vector<ParamDef>& defs (int index) const;

    /** The factory presets of a stage, mapped like stage(). */
    static const std::vector<FactoryPreset>& stagePresets (int index);

    /** The engine of a stage, mapped like stage(). */
    EngineBase& engine (int index);

    /** The row of orders that a raw "order" value selects: truncated toward
        zero and limited to 0..5; not a number selects row 0. */
    static int orderRow (float rawOrder);

private:
    TeardownLock teardownLock; ///< held from the destructor until every member below is gone

public:
    juce::AudioProcessorValueTreeState apvts;
    std::unique_ptr<EngineBase> engines[numStages]; ///< in stage order, made by the stages' descriptors
    std::atomic<int> slot[numStages] {};            ///< per stage, the factory preset last chosen
    std::atomic<int> currentProgram { 0 };
    MonoScratch monoScratch; ///< the right channel on a mono bus

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout parameterLayout();

    // The tree's raw values of "order" and of each stage's bypass; the
    // parameter set never changes, so they are found once.
    std::atomic<float>* orderValue = nullptr;
    std::atomic<float>* bypassValue[numStages] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChainProcessor)
};
