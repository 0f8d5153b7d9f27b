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
/** What hosts, saved projects and users know each of the three effects by,
    and how its panel is to look. */
struct EffectCase
{
    const ProductDescriptor& product;
    const char* name;
    const char* code;
    const char* title;
    const char* stageName;
    const char* chainPrefix;
    bool fill;
    bool spirals;
    float engineMeter; ///< the needle's level for an engine level of 0.5
};

const EffectCase effects[] {
    { tamselProduct, "Tamsel FX", "Tmsl", "TAMSEL FX", "Tamsel", "t_", false, false, 0.75f },
    { vorskProduct, "Vorsk FX", "Vrsk", "VORSK FX", "Vorsk", "v_", true, false, 0.5f },
    { gurrowProduct, "Gurrow FX", "Grrw", "GURROW FX", "Gurrow", "g_", false, true, 0.75f },
};

/** Every parameter id of a table. */
std::set<std::string> idsOf (const std::vector<ParamDef>& defs)
{
    std::set<std::string> ids;
    for (const auto& def : defs)
        ids.insert (def.id);
    return ids;
}
} // namespace

TEST (ProductDescriptor, EachEffectHasItsNamesCodePrefixAndLook)
{
    for (const auto& c : effects)
    {
        SCOPED_TRACE (c.name);
        const auto& p = c.product;
        EXPECT_STREQ (p.plugin.name, c.name);
        EXPECT_STREQ (p.plugin.code, c.code);
        EXPECT_EQ (p.plugin.title(), c.title);
        EXPECT_STREQ (p.stageName, c.stageName);
        EXPECT_STREQ (p.chainPrefix, c.chainPrefix);
        EXPECT_EQ (juce::String (p.id()), juce::String (c.stageName).toLowerCase());

        EXPECT_EQ (p.panelStyle.fillUnderModulation, c.fill);
        EXPECT_EQ (p.panelStyle.spirals, c.spirals);
        auto readout = std::make_unique<Readout>();
        readout->engineMeter = 0.5f;
        PanelDisplay display;
        for (int i = 0; i < 200; ++i)
            display.update (*readout, p.panelStyle);
        EXPECT_NEAR (display.meter[2], c.engineMeter, 1.0e-5f);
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
    // The three effects, always in this order; each is an effect of the list.
    ASSERT_EQ (numStages, static_cast<int> (std::size (effects)));
    for (int s = 0; s < numStages; ++s)
    {
        EXPECT_EQ (chainStages[s], &effects[s].product);
        EXPECT_EQ (prefixes[s], effects[s].chainPrefix);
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
