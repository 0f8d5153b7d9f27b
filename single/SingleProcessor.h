#pragma once

#include "core/ParamUtil.h"
#include "panel/PresetHost.h"
#include "panel/generated/Layout.h"
#include "single/HostBus.h"
#include "single/SingleEditor.h"
#include "single/StateBlock.h"
#include "single/TeardownLock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class TamselEngine;
class VorskEngine;
class GurrowEngine;

/** The title a single-effect plug-in shows to the host and on its panel, one
    specialisation per engine. */
template<class E>
struct SingleTitle;

template<>
struct SingleTitle<TamselEngine>
{
    static constexpr const char* text = "TAMSEL FX";
};

template<>
struct SingleTitle<GurrowEngine>
{
    static constexpr const char* text = "GURROW FX";
};

template<>
struct SingleTitle<VorskEngine>
{
    static constexpr const char* text = "VORSK FX";
};

/** One effect engine as a complete plug-in processor: its 28 parameters under
    their bare ids, the engine on the host's stereo or mono blocks, the
    engine's factory presets as the host's programs, and the state as XML.
    The processor is also the preset host of its panel.

    E needs the static paramDefs() and presets() tables and is an EngineBase.

    Threads: processBlock on the render thread takes no lock and, once
    prepared, allocates nothing unless a mono block outgrows every size
    announced. Programs and state run on whatever thread the host calls them
    from; currentProgram is read whole from any thread. */
template<class E>
class SingleProcessor : public juce::AudioProcessor, public PresetHost
{
public:
    explicit SingleProcessor (const Gen::ProductLayout& productLayout)
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
        , apvts (*this, nullptr, "STATE", parameterLayout())
        , layout (&productLayout)
    {
        ParamUtil::bindCache (engine.cache, apvts, E::paramDefs(), {});
        setCurrentProgram (0);
    }

    ~SingleProcessor() override { teardownLock.engage(); }

    const juce::String getName() const override { return SingleTitle<E>::text; }

    void prepareToPlay (double sampleRate, int maximumBlockSize) override
    {
        engine.prepare (sampleRate, maximumBlockSize);
        monoScratch.prepare (maximumBlockSize);
    }

    void releaseResources() override {}

    using juce::AudioProcessor::processBlock;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        juce::ScopedNoDenormals noDenormals;

        const int n = buffer.getNumSamples();
        HostBus::clearSurplus (*this, buffer, n);

        // Bypass passes the block through untouched; the readout keeps its
        // last values.
        if (apvts.getRawParameterValue ("bypass")->load() > 0.5f || n == 0 || buffer.getNumChannels() == 0)
            return;

        float* left = buffer.getWritePointer (0);
        float* right = monoScratch.right (buffer, n);
        engine.process (left, right, n);
        monoScratch.fold (buffer, n);
    }

    double getTailLengthSeconds() const override { return 2.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override { return new SingleEditor<E> (*this); }
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return static_cast<int> (E::presets().size()); }
    int getCurrentProgram() override { return currentProgram.load(); }

    void setCurrentProgram (int index) override
    {
        if (static_cast<unsigned> (index) >= static_cast<unsigned> (getNumPrograms()))
            return;

        currentProgram.store (index);
        ParamUtil::applyPreset (apvts, E::paramDefs(), {}, E::presets()[static_cast<size_t> (index)]);
    }

    const juce::String getProgramName (int index) override
    {
        if (static_cast<unsigned> (index) >= static_cast<unsigned> (getNumPrograms()))
            return {};
        const char* name = E::presets()[static_cast<size_t> (index)].name;
        return name != nullptr ? juce::String::fromUTF8 (name) : juce::String();
    }

    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override
    {
        StateBlock::write (apvts, { { "program", currentProgram.load() } }, destData);
    }

    /** Takes back the parameter values and the program index; the program's
        preset is not applied again. A block that is not this plug-in's state
        changes nothing. */
    void setStateInformation (const void* data, int sizeInBytes) override
    {
        auto state = StateBlock::read (apvts, data, sizeInBytes);
        if (!state.isValid())
            return;

        currentProgram.store (StateBlock::intAttribute (state, "program"));
        StateBlock::restore (apvts, state);
    }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override { return HostBus::supports (layouts); }

    int numPresets() override { return getNumPrograms(); }
    juce::String presetName (int index) override { return getProgramName (index); }
    int currentPreset() override { return getCurrentProgram(); }
    void selectPreset (int index) override { setCurrentProgram (index); }

private:
    TeardownLock teardownLock; ///< held from the destructor until every member below is gone

public:
    juce::AudioProcessorValueTreeState apvts;
    E engine;
    const Gen::ProductLayout* layout; ///< the panel's layout; read by the editor only
    std::atomic<int> currentProgram { 0 };
    MonoScratch monoScratch; ///< the right channel on a mono bus

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout parameterLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout params;
        ParamUtil::addParams (params, E::paramDefs(), {}, {});
        return params;
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SingleProcessor)
};
