/*
 * Tests the three-stage chain processor against its contract: its parameter list and defaults, how
 * the raw order value picks one of six stage orders, which stages run for each bypass value and
 * block size, how mono input and extra channels are handled, and how state is saved and restored.
 * Most audio tests compare the processor's output with a Reference built from preset 0 of each
 * stage and run in the expected order. Restore tests check that saved values, program and slots
 * come back without a program being reapplied. They also check that blocks the processor does not
 * accept leave everything unchanged.
 */
#include "chain/ChainFixture.h"
#include "chain/SlotPresets.h"
#include "support/StateBytes.h"

#include <cmath>
#include <limits>

namespace
{
using ChainProcessorTest = ChainFixture;
using ProcessorCases::signal;

// Preset index 0 for each of the three stages, in stage order, as handed to Reference.
constexpr int allPresetZero[numStages] { 0, 0, 0 };
// Every stage running, passed to Reference::run as the per-stage on flags.
constexpr bool allOn[numStages] { true, true, true };

TEST_F (ChainProcessorTest, NewInstanceIsProgramZeroWithEveryStageAtItsFirstPreset)
{
    EXPECT_EQ (chain.getName(), "MARVANE CHAIN");
    EXPECT_EQ (chain.getCurrentProgram(), 0);
    for (int s = 0; s < numStages; ++s)
        EXPECT_EQ (chain.slot[s].load(), 0);

    const auto& params = chain.getParameters();
    // 85 parameters: the order choice at index 0, the Tamsel stage's from index 1, the Vorsk
    // stage's from index 29, and the Gurrow stage's ending with g_bypass at index 84.
    ASSERT_EQ (params.size(), 85);
    auto* order = dynamic_cast<juce::AudioParameterChoice*> (params[0]);
    ASSERT_NE (order, nullptr);
    EXPECT_EQ (order->getParameterID(), "order");
    EXPECT_EQ (order->getName (64), "Order");
    // The six choices are every order of the three stages, and the choice index is the row of
    // orders that the other tests give to Reference.
    EXPECT_EQ (order->choices,
               juce::StringArray ({ "Tamsel > Vorsk > Gurrow",
                                    "Tamsel > Gurrow > Vorsk",
                                    "Vorsk > Tamsel > Gurrow",
                                    "Vorsk > Gurrow > Tamsel",
                                    "Gurrow > Tamsel > Vorsk",
                                    "Gurrow > Vorsk > Tamsel" }));
    auto* first = dynamic_cast<juce::RangedAudioParameter*> (params[1]);
    EXPECT_EQ (first->getParameterID(), "t_cutoff1");
    EXPECT_EQ (first->getName (64), "Tamsel Cutoff 1");
    // Each stage's ids are the engine's own id behind a stage prefix, so the Vorsk stage's first
    // id is "v_" plus the first Vorsk definition id.
    EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (params[29])->getParameterID(),
               juce::String ("v_") + VorskEngine::paramDefs()[0].id);
    EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (params[84])->getParameterID(), "g_bypass");

    EXPECT_EQ (raw ("order"), 0.0f);
    // With order 0 and every slot at 0, each stage's raw values must equal those of a rig loaded
    // with preset 0.
    Reference reference (allPresetZero);
    EXPECT_EQ (stageRaws (chain, 0), rigRaws (*reference.tamsel));
    EXPECT_EQ (stageRaws (chain, 1), rigRaws (*reference.vorsk));
    EXPECT_EQ (stageRaws (chain, 2), rigRaws (*reference.gurrow));

    EXPECT_EQ (chain.getTailLengthSeconds(), 2.0);
    EXPECT_FALSE (chain.acceptsMidi());
    EXPECT_FALSE (chain.producesMidi());
    EXPECT_TRUE (chain.hasEditor());
}

