#pragma once

#include "core/ParamUtil.h"
#include "panel/PresetHost.h"
#include "panel/generated/Layout.h"
#include "single/HostBus.h"
#include "single/Lv2ValueReport.h"
#include "single/ProductDescriptor.h"
#include "single/SingleEditor.h"
#include "single/StartAsNew.h"
#include "single/StateBlock.h"
#include "single/TeardownLock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** One effect engine as a complete plug-in processor: its 28 parameters under
    their bare ids, the engine on the host's stereo or mono blocks, the
    engine's factory presets as the host's programs, and the state as XML.
    The processor is also the preset host of its panel.

    Everything that differs from effect to effect comes from its descriptor:
    names, tables, layout and painting. E is the descriptor's engine class (an
    EngineBase), held by value.

    Threads: processBlock on the render thread takes no lock and, once
    prepared, allocates nothing unless a mono block outgrows every size
    announced. Programs and state run on whatever thread the host calls them
    from; currentProgram is read whole from any thread. A program sets its
    values through the parameters alone (atomics, and the host told of each);
    the tree's ValueTree is written only under the tree's own lock, by the
    tree itself. Under VST3 the client tells the host at once on its message
    thread, and from any other thread with the next block, carrying the value
    each parameter holds then (our patched client): a change made after the
    program, or a state restored after it, is never undone by its report. */
template<class E>
class SingleProcessor : public juce::AudioProcessor, public PresetHost
{
public:
    /** `productIn` is E's descriptor; it outlives every processor. */
    explicit SingleProcessor (const ProductDescriptor& productIn)
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
        , apvts (*this, nullptr, "STATE", parameterLayout (productIn))
        , product (productIn)
        , layout (&productIn.layout)
    {
        jassert (&product.paramDefs() == &E::paramDefs() && &product.presets() == &E::presets());
        ParamUtil::bindCache (engine.cache, apvts, product.paramDefs(), {});
        setCurrentProgram (0);
    }

    ~SingleProcessor() override { teardownLock.engage(); }

    const juce::String getName() const override { return product.plugin.title(); }

    void prepareToPlay (double sampleRate, int maximumBlockSize) override
    {
        engine.prepare (sampleRate, maximumBlockSize);
        monoScratch.prepare (maximumBlockSize);
        reportValuesToLv2Host (*this);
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

    int getNumPrograms() override { return static_cast<int> (product.presets().size()); }
    int getCurrentProgram() override { return currentProgram.load(); }

    void setCurrentProgram (int index) override
    {
        const auto* preset = ParamUtil::rowAt (product.presets(), index);
        if (preset == nullptr)
            return;

        currentProgram.store (index);
        ParamUtil::applyPreset (apvts, product.paramDefs(), {}, *preset);
    }

    const juce::String getProgramName (int index) override { return ParamUtil::nameAt (product.presets(), index); }

    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override
    {
        StateBlock::write (apvts, { { "program", currentProgram.load() } }, destData);
    }

    /** Takes back the parameter values and the program index (also one
        outside the program list, which then has no name); the program's
        preset is not applied again. A block that is not this plug-in's state
        changes nothing. */
    void setStateInformation (const void* data, int sizeInBytes) override
    try
    {
        auto loaded = StateBlock::read (apvts, data, sizeInBytes);
        if (!loaded)
            return;

        currentProgram.store (loaded->reading.indexValue ("program"));
        StateBlock::restore (apvts, std::move (*loaded));
        reportValuesToLv2Host (*this);
    }
    catch (...)
    {
        // Whatever the restore threw (a damaged block, memory running out)
        // ends here, not in the host, and leaves no half-restored state.
        startAsNew (*this, apvts);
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
    const ProductDescriptor& product;
    const Gen::ProductLayout* layout; ///< the descriptor's layout; read by the editor only
    std::atomic<int> currentProgram { 0 };
    MonoScratch monoScratch; ///< the right channel on a mono bus

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout parameterLayout (const ProductDescriptor& product)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout params;
        ParamUtil::addParams (params, product.paramDefs(), {}, {});
        return params;
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SingleProcessor)
};
