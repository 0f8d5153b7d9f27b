/*
 * Tests SingleProcessor once for each engine in EffectEngines, mostly against an EngineRig that
 * holds the same engine alone, prepared at the same rate and block size. Parameter trees are
 * compared as raw plain values in paramDefs order, and audio is compared sample by sample. The
 * tests cover programs and presets, bypass and empty blocks, and mono, stereo and wider buses.
 * They also cover the saved-state format and the ways a restore parses, clamps or rejects what it
 * reads. Shared checks from ProcessorCases handle non-finite values, teardown threading,
 * floating-point state and bus layouts, and StateBytes builds and reads the state blocks.
 */
#include "single/SingleProcessor.h"
#include "support/EngineRig.h"
#include "support/ProcessorCases.h"
#include "support/StateBytes.h"

#include "support/Deliverable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Sample rate shared by the fixture's processor and every reference rig, so their engines are
// prepared alike.
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

using ProcessorCases::signal;

template<class E>
class SingleProcessorTest : public ::testing::Test
{
protected:
    using Processor = SingleProcessor<E>;

    // The processor member is initialised before this body runs, so it is prepared before any test
    // body and processBlock can be called at once.
    SingleProcessorTest() { processor.prepareToPlay (rate, blockSize); }

    /** Every parameter's raw value, in table order. */
    static std::vector<float> raws (juce::AudioProcessorValueTreeState& tree)
    {
        // getRawParameterValue gives the atomics holding plain values rather than 0-to-1 ones, so
        // two vectors are equal only when every parameter matches exactly.
        std::vector<float> values;
        for (const auto& def : E::paramDefs())
            values.push_back (tree.getRawParameterValue (def.id)->load());
        return values;
    }

    void setPlain (const char* id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        // The plain value is converted to the 0-to-1 range the host API takes, then set the way a
        // host would set it, so parameter listeners are told.
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    /** A parameter that the tests edit, so that a preset applied again
        would show. */
    const ParamDef& editable() const { return E::paramDefs()[0]; }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        // An empty MidiBuffer is passed, since the processor neither accepts nor produces MIDI.
        processor.processBlock (buffer, midi);
    }

    static juce::AudioBuffer<float> buffer (int channels, int n) { return ProcessorCases::block (channels, n); }

    /** The engine alone, at preset 0, prepared like the processor. */
    static std::unique_ptr<EngineRig<E>> reference()
    {
        // The rig uses the fixture's rate and block size and is set to preset 0, the program a new
        // processor starts at, so its tree and its engine output compare directly with the
        // processor's.
        auto rig = std::make_unique<EngineRig<E>> (rate, blockSize);
        rig->applyPreset (0);
        return rig;
    }

    // Every processor in these tests is built from the effect's product description from
    // Deliverable.
    Processor processor { Deliverable<E>::product() };
};

// Runs each test below once per engine type, named by EffectNames.
TYPED_TEST_SUITE (SingleProcessorTest, EffectEngines, EffectNames);

TYPED_TEST (SingleProcessorTest, NewInstanceIsProgramZeroWithItsValues)
{
    auto& p = this->processor;
    EXPECT_EQ (p.getName(), Deliverable<TypeParam>::title());
    EXPECT_EQ (p.layout, &Deliverable<TypeParam>::layout());
    EXPECT_EQ (p.getNumPrograms(), Deliverable<TypeParam>::programs());
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.currentPreset(), 0);

    auto rig = this->reference();
    // A new processor's values equal those of the rig after preset 0, so construction applies
    // program 0 in full.
    EXPECT_EQ (this->raws (p.apvts), this->raws (rig->host.tree));
    EXPECT_EQ (p.apvts.getRawParameterValue ("bypass")->load(), 0.0f);

    // Each engine in the suite reports a two-second tail.
    EXPECT_EQ (p.getTailLengthSeconds(), 2.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    // The host sees 28 parameters, and the first is named after the first paramDefs entry, so the
    // host's list follows table order.
    EXPECT_EQ (p.getParameters().size(), 28);
    EXPECT_EQ (p.getParameters()[0]->getName (64), juce::String (TypeParam::paramDefs()[0].name));
}

