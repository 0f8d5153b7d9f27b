/*
 * Checks the three effect engines' parameter tables against rules they all share. Each table must
 * have 28 rows with unique ids and ordered ranges whose defaults lie inside them. The common
 * controls must sit at the same indices in every table. The `tables` array drives the table-wide
 * tests: it pairs each engine's `paramDefs` function with the ids that engine puts at the shared
 * time and damp slots. The other tests build a real parameter tree through `ParamUtil::addParams`
 * and `TreeHost`, then check the default value texts and how id and name prefixes reach the
 * parameters.
 */
#include "core/GurrowEngine.h"
#include "core/ParamUtil.h"
#include "core/TamselEngine.h"
#include "core/VorskEngine.h"
#include "support/TreeHost.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// One row per effect, naming the ids that differ at slots whose place and role are shared by all
// three tables.
struct Table
{
    const char* effect;
    // A function rather than the vector itself, so each test gets the engine's table by reference
    // when it runs.
    const std::vector<ParamDef>& (*defs)();
    // Besides its place, the row at this id is also required to be of kind Time.
    const char* timeId; // index 22
    const char* dampId; // index 23
};

// A new effect needs a row here to be covered by the two table-wide tests below.
const Table tables[] = {
    { "Tamsel", &TamselEngine::paramDefs, "fbtime", "damp" },
    { "Vorsk", &VorskEngine::paramDefs, "release", "lowcut" },
    { "Gurrow", &GurrowEngine::paramDefs, "echotime", "echodamp" },
};

TEST (ParamTables, HaveTwentyEightUniqueIdsWithSaneRanges)
{
    for (const auto& t : tables)
    {
        SCOPED_TRACE (t.effect);
        const auto& defs = t.defs();
        // A wrong count ends the whole test, so effects later in the loop go unchecked until this
        // one is right.
        ASSERT_EQ (defs.size(), 28u);

        std::set<std::string> ids;
        for (const auto& d : defs)
        {
            SCOPED_TRACE (d.id);
            // `insert(...).second` is false when the id was already in the set, which marks the
            // repeat.
            EXPECT_TRUE (ids.insert (d.id).second) << "duplicate id";
            EXPECT_LT (d.minValue, d.maxValue);
            EXPECT_GE (d.defaultValue, d.minValue);
            EXPECT_LE (d.defaultValue, d.maxValue);
            // These kinds get logarithmic ranges, and a start at or below zero has no logarithm.
            if (d.kind == PKind::Frequency || d.kind == PKind::Time)
            {
                EXPECT_GT (d.minValue, 0.0f) << "a logarithmic range needs a positive start";
            }
        }
    }
}

TEST (ParamTables, CommonControlsShareTheirPlaces)
{
    for (const auto& t : tables)
    {
        SCOPED_TRACE (t.effect);
        const auto& defs = t.defs();

        // Slots 20 to 27 hold the same roles in every table. Only 24 to 27 must also match in
        // name, range and default.
        EXPECT_STREQ (defs[20].id, "mix");
        EXPECT_STREQ (defs[21].id, "spread");
        EXPECT_STREQ (defs[22].id, t.timeId);
        EXPECT_EQ (defs[22].kind, PKind::Time);
        EXPECT_STREQ (defs[23].id, t.dampId);

        // The floats are compared exactly, so each value here must match its table entry bit for
        // bit; for example, -0.3f must be written the same way.
        const struct
        {
            int index;
            const char* id;
            const char* name;
            float lo, hi, def;
            PKind kind;
        } common[] = {
            { 24, "input", "Input", -24.0f, 24.0f, 0.0f, PKind::Decibels },
            { 25, "output", "Output", -36.0f, 12.0f, 0.0f, PKind::Decibels },
            { 26, "ceiling", "Ceiling", -24.0f, 0.0f, -0.3f, PKind::Decibels },
            { 27, "bypass", "Bypass", 0.0f, 1.0f, 0.0f, PKind::Toggle },
        };
        for (const auto& c : common)
        {
            const auto& d = defs[static_cast<size_t> (c.index)];
            EXPECT_STREQ (d.id, c.id);
            EXPECT_STREQ (d.name, c.name);
            EXPECT_EQ (d.minValue, c.lo);
            EXPECT_EQ (d.maxValue, c.hi);
            EXPECT_EQ (d.defaultValue, c.def);
            EXPECT_EQ (d.kind, c.kind);
        }
    }
}

