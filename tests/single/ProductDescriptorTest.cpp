#include "MarvaneDeliverables.h"
#include "MarvaneEffects.h"
#include "chain/ChainPrograms.h"
#include "panel/PanelDisplay.h"
#include "platform/ComponentBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

namespace
{
/** How each effect's panel is to look: its own painting choices. Every
    effect of MARVANE_EFFECTS has a row here (a new one fails
    EachEffectHasItsNamesCodePrefixAndLook until it gets one). */
struct Look
{
    const char* stageName;
    bool fill;
    bool spirals;
    float engineMeter; ///< the needle's level for an engine level of 0.5
};

const Look looks[] {
    { "Tamsel", false, false, 0.75f },
    { "Vorsk", true, false, 0.5f },
    { "Gurrow", false, true, 0.75f },
};

/** The declaration (marvane_add_effect) of the deliverable with this id, or nullptr. */
const MarvaneDeliverables::Declared* declarationOf (const juce::String& id)
{
    for (const auto& d : MarvaneDeliverables::all)
        if (id == d.id)
            return &d;
    return nullptr;
}

/** Every parameter id of a table. */
std::set<std::string> idsOf (const std::vector<ParamDef>& defs)
{
    std::set<std::string> ids;
    for (const auto& def : defs)
        ids.insert (def.id);
    return ids;
}
} // namespace

// What hosts, saved projects and users know each effect by: the name and
// code its line in single/CMakeLists.txt declares, its name in capitals as
// its title, its stage name from MARVANE_EFFECTS, and the first letter of
// its id as its parameters' prefix in the chain.
TEST (ProductDescriptor, EachEffectHasItsNamesCodePrefixAndLook)
{
    ASSERT_EQ (std::size (Effects::all), std::size (MarvaneDeliverables::effects));
    for (size_t e = 0; e < std::size (Effects::all); ++e)
    {
        const auto& p = *Effects::all[e];
        SCOPED_TRACE (p.plugin.name);
        EXPECT_STREQ (p.stageName, MarvaneDeliverables::effects[e]);
        EXPECT_EQ (juce::String (p.id()), juce::String (p.stageName).toLowerCase());
        const auto* declared = declarationOf (p.id());
        ASSERT_NE (declared, nullptr) << p.id() << " is declared by no marvane_add_effect line";
        EXPECT_STREQ (p.plugin.name, declared->name);
        EXPECT_STREQ (p.plugin.code, declared->code);
        EXPECT_EQ (p.plugin.title(), juce::String (declared->name).toUpperCase());
        EXPECT_EQ (juce::String (p.chainPrefix), juce::String (p.id()).substring (0, 1) + "_");

        const auto* look = std::find_if (std::begin (looks),
                                         std::end (looks),
                                         [&] (const Look& l) { return juce::String (l.stageName) == p.stageName; });
        ASSERT_NE (look, std::end (looks))
            << p.stageName << " has no row in the table `looks` of tests/single/ProductDescriptorTest.cpp: "
            << "add its fill, spirals and engine meter there";
        EXPECT_EQ (p.panelStyle.fillUnderModulation, look->fill);
        EXPECT_EQ (p.panelStyle.spirals, look->spirals);
        auto readout = std::make_unique<Readout>();
        readout->engineMeter = 0.5f;
        PanelDisplay display;
        for (int i = 0; i < 200; ++i)
            display.update (*readout, p.panelStyle);
        EXPECT_NEAR (display.meter[2], look->engineMeter, 1.0e-5f);
    }
}

