/*
 * Defines a small audio processor and its editor, which are built into the test component and also
 * run directly by the tests as a reference. The processor keeps gain, smoothing and bypass in a
 * parameter tree and reads them through atomic pointers on each block. It runs a one-pole filter
 * per channel whose memory carries over between blocks, so any change in block splitting or
 * channel order alters the output. Programs only set the gain parameter from a fixed table, and
 * saved state is the tree's XML plus the current program number. The editor keeps a page index
 * chosen through EditorPages and paints one solid colour per page.
 */
#pragma once

#include "platform/EditorPages.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A small processor with the traits the component client must carry across:
    a parameter tree with a continuous, an on/off and a stepped parameter,
    three programs, XML state, mono and stereo layouts, a one-pole filter with
    memory (so block size and channel handling show in the output) and an
    editor with three pages painted in different colours. */
class TestProcessor final : public juce::AudioProcessor
{
public:
    /* The tree is built after the bus layout, and the raw value pointers fetched from it stay
       valid for the processor's life. Selecting program 0 sets gain to 0 dB, which already equals
       its default. */
    TestProcessor()
        : AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
        , tree (*this, nullptr, "STATE", makeLayout())
    {
        gain = tree.getRawParameterValue ("gain");
        smooth = tree.getRawParameterValue ("smooth");
        bypass = tree.getRawParameterValue ("bypass");
        setCurrentProgram (0);
    }

    /* The order of these adds fixes the indices 0 to 3 that the client publishes. Gain maps
       -24..24 dB linearly onto 0..1, so a host value of 0.75 shows as 12.0 dB. */
    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { "gain", 1 },
            "Gain",
            juce::NormalisableRange<float> (-24.0f, 24.0f),
            0.0f,
            juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                [] (float v, int) { return juce::String (v, 1) + " dB"; })));
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { "smooth", 1 }, "Smooth", juce::NormalisableRange<float> (0.0f, 0.99f), 0.5f));
        layout.add (std::make_unique<juce::AudioParameterChoice> (
            juce::ParameterID { "colour", 1 }, "Colour", juce::StringArray { "Red", "Green", "Blue" }, 0));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "bypass", 1 }, "Bypass", false));
        return layout;
    }

    const juce::String getName() const override { return "MARVANE TEST"; }

    /* Clearing the filter memory makes each preparation start from silence, and the reference
       comparisons in the tests depend on that. */
    void prepareToPlay (double, int) override { memory[0] = memory[1] = 0.0f; }
    void releaseResources() override {}

    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        juce::ScopedNoDenormals noDenormals;
        /* Bypass leaves the buffer as it arrived and keeps the filter memory, so filtering resumes
           from where it stopped. */
        if (bypass->load() > 0.5f)
            return;
        const float g = juce::Decibels::decibelsToGain (gain->load());
        const float a = smooth->load();
        /* Only the first two channels are filtered, because memory has two slots. A mono buffer
           uses only the first slot. */
        for (int c = 0; c < std::min (2, buffer.getNumChannels()); ++c)
        {
            auto* x = buffer.getWritePointer (c);
            float y = memory[c];
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                /* With the default a = 0.5 and 0 dB gain, a unit step input gives 0.5, 0.75, 0.875
                   and so on. */
                y = a * y + (1.0f - a) * x[i] * g;
                x[i] = y;
            }
            memory[c] = y;
        }
    }

    double getTailLengthSeconds() const override { return 0.25; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    /* The main output must be mono or stereo and the input must be the same set, so stereo-to-mono
       and a disabled input are refused. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        const auto out = layouts.getMainOutputChannelSet();
        if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
            return false;
        return layouts.getMainInputChannelSet() == out;
    }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 3; }
    int getCurrentProgram() override { return program; }
    /* An index outside 0..2 is ignored and leaves the program unchanged. Otherwise gain is set
       through the host-notifying path; for example, program 1 gives -6 dB, normalised to (-6 + 24)
       / 48 = 0.375. */
    void setCurrentProgram (int index) override
    {
        static const float gains[] = { 0.0f, -6.0f, 12.0f };
        if (index < 0 || index >= 3)
            return;
        program = index;
        auto* p = tree.getParameter ("gain");
        p->setValueNotifyingHost (p->convertTo0to1 (gains[index]));
    }
    const juce::String getProgramName (int index) override
    {
        static const char* const names[] = { "Unity", "Quiet", "Loud" };
        return index >= 0 && index < 3 ? names[index] : "";
    }
    void changeProgramName (int, const juce::String&) override {}

    /* The program number is added to a copy of the tree, so the saved XML carries both. Nothing is
       written if XML creation fails. */
    void getStateInformation (juce::MemoryBlock& dest) override
    {
        auto state = tree.copyState();
        state.setProperty ("program", program, nullptr);
        if (auto xml = state.createXml())
            copyXmlToBinary (*xml, dest);
    }
    void setStateInformation (const void* data, int size) override
    {
        /* Data that is not XML, or whose root tag differs from the tree's type, is ignored and
           leaves the parameters and program as they were. */
        if (auto xml = getXmlFromBinary (data, size))
            if (xml->hasTagName (tree.state.getType()))
            {
                auto state = juce::ValueTree::fromXml (*xml);
                /* The program comes from the saved property, defaulting to 0, without calling
                   setCurrentProgram. The restored gain therefore comes from the saved tree, not
                   from the program table. */
                program = state.getProperty ("program", 0);
                tree.replaceState (state);
            }
    }

    juce::AudioProcessorValueTreeState tree;

private:
    std::atomic<float>* gain = nullptr;
    std::atomic<float>* smooth = nullptr;
    std::atomic<float>* bypass = nullptr;
    float memory[2] {};
    int program = 0;
};

/** Fills itself with the colour of its page, or black while it is not
    showing (a host shows an open editor in a window); 400 x 200 at a fixed
    2 : 1, resizable between 200 x 100 and 800 x 400. */
class TestEditor final : public juce::AudioProcessorEditor, public EditorPages
{
public:
    explicit TestEditor (TestProcessor& p)
        : AudioProcessorEditor (p)
    {
        setResizable (true, true);
        setResizeLimits (200, 100, 800, 400);
        /* With a fixed 2 : 1 ratio and limits of 200 x 100 to 800 x 400, a requested width of 600
           yields 600 x 300, and any width above 800 clamps to 800 x 400. */
        getConstrainer()->setFixedAspectRatio (2.0);
        setSize (400, 200);
    }

    int numPages() const override { return 3; }
    /* Out-of-range indices keep the current page but still trigger a repaint. */
    void showPage (int index) override
    {
        if (index >= 0 && index < 3)
            page = index;
        repaint();
    }

    void paint (juce::Graphics& g) override
    {
        static const juce::uint32 colours[] = { 0xffff0000, 0xff00ff00, 0xff0000ff };
        /* The page colour appears only while the component is showing; otherwise the whole area is
           black. */
        g.fillAll (isShowing() ? juce::Colour (colours[page]) : juce::Colours::black);
    }

private:
    int page = 0;
};

/* Defined after TestEditor because it needs the complete editor type. Under the AudioProcessor
   contract, the caller owns the returned editor. */
inline juce::AudioProcessorEditor* TestProcessor::createEditor() { return new TestEditor (*this); }