// Each engine's named index constants must point at the row whose id they are named for.
// `numParams` must equal the table size of 28.
TEST (ParamTables, IndexNamesMatchTheTables)
{
    EXPECT_STREQ (TamselEngine::paramDefs()[TamselEngine::pSqueak].id, "squeak");
    EXPECT_STREQ (TamselEngine::paramDefs()[TamselEngine::pFbtime].id, "fbtime");
    EXPECT_STREQ (VorskEngine::paramDefs()[VorskEngine::pLimiter].id, "limiter");
    EXPECT_STREQ (VorskEngine::paramDefs()[VorskEngine::pLowcut].id, "lowcut");
    EXPECT_STREQ (GurrowEngine::paramDefs()[GurrowEngine::pPressurebtn].id, "pressurebtn");
    EXPECT_STREQ (GurrowEngine::paramDefs()[GurrowEngine::pHollowecho].id, "hollowecho");
    EXPECT_EQ (static_cast<int> (TamselEngine::numParams), 28);
    EXPECT_EQ (static_cast<int> (VorskEngine::numParams), 28);
    EXPECT_EQ (static_cast<int> (GurrowEngine::numParams), 28);
}

// One expected default text: which table, which id, and the text the parameter shows at its
// default value.
struct DefaultText
{
    const char* effect;
    const std::vector<ParamDef>& (*defs)();
    const char* id;
    const char* text;
};

TEST (ParamTables, DefaultsShowTheirValueTexts)
{
    // The expected texts follow the per-kind formatting in `ParamUtilTest`. For example, Tamsel's
    // cutoff1 default of 1200 shows as "1.20 kHz".
    const DefaultText cases[] = {
        { "Tamsel", &TamselEngine::paramDefs, "cutoff1", "1.20 kHz" },
        { "Tamsel", &TamselEngine::paramDefs, "speed", "0.60 Hz" },
        { "Tamsel", &TamselEngine::paramDefs, "shape", "Sine" },
        { "Tamsel", &TamselEngine::paramDefs, "sweep", "3.0 oct" },
        { "Tamsel", &TamselEngine::paramDefs, "bandpass", "LP/BP" },
        { "Tamsel", &TamselEngine::paramDefs, "fbtime", "8.0 ms" },
        { "Tamsel", &TamselEngine::paramDefs, "scream", "Off" },
        { "Vorsk", &VorskEngine::paramDefs, "release", "80 ms" },
        { "Vorsk", &VorskEngine::paramDefs, "lowcut", "20 Hz" },
        { "Vorsk", &VorskEngine::paramDefs, "pulse", "Smooth" },
        { "Vorsk", &VorskEngine::paramDefs, "bandpass", "LP" },
        { "Vorsk", &VorskEngine::paramDefs, "limiter", "On" },
        { "Gurrow", &GurrowEngine::paramDefs, "deepres", "110 Hz" },
        { "Gurrow", &GurrowEngine::paramDefs, "pulserate", "0.40 Hz" },
        { "Gurrow", &GurrowEngine::paramDefs, "echotime", "90 ms" },
        { "Tamsel", &TamselEngine::paramDefs, "ceiling", "-0.3 dB" },
        { "Vorsk", &VorskEngine::paramDefs, "ceiling", "-0.3 dB" },
        { "Gurrow", &GurrowEngine::paramDefs, "ceiling", "-0.3 dB" },
        { "Tamsel", &TamselEngine::paramDefs, "output", "0.0 dB" },
        { "Vorsk", &VorskEngine::paramDefs, "output", "0.0 dB" },
        { "Gurrow", &GurrowEngine::paramDefs, "output", "0.0 dB" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.effect) + " " + c.id);
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        // Empty prefixes leave the ids unprefixed, so `getParameter` finds `c.id` as written.
        ParamUtil::addParams (layout, c.defs(), {}, {});
        TreeHost host (std::move (layout));
        auto* p = host.tree.getParameter (c.id);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getCurrentValueAsText(), c.text);
    }
}

// Each case pairs an id prefix and a name prefix with the table's first row. Gurrow's first row is
// named "Blow Pressure", so its name gains the prefix in front.
TEST (ParamTables, PrefixesNameTheChainsParameters)
{
    const struct
    {
        const std::vector<ParamDef>& (*defs)();
        const char* idPrefix;
        const char* namePrefix;
        const char* id;
        const char* name;
    } cases[] = {
        { &TamselEngine::paramDefs, "", "", "cutoff1", "Cutoff 1" },
        { &TamselEngine::paramDefs, "t_", "Tamsel ", "t_cutoff1", "Tamsel Cutoff 1" },
        { &VorskEngine::paramDefs, "v_", "Vorsk ", "v_squash", "Vorsk Squash" },
        { &GurrowEngine::paramDefs, "g_", "Gurrow ", "g_blow", "Gurrow Blow Pressure" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        ParamUtil::addParams (layout, c.defs(), c.idPrefix, c.namePrefix);
        TreeHost host (std::move (layout));
        // `getParameters` lists the parameters in layout order, so index 0 is the table's first
        // row. The cast gives access to `getParameterID`.
        auto* first = dynamic_cast<juce::RangedAudioParameter*> (host.getParameters()[0]);
        ASSERT_NE (first, nullptr);
        EXPECT_EQ (first->getParameterID(), c.id);
        // 100 is the maximum length asked for; it is longer than any of these names, so none is
        // cut.
        EXPECT_EQ (first->getName (100), c.name);
    }
}
} // namespace