TEST_F (ChainProcessorTest, RawOrderIsTruncatedAndLimitedBeforeChoosingTheRow)
{
    struct Case
    {
        float order;
        int row;
    };
    // Worked cases: 2.9 truncates to 2, and -0.7 truncates toward zero to 0, not down to -1. 5.99
    // gives 5, while values past either end, including plus or minus 1e10 and infinity, are
    // limited to 0..5. NaN gives row 0.
    const Case cases[] = {
        { 2.9f, 2 },
        { -0.7f, 0 },
        { -3.0f, 0 },
        { 5.99f, 5 },
        { 9.0f, 5 },
        { 4.0f, 4 },
        { 1e10f, 5 },
        { -1e10f, 0 },
        { std::numeric_limits<float>::infinity(), 5 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.order);
        // orderRow is called without an instance, so the row is checked directly first.
        // processBlock must then pick the same row.
        EXPECT_EQ (ChainProcessor::orderRow (c.order), c.row);

        ChainProcessor p;
        p.prepareToPlay (rate, blockSize);
        // Storing into the raw atomic skips the parameter's own range, so processBlock sees values
        // such as 9.0 or NaN exactly as written.
        p.apvts.getRawParameterValue ("order")->store (c.order);

        auto left = signal (blockSize, 17);
        auto right = signal (blockSize, 18);
        Reference reference (allPresetZero);
        // Reference processes left and right in place through the stages in orders[c.row], leaving
        // the expected output in them.
        reference.run (orders[c.row], allOn, left.data(), right.data(), blockSize);

        auto b = ProcessorCases::block (2, blockSize);
        juce::MidiBuffer midi;
        p.processBlock (b, midi);
        ProcessorCases::expectStereo (b, left, right);
    }
}