TYPED_TEST (SingleProcessorTest, ProgramsInRangeApplyOutOfRangeChangeNothing)
{
    auto& p = this->processor;
    const int count = p.getNumPrograms();

    p.setCurrentProgram (2);
    auto rig = this->reference();
    // The rig goes from preset 0 to preset 2, so its tree holds what program 2 gives.
    rig->applyPreset (2);
    EXPECT_EQ (this->raws (p.apvts), this->raws (rig->host.tree));
    EXPECT_EQ (p.getProgramName (2), juce::String::fromUTF8 (TypeParam::presets()[2].name));

    const auto& def = this->editable();
    // Moves the first parameter to its minimum, off program 2's value unless that value is the
    // minimum, so a preset applied again would show in the comparison.
    this->setPlain (def.id, def.minValue);
    const auto before = this->raws (p.apvts);

    struct Case
    {
        const char* how;
        int index;
    };
    // -1 and count lie just outside 0..count-1, and INT_MIN is the most negative int. The host's
    // setCurrentProgram and the panel's selectPreset must both ignore these indexes and keep
    // program 2, and their names must come back empty.
    for (const Case c :
         { Case { "-1", -1 }, Case { "count", count }, Case { "INT_MIN", std::numeric_limits<int>::min() } })
    {
        SCOPED_TRACE (c.how);
        p.setCurrentProgram (c.index);
        p.selectPreset (c.index);
        EXPECT_EQ (p.getCurrentProgram(), 2);
        EXPECT_EQ (this->raws (p.apvts), before);
        EXPECT_EQ (p.getProgramName (c.index), juce::String());
        EXPECT_EQ (p.presetName (c.index), juce::String());
    }

    // Program names come from the preset table, and renaming changes nothing.
    p.changeProgramName (0, "Renamed");
    EXPECT_EQ (p.getProgramName (0), juce::String::fromUTF8 (TypeParam::presets()[0].name));

    // The panel's preset box goes the same way as the host.
    p.selectPreset (count - 1);
    // The rig applies the last preset so its tree matches what the panel's selectPreset should
    // leave.
    rig->applyPreset (count - 1);
    EXPECT_EQ (p.getCurrentProgram(), count - 1);
    EXPECT_EQ (this->raws (p.apvts), this->raws (rig->host.tree));
}

TYPED_TEST (SingleProcessorTest, ProgramKeepsTheBypassAndChoosingItAgainRestoresItsValues)
{
    auto& p = this->processor;
    p.setCurrentProgram (0);
    // After program 0 is chosen, bypass is switched on and the first parameter is moved to its
    // maximum.
    this->setPlain ("bypass", 1.0f);
    const auto& def = this->editable();
    this->setPlain (def.id, def.maxValue);

    // Choosing the same program again restores its preset values but leaves bypass on, so it must
    // equal the rig at preset 0 with bypass set to 1.
    p.setCurrentProgram (0);
    auto rig = this->reference();
    rig->set ("bypass", 1.0f);
    EXPECT_EQ (this->raws (p.apvts), this->raws (rig->host.tree));
}

TYPED_TEST (SingleProcessorTest, StereoBlockIsTheEngineRunDirectly)
{
    auto rig = this->reference();
    // The rig runs the engine in place on these two signals. expectStereo then compares the
    // processor's two output channels with the results, so a stereo block must equal the engine's
    // output exactly.
    auto left = signal (blockSize, 17);
    auto right = signal (blockSize, 18);
    rig->engine.process (left.data(), right.data(), blockSize);

    auto b = this->buffer (2, blockSize);
    this->process (b);
    ProcessorCases::expectStereo (b, left, right);
}

