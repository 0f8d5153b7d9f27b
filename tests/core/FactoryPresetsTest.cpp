/*
 * Checks the factory preset lists of every effect in Effects::all. It checks list lengths, an
 * empty "Init" at index 1, that every stored pair names a parameter with an in-range value, and
 * the value texts a preset leaves on a fresh tree. The Effect table holds each effect's name and
 * accessors for its parameter list and presets, and effectNamed and findDef look entries up by
 * name and id. PresetTexts builds a tree from an effect's definitions, applies one preset and
 * reads back every parameter's displayed text, so expectations are written as the texts a user
 * would see.
 */
#include "MarvaneEffects.h"
#include "core/ParamUtil.h"
#include "support/TreeHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

namespace
{
struct Effect
{
    // Matched by string content in effectNamed, not by pointer.
    const char* name;
    const std::vector<ParamDef>& (*defs)();
    const std::vector<FactoryPreset>& (*presets)();
};

/** Every effect of the list. */
std::vector<Effect> allEffects()
{
    std::vector<Effect> effects;
    for (const auto* p : Effects::all)
        effects.push_back ({ p->stageName, p->paramDefs, p->presets });
    return effects;
}

// Built once during static initialisation, before any test runs.
const std::vector<Effect> effects = allEffects();

/** The effect of that name. */
const Effect& effectNamed (const std::string& name)
{
    for (const auto& e : effects)
        if (name == e.name)
            return e;
    // An unknown name throws, so a misspelt effect fails the test rather than reading some other
    // effect.
    throw std::invalid_argument ("no effect " + name);
}

const ParamDef* findDef (const std::vector<ParamDef>& defs, const char* id)
{
    for (const auto& d : defs)
        if (std::strcmp (d.id, id) == 0)
            return &d;
    // Returns nullptr when the id is absent; callers assert on the result.
    return nullptr;
}

TEST (FactoryPresets, ListsHaveTheirLengthsAndInitAtIndexOne)
{
    // Lengths are checked per effect by stage name.
    const std::pair<const char*, size_t> lengths[] { { "Tamsel", 10 }, { "Vorsk", 8 }, { "Gurrow", 9 } };
    for (const auto& [name, length] : lengths)
        EXPECT_EQ (effectNamed (name).presets().size(), length) << name;

    for (const auto& e : effects)
    {
        SCOPED_TRACE (e.name);
        const auto& presets = e.presets();
        ASSERT_GE (presets.size(), 2u);
        // Index 1 is Init with no stored values, so applying it leaves every parameter at its
        // default.
        EXPECT_STREQ (presets[1].name, "Init");
        EXPECT_TRUE (presets[1].values.empty());
    }
}

TEST (FactoryPresets, EveryPairNamesAParameterWithAnInRangeValue)
{
    for (const auto& e : effects)
    {
        for (const auto& preset : e.presets())
        {
            SCOPED_TRACE (std::string (e.name) + " / " + preset.name);
            for (const auto& [id, value] : preset.values)
            {
                const auto* def = findDef (e.defs(), id);
                ASSERT_NE (def, nullptr) << id;
                // Presets never store bypass.
                EXPECT_NE (std::strcmp (id, "bypass"), 0);
                EXPECT_GE (value, def->minValue) << id;
                EXPECT_LE (value, def->maxValue) << id;
                if (def->kind == PKind::Toggle)
                {
                    // A preset may turn a toggle on but never stores one as off.
                    EXPECT_EQ (value, 1.0f) << id;
                }
            }
        }
    }
}

// What each preset leaves the effect showing: its value texts after applying it
// to a fresh tree. Toggles and ceilings are checked for every preset.
class PresetTexts : public ::testing::Test
{
protected:
    std::map<std::string, juce::String> textsAfter (const Effect& e, size_t presetIndex)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        ParamUtil::addParams (layout, e.defs(), {}, {});
        // A fresh tree for each call keeps one preset's values from leaking into the next.
        TreeHost host (std::move (layout));
        // Parameters the preset leaves out keep their defaults, since the tree is new.
        ParamUtil::applyPreset (host.tree, e.defs(), {}, e.presets()[presetIndex]);

