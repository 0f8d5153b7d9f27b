#include "core/GurrowEngine.h"
#include "core/ParamUtil.h"
#include "core/TamselEngine.h"
#include "core/VorskEngine.h"
#include "support/TreeHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace
{
struct Effect
{
    const char* name;
    const std::vector<ParamDef>& (*defs)();
    const std::vector<FactoryPreset>& (*presets)();
    size_t count;
};

const Effect effects[] = {
    { "Tamsel", &TamselEngine::paramDefs, &TamselEngine::presets, 10 },
    { "Vorsk", &VorskEngine::paramDefs, &VorskEngine::presets, 8 },
    { "Gurrow", &GurrowEngine::paramDefs, &GurrowEngine::presets, 9 },
};

const ParamDef* findDef (const std::vector<ParamDef>& defs, const char* id)
{
    for (const auto& d : defs)
        if (std::strcmp (d.id, id) == 0)
            return &d;
    return nullptr;
}

TEST (FactoryPresets, ListsHaveTheirLengthsAndInitAtIndexOne)
{
    for (const auto& e : effects)
    {
        SCOPED_TRACE (e.name);
        const auto& presets = e.presets();
        ASSERT_EQ (presets.size(), e.count);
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
                EXPECT_NE (std::strcmp (id, "bypass"), 0);
                EXPECT_GE (value, def->minValue) << id;
                EXPECT_LE (value, def->maxValue) << id;
                if (def->kind == PKind::Toggle)
                {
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
        TreeHost host (std::move (layout));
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
        size_t effect;
        size_t preset;
        const char* id;
        const char* text;
    } cases[] = {
        { 0, 3, "shape", "Triangle" },                                    // Areola Sweep
        { 0, 7, "shape", "Saw" },                                         // Mutant Milk
        { 0, 9, "shape", "Square" },                                      // Twisted Tease
        { 0, 6, "shape", "S&H" },                                         // Goosebumps
        { 1, 6, "pulse", "Hard Pulse" },                                  // Prune Pump
        { 1, 6, "release", "40 ms" },    { 1, 3, "pulse", "80 % Pulse" }, // Jam Session
    };

    for (const auto& c : cases)
    {
        const auto& e = effects[c.effect];
        SCOPED_TRACE (std::string (e.name) + " / " + e.presets()[c.preset].name);
        EXPECT_EQ (textsAfter (e, c.preset)[c.id], c.text);
    }
}

TEST_F (PresetTexts, OnlyTheLoudPresetsTouchTogglesAndCeiling)
{
    // (effect, preset) -> toggles turned on and the ceiling text; all others keep
    // the defaults: Vorsk "limiter" on, every other toggle off, ceiling -0.3 dB.
    const struct
    {
        size_t effect;
        size_t preset;
        std::vector<std::string> on;
        const char* ceiling;
    } special[] = {
        { 0, 4, {}, "-6.0 dB" },                          // Feedback Howl
        { 0, 8, { "scream", "respeak" }, "-6.0 dB" },     // Scream Machine
        { 1, 4, { "scream", "limiter" }, "-3.0 dB" },     // Brutal Crush
        { 2, 8, { "pressurebtn", "scream" }, "-6.0 dB" }, // Pressure Blowout
    };

    for (size_t ei = 0; ei < std::size (effects); ++ei)
    {
        const auto& e = effects[ei];
        for (size_t pi = 0; pi < e.count; ++pi)
        {
            SCOPED_TRACE (std::string (e.name) + " / " + e.presets()[pi].name);
            std::vector<std::string> on =
                ei == 1 ? std::vector<std::string> { "limiter" } : std::vector<std::string> {};
            std::string ceiling = "-0.3 dB";
            for (const auto& s : special)
                if (s.effect == ei && s.preset == pi)
                {
                    on = s.on;
                    ceiling = s.ceiling;
                }

            auto texts = textsAfter (e, pi);
            EXPECT_EQ (texts["ceiling"], juce::String (ceiling));
            for (const auto& d : e.defs())
            {
                if (d.kind != PKind::Toggle || std::string (d.id) == "bypass")
                    continue;
                const bool expectOn = std::find (on.begin(), on.end(), d.id) != on.end();
                EXPECT_EQ (texts[d.id], expectOn ? "On" : "Off") << d.id;
            }
        }
    }
}
} // namespace
