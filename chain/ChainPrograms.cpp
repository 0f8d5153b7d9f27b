#include "chain/ChainPrograms.h"

#include "single/GurrowProduct.h"
#include "single/TamselProduct.h"
#include "single/VorskProduct.h"

const PluginIdentity chainIdentity { MARVANE_PLUGIN_NAME,
                                     MARVANE_PLUGIN_CODE,
                                     "THE ABSTRACT SOUND WARPING & FILTER SUITE" };

const ProductDescriptor* const chainStages[numStages] { &tamselProduct, &vorskProduct, &gurrowProduct };

const juce::String prefixes[numStages] { chainStages[0]->chainPrefix,
                                         chainStages[1]->chainPrefix,
                                         chainStages[2]->chainPrefix };

juce::StringArray orderNames()
{
    juce::StringArray names;
    for (const auto& row : orders)
    {
        juce::StringArray stages;
        for (const int stage : row)
            stages.add (chainStages[stage]->stageName);
        names.add (stages.joinIntoString (" > "));
    }
    return names;
}

// The preset names in the comments are those of each effect's list at the
// index given.
const ChainPreset chainPresets[numChainPrograms] {
    // Squealing Skin, Deep Plum Squash, Empty Jug Howl
    { "Full Ondrell", { 0, 0, 0 }, 0, { true, true, true } },
    // Init, Init, Init
    { "Init", { 1, 1, 1 }, 0, { true, true, true } },
    // Init, Damson Dub, Message in a Bottle
    { "Plum in a Bottle", { 1, 5, 6 }, 2, { false, true, true } },
    // Squealing Skin, Brutal Crush, Init
    { "Squeaky Squash", { 0, 4, 1 }, 0, { true, true, false } },
    // Gentle Caress, Damson Dub, Deep Demijohn
    { "Deep Pressure", { 2, 5, 4 }, 3, { true, true, true } },
    // Areola Sweep, Init, Empty Jug Howl
    { "Hollow Skin", { 3, 1, 0 }, 4, { true, false, true } },
    // Scream Machine, Brutal Crush, Pressure Blowout
    { "Total Meltdown", { 8, 4, 8 }, 0, { true, true, true } },
};