TYPED_TEST (SingleProcessorTest, BypassAndEmptyBlocksLeaveEngineAndBufferAlone)
{
    struct Case
    {
        const char* how;
        float bypass;
        int samples;
        bool runs;
    };
    // 0.51 skips the engine and exactly 0.5 runs it, so bypass counts as on only above one half.
    // An empty block skips the engine even with bypass off.
    for (const Case c : { Case { "bypass on", 1.0f, blockSize, false },
                          Case { "bypass above half", 0.51f, blockSize, false },
                          Case { "bypass exactly half", 0.5f, blockSize, true },
                          Case { "empty block", 0.0f, 0, false } })
    {
        SCOPED_TRACE (c.how);
        typename TestFixture::Processor p { Deliverable<TypeParam>::product() };
        p.prepareToPlay (rate, blockSize);

        // One ordinary block first, so the readout holds something to keep.
        auto first = this->buffer (2, blockSize);
        juce::MidiBuffer midi;
        // One ordinary block fills the readout, so the checks below can see whether a later block
        // touched it.
        p.processBlock (first, midi);
        const float inPeak = p.engine.readout.inPeak.load();
        const int scopePos = p.engine.readout.scopePos.load();
        ASSERT_GT (inPeak, 0.0f);

        // A served panic request shows that the engine ran.
        p.engine.resetPending = true;
        // Storing into the raw atomic sets in-between values such as 0.51 exactly as processBlock
        // will read them.
        p.apvts.getRawParameterValue ("bypass")->store (c.bypass);
        auto b = this->buffer (2, c.samples);
        // Scaling by 0.25 makes this block differ from the first; the copy keeps the input to
        // compare with the output.
        b.applyGain (0.25f);
        const auto in = b;
        p.processBlock (b, midi);

        // A run of the engine clears the reset flag, so the flag stays set only for the cases
        // where the engine was skipped.
        EXPECT_EQ (p.engine.resetPending.load(), !c.runs);
        if (c.runs)
            continue;

        // A skipped block keeps the first block's input peak and scope position and passes the
        // buffer through bit for bit.
        EXPECT_EQ (p.engine.readout.inPeak.load(), inPeak);
        EXPECT_EQ (p.engine.readout.scopePos.load(), scopePos);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.samples; ++i)
                ASSERT_EQ (b.getSample (ch, i), in.getSample (ch, i));
    }
}

TYPED_TEST (SingleProcessorTest, MonoIsTheMeanOfBothEngineOutputsAndGrowsTheScratch)
{
    auto& p = this->processor;
    // Switches to a mono bus and prepares again. The scratch is 4096 samples even though the block
    // size is 512.
    ASSERT_TRUE (p.setBusesLayout (ProcessorCases::monoLayout()));
    p.prepareToPlay (rate, blockSize);
    EXPECT_EQ (p.monoScratch.size(), 4096u);

    // Longer than 4096 and than the announced block: one engine call over
    // all of it, right input a copy of the channel.
    constexpr int n = 5000;
    auto rig = this->reference();
    auto left = signal (n, 17);
    auto right = left;
    rig->engine.process (left.data(), right.data(), n);

    auto b = this->buffer (1, n);
    this->process (b);
    // Processing 5000 samples grows the scratch to exactly 5000, and expectMean checks the mono
    // channel against the mean of the engine's left and right outputs.
    EXPECT_EQ (p.monoScratch.size(), static_cast<size_t> (n));
    ProcessorCases::expectMean (b, left, right);

    // Preparing with 8192 sizes the scratch to 8192, and preparing with 512 sets it back to 4096,
    // dropping the size it grew to.
    p.prepareToPlay (rate, 8192);
    EXPECT_EQ (p.monoScratch.size(), 8192u);
    p.prepareToPlay (rate, blockSize);
    EXPECT_EQ (p.monoScratch.size(), 4096u);
}