template<class E>
void expectTablesLayoutAndEngineBelongTogether()
{
    {
        const auto& p = Effects::productOf<E>();
        SCOPED_TRACE (p.plugin.name);
        const auto& defs = p.paramDefs();
        ASSERT_EQ (defs.size(), static_cast<size_t> (CommonParams::count));

        // The common controls sit in their shared slots.
        const std::pair<int, const char*> common[] {
            { CommonParams::mix, "mix" },       { CommonParams::spread, "spread" },   { CommonParams::input, "input" },
            { CommonParams::output, "output" }, { CommonParams::ceiling, "ceiling" }, { CommonParams::bypass, "bypass" }
        };
        for (const auto& [slot, id] : common)
            EXPECT_STREQ (defs[static_cast<size_t> (slot)].id, id);

        // Every control of the layout binds a parameter of the table.
        const auto ids = idsOf (defs);
        const auto& l = p.layout;
        for (int i = 0; i < l.numKnobs; ++i)
            EXPECT_EQ (ids.count (l.knobs[i].id), 1u) << l.knobs[i].id;
        for (int i = 0; i < l.numBottles; ++i)
            EXPECT_EQ (ids.count (l.bottles[i].id), 1u) << l.bottles[i].id;
        for (int i = 0; i < l.numToggles; ++i)
            EXPECT_EQ (ids.count (l.toggles[i].id), 1u) << l.toggles[i].id;

        // Every preset names parameters of the table only.
        ASSERT_GE (p.presets().size(), 2u);
        EXPECT_STREQ (p.presets()[1].name, "Init");
        for (const auto& preset : p.presets())
            for (const auto& [id, value] : preset.values)
                EXPECT_EQ (ids.count (id), 1u) << preset.name << ": " << id;

        const auto engine = p.makeEngine();
        ASSERT_NE (engine, nullptr);
        EXPECT_NE (dynamic_cast<const E*> (engine.get()), nullptr);
    }
}

TEST (ProductDescriptor, TablesLayoutAndEngineBelongTogether)
{
    Effects::forEach ([] (auto effect)
                      { expectTablesLayoutAndEngineBelongTogether<typename decltype (effect)::Engine>(); });
}

TEST (ProductDescriptor, EveryEffectHasItsOwnNamesCodeAndPrefix)
{
    std::set<std::string> seen;
    for (const auto* p : Effects::all)
    {
        SCOPED_TRACE (p->plugin.name);
        EXPECT_EQ (p->plugin.title(), juce::String (p->plugin.name).toUpperCase());
        EXPECT_EQ (juce::String (p->id()), juce::String (p->stageName).toLowerCase());
        for (const auto& key : { std::string ("name ") + p->plugin.name,
                                 std::string ("code ") + p->plugin.code,
                                 std::string ("prefix ") + p->chainPrefix })
            EXPECT_TRUE (seen.insert (key).second) << key << " is taken by another effect";
    }
}

TEST (ProductDescriptor, TheChainRunsTheEffectsInTheirStageOrder)
{
    // The stages of chain/CMakeLists.txt, in that order; each is an effect of
    // the list.
    ASSERT_EQ (numStages, static_cast<int> (std::size (MarvaneDeliverables::chainStages)));
    for (int s = 0; s < numStages; ++s)
    {
        SCOPED_TRACE (s);
        EXPECT_STREQ (chainStages[s]->stageName, MarvaneDeliverables::chainStages[s]);
        EXPECT_EQ (prefixes[s], chainStages[s]->chainPrefix);
        EXPECT_NE (std::find (std::begin (Effects::all), std::end (Effects::all), chainStages[s]),
                   std::end (Effects::all));
    }
    // The order names the chain derives from the stage names are checked with
    // the "order" parameter in ChainProcessorTest.
    EXPECT_STREQ (chainIdentity.name, "Marvane Chain");
    EXPECT_STREQ (chainIdentity.code, "Mchn");
    EXPECT_EQ (chainIdentity.title(), "MARVANE CHAIN");
    EXPECT_STREQ (chainIdentity.subtitle, "THE ABSTRACT SOUND WARPING & FILTER SUITE");
}

TEST (ProductDescriptor, BuiltBundlesCarryTheNamesAndCodesTheCodeShows)
{
    std::vector<const PluginIdentity*> identities { &chainIdentity };
    for (const auto* p : Effects::all)
        identities.push_back (&p->plugin);

    std::set<std::string> names, codes;
    for (const auto* identity : identities)
    {
        SCOPED_TRACE (identity->name);
        names.insert (identity->name);
        codes.insert (identity->code);

        juce::String error;
        const auto bundle = ComponentBundle::read (
            juce::File (MARVANE_PLUGIN_DIR).getChildFile (juce::String (identity->name) + ".component"), error);
        ASSERT_TRUE (bundle.has_value()) << error;
        EXPECT_EQ (bundle->name, identity->name);
        EXPECT_EQ (ComponentBundle::codeText (bundle->description.subtype), identity->code);

        EXPECT_TRUE (
            juce::File (MARVANE_VST3_DIR).getChildFile (juce::String (identity->name) + ".vst3").isDirectory());
        EXPECT_TRUE (juce::File (MARVANE_LV2_DIR).getChildFile (juce::String (identity->name) + ".lv2").isDirectory());
    }
    EXPECT_EQ (names.size(), identities.size());
    EXPECT_EQ (codes.size(), identities.size());
}