        std::map<std::string, juce::String> texts;
        for (const auto& d : e.defs())
            texts[d.id] = host.tree.getParameter (d.id)->getCurrentValueAsText();
        return texts;
    }
};

TEST_F (PresetTexts, ShapesPulsesAndReleasesShowAsNamed)
{
    const struct
    {
        const char* effect;
        size_t preset;
        const char* id;
        const char* text;
    } cases[] = {
        { "Tamsel", 3, "shape", "Triangle" },                                         // Areola Sweep
        { "Tamsel", 7, "shape", "Saw" },                                              // Mutant Milk
        { "Tamsel", 9, "shape", "Square" },                                           // Twisted Tease
        { "Tamsel", 6, "shape", "S&H" },                                              // Goosebumps
        { "Vorsk", 6, "pulse", "Hard Pulse" },                                        // Prune Pump
        { "Vorsk", 6, "release", "40 ms" },    { "Vorsk", 3, "pulse", "80 % Pulse" }, // Jam Session
    };

    for (const auto& c : cases)
    {
        const auto& e = effectNamed (c.effect);
        SCOPED_TRACE (std::string (e.name) + " / " + e.presets()[c.preset].name);
        // std::map's operator[] returns an empty string for an id the effect lacks, so a wrong id
        // fails the comparison.
        EXPECT_EQ (textsAfter (e, c.preset)[c.id], c.text);
    }
}

TEST_F (PresetTexts, OnlyTheLoudPresetsTouchTogglesAndCeiling)
{
    // The three effects' presets. (effect, preset) -> toggles turned on and
    // the ceiling text; all others keep the defaults: the toggles their effect's table starts on (Vorsk
    // "limiter"), every other toggle off, ceiling -0.3 dB.
    const struct
    {
        std::string effect;
        size_t preset;
        std::vector<std::string> on;
        const char* ceiling;
    } special[] = {
        { "Tamsel", 4, {}, "-6.0 dB" },                          // Feedback Howl
        { "Tamsel", 8, { "scream", "respeak" }, "-6.0 dB" },     // Scream Machine
        { "Vorsk", 4, { "scream", "limiter" }, "-3.0 dB" },      // Brutal Crush
        { "Gurrow", 8, { "pressurebtn", "scream" }, "-6.0 dB" }, // Pressure Blowout
    };

    for (const auto* name : { "Tamsel", "Vorsk", "Gurrow" })
    {
        const auto& e = effectNamed (name);
        std::vector<std::string> onByDefault;
        // A toggle whose default is above 0.5 counts as on by default.
        for (const auto& d : e.defs())
            if (d.kind == PKind::Toggle && d.defaultValue > 0.5f)
                onByDefault.push_back (d.id);

        for (size_t pi = 0; pi < e.presets().size(); ++pi)
        {
            SCOPED_TRACE (std::string (e.name) + " / " + e.presets()[pi].name);
            std::vector<std::string> on = onByDefault;
            std::string ceiling = "-0.3 dB";
            for (const auto& s : special)
                if (s.effect == e.name && s.preset == pi)
                {
                    // A matching entry replaces the defaults completely, which is why the Vorsk
                    // entry lists limiter again to keep it on.
                    on = s.on;
                    ceiling = s.ceiling;
                }

            auto texts = textsAfter (e, pi);
            EXPECT_EQ (texts["ceiling"], juce::String (ceiling));
            for (const auto& d : e.defs())
            {
                // bypass is left out of the toggle check.
                if (d.kind != PKind::Toggle || std::string (d.id) == "bypass")
                    continue;
                const bool expectOn = std::find (on.begin(), on.end(), d.id) != on.end();
                EXPECT_EQ (texts[d.id], expectOn ? "On" : "Off") << d.id;
            }
        }
    }
}
} // namespace