TYPED_TEST (SingleProcessorTest, OnlyTheFirstTwoOfMoreChannelsAreProcessed)
{
    auto rig = this->reference();
    auto left = signal (blockSize, 17);
    auto right = signal (blockSize, 18);
    rig->engine.process (left.data(), right.data(), blockSize);

    // Channels 0 and 1 must carry the engine's stereo output, while channels 2 and 3 come back
    // unchanged.
    auto b = this->buffer (4, blockSize);
    const auto in = b;
    this->process (b);
    for (int i = 0; i < blockSize; ++i)
    {
        ASSERT_EQ (b.getSample (0, i), left[static_cast<size_t> (i)]);
        ASSERT_EQ (b.getSample (1, i), right[static_cast<size_t> (i)]);
        ASSERT_EQ (b.getSample (2, i), in.getSample (2, i));
        ASSERT_EQ (b.getSample (3, i), in.getSample (3, i));
    }

    // And a buffer without channels is no fault.
    juce::AudioBuffer<float> none (0, blockSize);
    // A buffer with no channels must simply return; reaching the end is the check.
    this->process (none);
}

TYPED_TEST (SingleProcessorTest, SaveThenRestoreGivesBackValuesAndProgramWithoutReapplying)
{
    auto& p = this->processor;
    // Program 3, the first parameter at 37% of its range and bypass on form the state to save.
    p.setCurrentProgram (3);
    const auto& def = this->editable();
    this->setPlain (def.id, def.minValue + (def.maxValue - def.minValue) * 0.37f);
    this->setPlain ("bypass", 1.0f);
    const auto saved = this->raws (p.apvts);

    juce::MemoryBlock block;
    p.getStateInformation (block);

    // The wrapping: magic, the text's length, one-line XML, a zero byte.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), StateBytes::magic);
    // The length field leaves out the 8 header bytes and the trailing zero, so it equals the block
    // size minus 9.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    // The text starts after the two 4-byte header fields and runs up to the trailing zero.
    const juce::String text (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes + 8)));
    // The program is an attribute of the STATE root, and the XML is written on one line with a
    // blank after the declaration.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <STATE program=\"3\">"));
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_TRUE (text.contains ("<PARAM id=\"bypass\" value=\"1.0\"/>"));
    // The program attribute appears only in the saved XML and is not left on the live parameter
    // tree.
    EXPECT_FALSE (p.apvts.state.hasProperty ("program"));

    typename TestFixture::Processor q { Deliverable<TypeParam>::product() };
    // A new processor restores the block; its values must equal those saved, not program 3's
    // preset values.
    q.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (q.getCurrentProgram(), 3);
    ProcessorCases::expectRestored (this->raws (q.apvts), saved);

    // Saving the restored state again gives the same block.
    juce::MemoryBlock again;
    q.getStateInformation (again);
    // The text is compared, so saving after a restore gives back the same state.
    EXPECT_EQ (StateBytes::text (again), StateBytes::text (block));
}

TYPED_TEST (SingleProcessorTest, RestoreHandsEverySavedValueBackExactlyToHostAndEngine)
{
    auto& p = this->processor;
    p.setCurrentProgram (3);
    const auto& def = this->editable();
    this->setPlain (def.id, def.minValue + (def.maxValue - def.minValue) * 0.37f);
    ProcessorCases::expectRestoreUndoesNudges (p);

    // An on/off parameter that a host set to 0.3 reads 0 again once a state
    // saying 0 is restored.
    const ParamDef* toggle = nullptr;
    // Keeps the last toggle whose default is off, and the assertion requires each engine to have
    // one.
    for (const auto& d : TypeParam::paramDefs())
        if (d.kind == PKind::Toggle && d.defaultValue == 0.0f)
            toggle = &d;
    ASSERT_NE (toggle, nullptr);
    // A minimal state with no program attribute and a single PARAM for the toggle.
    const auto block =
        StateBytes::wrap (juce::String ("<STATE><PARAM id=\"") + toggle->id + "\" value=\"0.0\"/></STATE>");
    auto* param = p.apvts.getParameter (toggle->id);
    // 0.3 normalised lies between off and on, so the restore must set the value exactly to 0
    // rather than keep it.
    param->setValueNotifyingHost (0.3f);
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (param->getValue(), 0.0f);
    EXPECT_EQ (param->getCurrentValueAsText(), "Off");
}