TEST_F (ChainProcessorTest, StageRunsOnlyBelowHalfBypassAndEmptyBlocksRunNothing)
{
    struct Case
    {
        const char* how;
        float bypass[numStages];
        int samples;
        bool runs[numStages];
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A stage runs only when its raw bypass is below 0.5: 0.49 runs, while 0.5, 1.0 and NaN count
    // as off. A block of 0 samples runs no stage at all.
    const Case cases[] = {
        { "all on", { 0.0f, 0.0f, 0.0f }, blockSize, { true, true, true } },
        { "half is off, just below runs", { 0.5f, 0.49f, 1.0f }, blockSize, { false, true, false } },
        { "not a number is off", { nan, 0.0f, nan }, blockSize, { false, true, false } },
        { "empty block", { 0.0f, 0.0f, 0.0f }, 0, { false, false, false } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        ChainProcessor p;
        p.prepareToPlay (rate, blockSize);
        auto first = ProcessorCases::block (2, blockSize);
        juce::MidiBuffer midi;
        // The first block gives each engine a readout to compare against after the second block.
        p.processBlock (first, midi);

        // An engine that runs serves its panic request.
        float inPeak[numStages];
        for (int s = 0; s < numStages; ++s)
        {
            inPeak[s] = p.engine (s).readout.inPeak.load();
            // resetPending marks whether a stage ran: a stage that runs clears it, and a skipped
            // one leaves it true.
            p.engine (s).resetPending = true;
            p.apvts.getRawParameterValue (prefixes[s] + "bypass")->store (c.bypass[s]);
        }

        auto b = ProcessorCases::block (2, c.samples);
        // Halving the level makes the second block differ from the first, so an inPeak that stays
        // equal shows that the stage did not run.
        b.applyGain (0.5f);
        p.processBlock (b, midi);
        for (int s = 0; s < numStages; ++s)
        {
            SCOPED_TRACE (s);
            EXPECT_EQ (p.engine (s).resetPending.load(), !c.runs[s]);
            if (!c.runs[s])
            {
                EXPECT_EQ (p.engine (s).readout.inPeak.load(), inPeak[s]);
            }
        }
    }
}

TEST_F (ChainProcessorTest, AllStagesOffLeavesStereoAndMonoBlocksAsTheyCame)
{
    for (int s = 0; s < numStages; ++s)
        setRaw (prefixes[s] + "bypass", 1.0f);

    for (const int channels : { 2, 1 })
    {
        SCOPED_TRACE (channels);
        if (channels == 1)
        {
            // The layout changes between iterations, so the chain is prepared again before the
            // mono block.
            ASSERT_TRUE (chain.setBusesLayout (ProcessorCases::monoLayout()));
            chain.prepareToPlay (rate, blockSize);
        }
        auto b = ProcessorCases::block (channels, blockSize);
        const auto in = b;
        process (b);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (b.getSample (ch, i), in.getSample (ch, i));
    }
}

TEST_F (ChainProcessorTest, MonoRunsTheScratchThroughEveryRunningStageThenAverages)
{
    ASSERT_TRUE (chain.setBusesLayout (ProcessorCases::monoLayout()));
    chain.prepareToPlay (rate, blockSize);
    // After preparing with the fixture's block size, the mono scratch holds 4096 samples.
    EXPECT_EQ (chain.monoScratch.size(), 4096u);

    // Vorsk off, order Gurrow > Tamsel > Vorsk: two stages on the same pair.
    setRaw ("v_bypass", 1.0f);
    setRaw ("order", 4.0f);

    // 5000 samples is more than the 4096-sample scratch, so processing this block must grow it to
    // 5000. The next prepareToPlay brings it back to 4096.
    constexpr int n = 5000;
    auto left = signal (n, 17);
    // Both sides get the same signal, and expectMean compares the mono result with the average of
    // the two processed sides.
    auto right = left;
    Reference reference (allPresetZero);
    const bool on[numStages] { true, false, true };
    // Row 4 is Gurrow > Tamsel > Vorsk, with Vorsk off, matching the chain's order 4 and v_bypass
    // 1.
    reference.run (orders[4], on, left.data(), right.data(), n);

    auto b = ProcessorCases::block (1, n);
    process (b);
    EXPECT_EQ (chain.monoScratch.size(), static_cast<size_t> (n));
    ProcessorCases::expectMean (b, left, right);

    chain.prepareToPlay (rate, blockSize);
    EXPECT_EQ (chain.monoScratch.size(), 4096u);
}

TEST_F (ChainProcessorTest, OnlyTheFirstTwoOfMoreChannelsAreProcessed)
{
    auto left = signal (blockSize, 17);
    auto right = signal (blockSize, 18);
    Reference reference (allPresetZero);
    reference.run (orders[0], allOn, left.data(), right.data(), blockSize);

    auto b = ProcessorCases::block (3, blockSize);
    const auto in = b;
    process (b);
    for (int i = 0; i < blockSize; ++i)
    {
        // Channels 0 and 1 must match the stereo reference for order row 0, and channel 2 must
        // come back untouched.
        ASSERT_EQ (b.getSample (0, i), left[static_cast<size_t> (i)]);
        ASSERT_EQ (b.getSample (1, i), right[static_cast<size_t> (i)]);
        ASSERT_EQ (b.getSample (2, i), in.getSample (2, i));
    }

    // A buffer with no channels must be accepted; the test only requires that this call returns.
    juce::AudioBuffer<float> none (0, blockSize);
    process (none);
}

TEST_F (ChainProcessorTest, SaveThenRestoreGivesBackValuesProgramAndSlotsWithoutReapplying)
{
    // A fresh instance saves program 0 and slots 0.
    juce::MemoryBlock fresh;
    chain.getStateInformation (fresh);
    const auto freshXml = juce::AudioProcessor::getXmlFromBinary (fresh.getData(), static_cast<int> (fresh.getSize()));
    ASSERT_NE (freshXml, nullptr);
    EXPECT_EQ (freshXml->getTagName(), "CHAIN");
    for (const char* attribute : { "program", "slot0", "slot1", "slot2" })
        EXPECT_EQ (freshXml->getStringAttribute (attribute), "0") << attribute;
    // One child element per parameter, 85 in all.
    EXPECT_EQ (freshXml->getNumChildElements(), 85);

    // Program 5 sets slots 3, 1, 0. Slot 1 is then overwritten to 3, and one Tamsel value and the
    // order are moved off the program's values.
    chain.setCurrentProgram (5);
    chain.slot[1] = 3;
    setRaw ("t_" + juce::String (TamselEngine::paramDefs()[0].id), TamselEngine::paramDefs()[0].maxValue);
    chain.apvts.getParameter ("order")->setValueNotifyingHost (0.2f);
    const auto saved = raws (chain);

    juce::MemoryBlock block;
    chain.getStateInformation (block);
    const auto text = StateBytes::text (block);
    // The root carries the slots as they stand, including the hand-set slot1 of 3 rather than
    // program 5's own 1.
    EXPECT_TRUE (text.contains ("<CHAIN program=\"5\" slot0=\"3\" slot1=\"3\" slot2=\"0\">")) << text;

    // The new instance must get program 5 and slots 3, 3, 0 back without program 5 being applied.
    // Applying it would set slot 1 back to 1 and undo the edited values.
    ChainProcessor q;
    q.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (q.getCurrentProgram(), 5);
    EXPECT_EQ (q.slot[0].load(), 3);
    EXPECT_EQ (q.slot[1].load(), 3);
    EXPECT_EQ (q.slot[2].load(), 0);
    ProcessorCases::expectRestored (raws (q), saved);
}

TEST_F (ChainProcessorTest, RestoreHandsEverySavedValueBackExactlyToHostAndEngines)
{
    for (const int program : { 0, 2, 6 })
    {
        SCOPED_TRACE (program);
        chain.setCurrentProgram (program);
        // For each program, the helper checks that a restore returns every value exactly, undoing
        // any changes made after the save.
        ProcessorCases::expectRestoreUndoesNudges (chain);
    }
}

TEST_F (ChainProcessorTest, RestoreTakesItsOwnRootInAnyCaseOnly)
{
    // Every case carrying this PARAM sets order to 3, so a taken restore shows in the order value.
    const juce::String param = "<PARAM id=\"order\" value=\"3\"/>";
    struct Case
    {
        const char* how;
        juce::String xml;
        bool taken;
        int program;
        int slots[numStages];
        float order; // the raw value of "order" after the restore
    };
    // An index outside its list is stored as it is; one that is no whole
    // number within 32 bits counts as absent (0). A value that is no plain
    // number gives its parameter's default; the rest of the state is taken.
    const Case cases[] = {
        { "single's root", "<STATE program=\"4\">" + param + "</STATE>", false, 0, { 0, 0, 0 }, 0.0f },
        { "lower case", "<chain program=\"4\" slot2=\"12\">" + param + "</chain>", true, 4, { 0, 0, 12 }, 3.0f },
        { "program 3 without slots", "<CHAIN program=\"3\">" + param + "</CHAIN>", true, 3, { 0, 0, 0 }, 3.0f },
        { "nothing but the root", "<Chain/>", true, 0, { 0, 0, 0 }, 0.0f },
        { "slots out of range",
          "<CHAIN program=\"2\" slot0=\"99\" slot1=\"-7\">" + param + "</CHAIN>",
          true,
          2,
          { 99, -7, 0 },
          3.0f },
        { "slots 99999, -5 and 2147483648",
          "<CHAIN program=\"2\" slot0=\"99999\" slot1=\"-5\" slot2=\"2147483648\">" + param + "</CHAIN>",
          true,
          2,
          { 99999, -5, 0 },
          3.0f },
        { "slots 2.0, a word and 1e3",
          "<CHAIN program=\"2\" slot0=\"2.0\" slot1=\"two\" slot2=\"1e3\">" + param + "</CHAIN>",
          true,
          2,
          { 2, 0, 1000 },
          3.0f },
        { "program -1", "<CHAIN program=\"-1\">" + param + "</CHAIN>", true, -1, { 0, 0, 0 }, 3.0f },
        { "program = the program count",
          "<CHAIN program=\"" + juce::String (numChainPrograms) + "\">" + param + "</CHAIN>",
          true,
          numChainPrograms,
          { 0, 0, 0 },
          3.0f },
        { "program beyond 32 bits",
          "<CHAIN program=\"99999999999999\" slot0=\"5\">" + param + "</CHAIN>",
          true,
          0,
          { 5, 0, 0 },
          3.0f },
        { "a value with a unit",
          "<CHAIN program=\"1\"><PARAM id=\"order\" value=\"3 x\"/></CHAIN>",
          true,
          1,
          { 0, 0, 0 },
          0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        ChainProcessor p;
        // Program 4 with order 0 is the starting state; a block that is not taken must leave it
        // and every raw value as they were.
        p.setCurrentProgram (4);
        p.apvts.getParameter ("order")->setValueNotifyingHost (0.0f);
        const auto before = raws (p);

        const auto block = StateBytes::wrap (c.xml);
        p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        if (!c.taken)
        {
            EXPECT_EQ (p.getCurrentProgram(), 4);
            EXPECT_EQ (raws (p), before);
            continue;
        }

        EXPECT_EQ (p.getCurrentProgram(), c.program);
        // A program outside 0..numChainPrograms-1, such as -1, is still reported as current but
        // has no name.
        if (c.program < 0 || c.program >= numChainPrograms)
        {
            EXPECT_EQ (p.getProgramName (c.program), "");
        }
        for (int s = 0; s < numStages; ++s)
        {
            EXPECT_EQ (p.slot[s].load(), c.slots[s]);
            // SlotPresets reports the restored slot even when it is outside the stage's list, such
            // as 99 or -7.
            EXPECT_EQ (SlotPresets (p, s).currentPreset(), c.slots[s]);
        }
        // No program is applied: the values are the saved ones, and a
        // parameter the block lacks keeps its value.
        EXPECT_EQ (p.apvts.getRawParameterValue ("order")->load(), c.order);
        // t_bypass is in none of the blocks, so it keeps its value from program 4, which turns no
        // stage off: 0.
        EXPECT_EQ (p.apvts.getRawParameterValue ("t_bypass")->load(), 0.0f);
    }
}

TEST_F (ChainProcessorTest, MalformedBlocksChangeNothing)
{
    const juce::String xml = "<CHAIN program=\"4\"><PARAM id=\"order\" value=\"5\"/></CHAIN>";
    chain.setCurrentProgram (2);
    const auto before = raws (chain);
    for (const auto& c : StateBytes::malformed (xml))
    {
        SCOPED_TRACE (c.how);
        chain.setStateInformation (c.block.getData(), static_cast<int> (c.block.getSize()));
        EXPECT_EQ (chain.getCurrentProgram(), 2);
        // Program 2 sets slot 2 to 6. Any block taken by mistake would show here as well, since
        // program 4 with no slots restores slot 2 as 0.
        EXPECT_EQ (chain.slot[2].load(), 6);
        EXPECT_EQ (raws (chain), before);
    }
}

TEST_F (ChainProcessorTest, RestoredOrderStaysAChoice)
{
    for (const char* value : { "nan", "-4", "17" })
    {
        SCOPED_TRACE (value);
        const auto block = StateBytes::wrap (juce::String ("<CHAIN><PARAM id=\"order\" value=\"") + value +
                                             "\"/><PARAM id=\"g_deepres\" value=\"" + value + "\"/></CHAIN>");
        ChainProcessor p;
        p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        const float order = p.apvts.getRawParameterValue ("order")->load();
        // Restored text values "nan", "-4" and "17" must still leave order within its six choices,
        // 0..5, and g_deepres finite.
        EXPECT_TRUE (order >= 0.0f && order <= 5.0f) << order;
        EXPECT_TRUE (std::isfinite (p.apvts.getRawParameterValue ("g_deepres")->load()));
    }
}

TEST_F (ChainProcessorTest, NonFiniteHostValuesNeverReachTheEngines)
{
    chain.setCurrentProgram (4);
    ChainProcessor same;
    same.setCurrentProgram (4);
    same.prepareToPlay (rate, blockSize);
    // same is at the same program and prepared, and serves as the comparison for chain.
    ProcessorCases::expectNonFiniteValuesIgnored (chain, same);
}

TEST_F (ChainProcessorTest, DestroyedOnAnotherThreadItWaitsForTheMessageThread)
{
    ProcessorCases::expectTeardownWaitsForTheMessageThread<ChainProcessor> (
        [] { return std::make_unique<ChainProcessor>(); });
}

TEST_F (ChainProcessorTest, CallerFloatingPointStateIsBackAfterEveryBlock)
{
    // t_bypass is the parameter the helper uses while checking that the caller's floating-point
    // settings survive each block.
    ProcessorCases::expectFpStateKept (chain, "t_bypass");
}

TEST_F (ChainProcessorTest, BusLayouts) { ProcessorCases::expectBusLayouts (chain); }
} // namespace
