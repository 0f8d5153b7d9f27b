/*
 * Tests the chain's seven programs and its per-stage presets. A program sets each stage's preset,
 * bypass, the order and the slots, and Init puts stage parameters at their defaults. Indices out
 * of range change nothing and have no name, and a stage preset chosen through SlotPresets changes
 * only that stage. Expected stage values come from rigs loaded with the same preset, with the
 * program's bypass set on top.
 */
#include "chain/ChainFixture.h"
#include "chain/SlotPresets.h"

#include <cstring>

namespace
{
using ChainProgramsTest = ChainFixture;

TEST_F (ChainProgramsTest, ProgramSetsStagePresetsBypassesOrderAndSlots)
{
    struct Case
    {
        int program;
        const char* name;
        int slots[numStages];
        float bypass[numStages];
        float order;
    };
    // order is the raw choice index, so program 4's raw 3 reads back normalised as 3/5 = 0.6.
    const Case cases[] = {
        { 2, "Plum in a Bottle", { 1, 5, 6 }, { 1.0f, 0.0f, 0.0f }, 2.0f },
        { 1, "Init", { 1, 1, 1 }, { 0.0f, 0.0f, 0.0f }, 0.0f },
        { 4, "Deep Pressure", { 2, 5, 4 }, { 0.0f, 0.0f, 0.0f }, 3.0f },
        { 3, "Squeaky Squash", { 0, 4, 1 }, { 0.0f, 0.0f, 1.0f }, 0.0f },
        { 5, "Hollow Skin", { 3, 1, 0 }, { 0.0f, 1.0f, 0.0f }, 4.0f },
        { 6, "Total Meltdown", { 8, 4, 8 }, { 0.0f, 0.0f, 0.0f }, 0.0f },
        { 0, "Full Ondrell", { 0, 0, 0 }, { 0.0f, 0.0f, 0.0f }, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // From a state that differs everywhere: another program, every
        // bypass on, a stage edited.
        chain.setCurrentProgram (c.program == 6 ? 5 : 6);
        for (int s = 0; s < numStages; ++s)
            chain.apvts.getParameter (prefixes[s] + "bypass")->setValueNotifyingHost (1.0f);
        chain.apvts.getParameter ("t_mix")->setValueNotifyingHost (0.123f);

        chain.setCurrentProgram (c.program);
        EXPECT_EQ (chain.getCurrentProgram(), c.program);
        EXPECT_EQ (chain.getProgramName (c.program), c.name);
        EXPECT_EQ (raw ("order"), c.order);
        EXPECT_FLOAT_EQ (chain.apvts.getParameter ("order")->getValue(), c.order / 5.0f);
        for (int s = 0; s < numStages; ++s)
        {
            SCOPED_TRACE (s);
            EXPECT_EQ (chain.slot[s].load(), c.slots[s]);
            EXPECT_EQ (raw (prefixes[s] + "bypass"), c.bypass[s]);
        }

        // Each stage holds its preset's values, its own bypass aside.
        auto tamsel = rig<TamselEngine> (c.slots[0]);
        auto vorsk = rig<VorskEngine> (c.slots[1]);
        auto gurrow = rig<GurrowEngine> (c.slots[2]);
        // A program's per-stage bypass overrides the preset's, so the rig gets the program's
        // bypass before the comparison.
        tamsel->setRaw ("bypass", c.bypass[0]);
        vorsk->setRaw ("bypass", c.bypass[1]);
        gurrow->setRaw ("bypass", c.bypass[2]);
        EXPECT_EQ (stageRaws (chain, 0), rigRaws (*tamsel));
        EXPECT_EQ (stageRaws (chain, 1), rigRaws (*vorsk));
        EXPECT_EQ (stageRaws (chain, 2), rigRaws (*gurrow));
    }
}

TEST_F (ChainProgramsTest, InitProgramPutsEveryStageParameterAtItsDefault)
{
    chain.setCurrentProgram (1);
    for (int s = 0; s < numStages; ++s)
        for (const auto& def : chain.defs (s))
        {
            // The default goes through the parameter's 0..1 range and back.
            const float expected = std::strcmp (def.id, "bypass") == 0 ? 0.0f : def.defaultValue;
            EXPECT_NEAR (raw (prefixes[s] + def.id), expected, 1e-6f * (def.maxValue - def.minValue))
                << prefixes[s] << def.id;
        }
}

TEST_F (ChainProgramsTest, OutOfRangeProgramsChangeNothingAndHaveNoName)
{
    chain.setCurrentProgram (3);
    chain.apvts.getParameter ("v_mix")->setValueNotifyingHost (0.321f);
    const auto before = raws (chain);

    // 7 is the first index past the last program, since getNumPrograms is 7.
    for (const int index : { -1, 7, 100 })
    {
        SCOPED_TRACE (index);
        chain.setCurrentProgram (index);
        EXPECT_EQ (chain.getCurrentProgram(), 3);
        EXPECT_EQ (chain.getProgramName (index), juce::String());
        EXPECT_EQ (raws (chain), before);
    }
    EXPECT_EQ (chain.getNumPrograms(), 7);
    // Renaming is ignored, and program 0 keeps its fixed name.
    chain.changeProgramName (0, "Renamed");
    EXPECT_EQ (chain.getProgramName (0), "Full Ondrell");

    // The same program again applies it again.
    chain.setCurrentProgram (3);
    // v_mix was moved after program 3 was applied, so applying 3 again resets it and the values
    // differ from before.
    EXPECT_NE (raws (chain), before);
    chain.setCurrentProgram (3);
    // Program 3 gives the Vorsk stage slot 4, so that stage must match a rig at preset 4.
    auto vorsk = rig<VorskEngine> (4);
    EXPECT_EQ (stageRaws (chain, 1), rigRaws (*vorsk));
}

TEST_F (ChainProgramsTest, StagePresetChangesItsStageOnly)
{
    SlotPresets hosts[numStages] { { chain, 0 }, { chain, 1 }, { chain, 2 } };
    EXPECT_EQ (hosts[0].numPresets(), 10);
    EXPECT_EQ (hosts[1].numPresets(), 8);
    EXPECT_EQ (hosts[2].numPresets(), 9);
    EXPECT_EQ (hosts[1].presetName (0), "Deep Plum Squash");
    EXPECT_EQ (hosts[2].presetName (6), "Message in a Bottle");

    // "Squeaky Squash" leaves the Gurrow stage off; a Gurrow preset keeps it so.
    chain.setCurrentProgram (3);
    const auto tamselBefore = stageRaws (chain, 0);
    const auto vorskBefore = stageRaws (chain, 1);
    const float order = raw ("order");
    // Gurrow preset 4 replaces the Gurrow stage's values but keeps g_bypass at 1, and the program,
    // the order and the other stages stay as they were.
    hosts[2].selectPreset (4);
    EXPECT_EQ (hosts[2].currentPreset(), 4);
    EXPECT_EQ (chain.slot[2].load(), 4);
    EXPECT_EQ (chain.getCurrentProgram(), 3);
    EXPECT_EQ (raw ("g_bypass"), 1.0f);
    EXPECT_EQ (raw ("order"), order);
    EXPECT_EQ (stageRaws (chain, 0), tamselBefore);
    EXPECT_EQ (stageRaws (chain, 1), vorskBefore);
    auto gurrow = rig<GurrowEngine> (4);
    gurrow->setRaw ("bypass", 1.0f);
    EXPECT_EQ (stageRaws (chain, 2), rigRaws (*gurrow));

    hosts[1].selectPreset (0);
    EXPECT_EQ (chain.slot[1].load(), 0);
    auto vorsk = rig<VorskEngine> (0);
    EXPECT_EQ (stageRaws (chain, 1), rigRaws (*vorsk));

    // Out of range: no change, no name.
    const auto before = raws (chain);
    for (int s = 0; s < numStages; ++s)
        for (const int index : { -1, hosts[s].numPresets() })
        {
            SCOPED_TRACE (index);
            hosts[s].selectPreset (index);
            EXPECT_EQ (hosts[s].presetName (index), juce::String());
        }
    EXPECT_EQ (raws (chain), before);
    EXPECT_EQ (chain.slot[0].load(), 0);
    EXPECT_EQ (chain.slot[1].load(), 0);
    EXPECT_EQ (chain.slot[2].load(), 4);
}
} // namespace