TYPED_TEST (SingleProcessorTest, RestoreTakesItsOwnRootInAnyCaseOnly)
{
    // One PARAM setting the first parameter to its minimum, shared by every case.
    const juce::String param = juce::String ("<PARAM id=\"") + this->editable().id + "\" value=\"" +
                               juce::String (this->editable().minValue) + "\"/>";
    struct Case
    {
        const char* how;
        juce::String xml;
        bool taken;
        int program;
    };
    // Only a STATE root is taken, matched in any letter case, and a CHAIN root is ignored
    // entirely. A missing program attribute gives program 0, and the last case uses
    // presets().size() - 1, the highest program in range.
    for (const Case& c :
         { Case { "chain root", "<CHAIN program=\"4\">" + param + "</CHAIN>", false, 0 },
           Case { "lower case", "<state program=\"4\">" + param + "</state>", true, 4 },
           Case { "mixed case", "<StAtE program=\"5\">" + param + "</StAtE>", true, 5 },
           Case { "no program", "<STATE>" + param + "</STATE>", true, 0 },
           Case { "the last program",
                  "<STATE program=\"" + juce::String (Deliverable<TypeParam>::product().presets().size() - 1) + "\">" +
                      param + "</STATE>",
                  true,
                  static_cast<int> (Deliverable<TypeParam>::product().presets().size()) - 1 } })
    {
        SCOPED_TRACE (c.how);
        typename TestFixture::Processor p { Deliverable<TypeParam>::product() };
        // Each case starts at program 1, so a restore that sets the program shows the change.
        p.setCurrentProgram (1);
        const auto before = this->raws (p.apvts);

        const auto block = StateBytes::wrap (c.xml);
        p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

        if (!c.taken)
        {
            EXPECT_EQ (p.getCurrentProgram(), 1);
            EXPECT_EQ (this->raws (p.apvts), before);
            continue;
        }
        EXPECT_EQ (p.getCurrentProgram(), c.program);
        EXPECT_EQ (p.apvts.getRawParameterValue (this->editable().id)->load(), this->editable().minValue);

        // A parameter the block does not name keeps its value.
        auto after = this->raws (p.apvts);
        // Only the first parameter was in the block, so with that difference removed every other
        // value must still equal its program-1 value.
        after[0] = before[0];
        EXPECT_EQ (after, before);
    }
}

TYPED_TEST (SingleProcessorTest, EveryReadableValueIsTakenAndTheProgramStoredAsAnIntWhereItFits)
{
    const auto& def = this->editable();
    const int programs = static_cast<int> (Deliverable<TypeParam>::product().presets().size());
    // Builds a STATE from the given program text and first-parameter value text, with bypass set
    // to 1, so each case also shows that the rest of the block was read.
    const auto state = [&def] (const juce::String& program, const juce::String& value)
    {
        return "<STATE program=\"" + program + "\"><PARAM id=\"" + def.id + "\" value=\"" + value +
               "\"/><PARAM id=\"bypass\" value=\"1\"/></STATE>";
    };
    const auto min = juce::String (def.minValue), max = juce::String (def.maxValue);
    // The default as the host knows it (its normalised default, in plain units).
    auto* param = this->processor.apvts.getParameter (def.id);
    // The default in plain units, converted from the host's normalised default; a value text that
    // is not a plain number must give this.
    const float defaultValue = param->convertFrom0to1 (param->getDefaultValue());
    struct Case
    {
        const char* how;
        juce::String xml;
        int program; // what the processor reports
        float value; // what the edited parameter holds
    };
    // Examples: "2.0" and "2e0" are whole numbers and give program 2, "1.5" does not and gives 0,
    // "2147483648" is one past the largest int and gives 0, and " +3" gives 3.
    const Case cases[] = {
        // A program outside the list is stored and reported, with no name;
        // one that is no whole number within 32 bits counts as absent (0).
        { "program = the program count", state (juce::String (programs), min), programs, def.minValue },
        { "program 99", state ("99", min), 99, def.minValue },
        { "program -5", state ("-5", min), -5, def.minValue },
        { "the largest int", state ("2147483647", min), 2147483647, def.minValue },
        { "most negative program", state ("-2147483648", min), -2147483647 - 1, def.minValue },
        { "program beyond 32 bits", state ("99999999999999", min), 0, def.minValue },
        { "program 2147483648", state ("2147483648", min), 0, def.minValue },
        { "program with a fraction", state ("1.5", min), 0, def.minValue },
        { "program as a word", state ("two", min), 0, def.minValue },
        { "program 2.0", state ("2.0", min), 2, def.minValue },
        { "program written 2e0", state ("2e0", min), 2, def.minValue },
        { "program with a blank and a plus", state (" +3", min), 3, def.minValue },
        // A value that is no plain number counts as none: the default.
        { "a value with a unit", state ("2", "50 %"), 2, defaultValue },
        { "a value with a comma", state ("2", "0,5"), 2, defaultValue },
        { "an empty value", state ("2", ""), 2, defaultValue },
        { "nan", state ("2", "nan"), 2, defaultValue },
        { "NaN", state ("2", "NaN"), 2, defaultValue },
        { "minus infinity", state ("2", "-inf"), 2, defaultValue },
        { "a hexadecimal value", state ("2", "0x10"), 2, defaultValue },
        { "an exponent with no digits", state ("2", "1e"), 2, defaultValue },
        // Plain numbers, also with a blank or a sign before them.
        { "a blank before", state ("2", " " + max), 2, def.maxValue },
        { "a plus sign before", state ("2", "+" + max), 2, def.maxValue },
        { "blanks around", state ("2", " " + min + " "), 2, def.minValue },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        typename TestFixture::Processor p { Deliverable<TypeParam>::product() };
        // Starting from program 1 shows that an unreadable program falls to 0 and does not keep
        // the previous one.
        p.setCurrentProgram (1);
        const auto block = StateBytes::wrap (c.xml);
        p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_EQ (p.getCurrentProgram(), c.program);
        // A program outside 0..programs-1 is reported unchanged but has an empty name.
        if (c.program < 0 || c.program >= programs)
        {
            EXPECT_EQ (p.getProgramName (c.program), "");
        }
        EXPECT_EQ (p.apvts.getRawParameterValue (def.id)->load(), c.value);
        // Bypass is on in every case, which shows the block was taken even when one field was not
        // read.
        EXPECT_EQ (p.apvts.getRawParameterValue ("bypass")->load(), 1.0f);
    }

    // Numbers as the parameter tree writes them are taken as they are.
    for (const auto* value : { "0.300000011920929", "-12", "1e-05", "20000.0", "7E+2" })
    {
        SCOPED_TRACE (value);
        typename TestFixture::Processor p { Deliverable<TypeParam>::product() };
        const auto block = StateBytes::wrap (state ("2", value));
        p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_EQ (p.getCurrentProgram(), 2);
        // Expected: the text parsed as a double, cast to float and clamped to the parameter's
        // range, so "20000.0" or "7E+2" may land on a bound.
        EXPECT_EQ (p.apvts.getRawParameterValue (def.id)->load(),
                   juce::jlimit (def.minValue, def.maxValue, static_cast<float> (std::stod (value))));
        EXPECT_EQ (p.apvts.getRawParameterValue ("bypass")->load(), 1.0f);
    }
}

TYPED_TEST (SingleProcessorTest, AParameterStoredTwiceTakesTheLastAndUnknownOnesAreIgnored)
{
    const auto& def = this->editable();
    const auto entry = [] (const juce::String& id, float value)
    { return "<PARAM id=\"" + id + "\" value=\"" + juce::String (value) + "\"/>"; };
    const float first = def.minValue, last = def.maxValue;
    // In order, the block holds the first parameter, an unknown id, an OTHER element carrying
    // bypass's id, and the first parameter again.
    const auto block = StateBytes::wrap ("<STATE program=\"1\">" + entry (def.id, first) + entry ("nosuch", 0.5f) +
                                         "<OTHER id=\"bypass\" value=\"1\"/>" + entry (def.id, last) + "</STATE>");
    auto& p = this->processor;
    const auto bypass = p.apvts.getRawParameterValue ("bypass")->load();
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    // The later of the two entries wins.
    EXPECT_EQ (p.apvts.getRawParameterValue (def.id)->load(), last);
    EXPECT_EQ (p.apvts.getRawParameterValue ("bypass")->load(), bypass); // not a PARAM element

    // The tree holds one entry per parameter, with the value taken: saved
    // again, the state gives the same values.
    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    const auto text = StateBytes::text (saved);
    // indexOf equal to lastIndexOf means the id occurs once in the saved text.
    EXPECT_EQ (text.indexOf ("id=\"" + juce::String (def.id) + "\""),
               text.lastIndexOf ("id=\"" + juce::String (def.id) + "\""));
    typename TestFixture::Processor q { Deliverable<TypeParam>::product() };
    q.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    // A restore of that save gives back every value.
    EXPECT_EQ (this->raws (q.apvts), this->raws (p.apvts));
}

TYPED_TEST (SingleProcessorTest, MalformedBlocksChangeNothing)
{
    const juce::String xml = "<STATE program=\"4\"><PARAM id=\"bypass\" value=\"1\"/></STATE>";
    // The same XML wrapped correctly, applied last to show that the broken blocks were refused
    // only for their wrapping.
    const auto good = StateBytes::wrap (xml);
    // Each case from StateBytes::malformed wraps xml in a broken block.
    for (const auto& c : StateBytes::malformed (xml))
    {
        SCOPED_TRACE (c.how);
        auto& p = this->processor;
        // Program 2 and the current values are what a refused block must leave.
        p.setCurrentProgram (2);
        const auto before = this->raws (p.apvts);
        p.setStateInformation (c.block.getData(), static_cast<int> (c.block.getSize()));
        EXPECT_EQ (p.getCurrentProgram(), 2);
        EXPECT_EQ (this->raws (p.apvts), before);
    }

    // The same text well wrapped is taken.
    this->processor.setStateInformation (good.getData(), static_cast<int> (good.getSize()));
    // Program 4 comes from the attribute in xml.
    EXPECT_EQ (this->processor.getCurrentProgram(), 4);
}

TYPED_TEST (SingleProcessorTest, RestoredValuesStayInsideTheirRanges)
{
    // A logarithmic parameter (Hz or ms) cannot place a value at or below 0.
    const ParamDef* logDef = nullptr;
    // Keeps the last parameter of frequency or time kind.
    for (const auto& def : TypeParam::paramDefs())
        if (def.kind == PKind::Frequency || def.kind == PKind::Time)
            logDef = &def;
    ASSERT_NE (logDef, nullptr);
    // pMix indexes the mix parameter, the linear range for the cases below.
    const ParamDef& linDef = TypeParam::paramDefs()[TypeParam::pMix];

    struct Case
    {
        const char* how;
        const ParamDef* def;
        const char* value;
        float expected;
    };
    // Each value ends on the nearer bound, including values whose exponent no double can hold. -5
    // and -1e-99999 go to the minimum; 1e300, 7 and 1e99999999999 go to the maximum.
    for (const Case& c : { Case { "negative on a log range", logDef, "-5", logDef->minValue },
                           Case { "far too large", logDef, "1e300", logDef->maxValue },
                           Case { "too large on a linear one", &linDef, "7", linDef.maxValue },
                           Case { "exponent beyond any int", &linDef, "1e99999999999", linDef.maxValue },
                           Case { "too small for a double", &linDef, "-1e-99999", linDef.minValue } })
    {
        SCOPED_TRACE (c.how);
        typename TestFixture::Processor p { Deliverable<TypeParam>::product() };
        const auto block = StateBytes::wrap (juce::String ("<STATE><PARAM id=\"") + c.def->id + "\" value=\"" +
                                             c.value + "\"/></STATE>");
        p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        const float raw = p.apvts.getRawParameterValue (c.def->id)->load();
        // The value must be finite before it is compared with the bound.
        EXPECT_TRUE (std::isfinite (raw));
        EXPECT_FLOAT_EQ (raw, c.expected);
    }
}

TYPED_TEST (SingleProcessorTest, NonFiniteHostValuesNeverReachTheEngine)
{
    // A second processor, prepared like the fixture's, passed alongside it to the shared check.
    typename TestFixture::Processor same { Deliverable<TypeParam>::product() };
    same.prepareToPlay (rate, blockSize);
    ProcessorCases::expectNonFiniteValuesIgnored (this->processor, same);
}

TYPED_TEST (SingleProcessorTest, DestroyedOnAnotherThreadItWaitsForTheMessageThread)
{
    using Processor = typename TestFixture::Processor;
    // The shared check is given a factory, so it creates the processors it tears down itself.
    ProcessorCases::expectTeardownWaitsForTheMessageThread<Processor> (
        [] { return std::make_unique<Processor> (Deliverable<TypeParam>::product()); });
}

TYPED_TEST (SingleProcessorTest, CallerFloatingPointStateIsBackAfterEveryBlock)
{
    ProcessorCases::expectFpStateKept (this->processor, "bypass");
}

TYPED_TEST (SingleProcessorTest, BusLayouts) { ProcessorCases::expectBusLayouts (this->processor); }

// The state fuzz target starts from a saved state of every effect,
// tests/fuzz/seeds/single_state/<effect id>: one that names each of the
// effect's parameters once and that the effect's processor takes.
TYPED_TEST (SingleProcessorTest, HasAStateFuzzSeedOfItsOwn)
{
    const auto& product = Deliverable<TypeParam>::product();
    // The seed lives under the MARVANE_FUZZ_SEEDS folder, in single_state, in a file named by the
    // product id.
    const auto file = juce::File (MARVANE_FUZZ_SEEDS).getChildFile ("single_state").getChildFile (product.id());
    juce::MemoryBlock seed;
    // With no seed, the processor's state at program 0 is written to the temp directory and the
    // test fails, naming both paths.
    if (!file.loadFileAsData (seed))
    {
        // A state to start from: the processor's own at its first program.
        juce::MemoryBlock state;
        this->processor.getStateInformation (state);
        const auto made = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (product.id());
        made.replaceWithData (state.getData(), state.getSize());
        FAIL() << "no seed " << file.getFullPathName() << "; " << made.getFullPathName()
               << " holds this processor's state at its first program, to copy there";
    }

    // Binary XML: "VC2!", the text's size, the text.
    ASSERT_GT (seed.getSize(), 8u);
    // Skips the two 4-byte header fields and parses the rest of the file as UTF-8 XML.
    const auto xml = juce::parseXML (
        juce::String::fromUTF8 (static_cast<const char*> (seed.getData()) + 8, static_cast<int> (seed.getSize()) - 8));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("STATE"));
    // Multisets, so a parameter named twice or left out shows as a difference.
    std::multiset<std::string> named, wanted;
    for (const auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        named.insert (param->getStringAttribute ("id").toStdString());
    for (const auto& def : TypeParam::paramDefs())
        wanted.insert (def.id);
    EXPECT_EQ (named, wanted);

    // The first parameter is moved to its maximum first, so the restore's effect shows.
    this->setPlain (this->editable().id, this->editable().maxValue);
    this->processor.setStateInformation (seed.getData(), static_cast<int> (seed.getSize()));
    const auto* saved = xml->getChildByAttribute ("id", this->editable().id);
    ASSERT_NE (saved, nullptr);
    // The restored raw value must equal the seed's saved value read as a double and cast to float.
    EXPECT_FLOAT_EQ (this->processor.apvts.getRawParameterValue (this->editable().id)->load(),
                     static_cast<float> (saved->getDoubleAttribute ("value")));
}
} // namespace
