#include "chain/ChainPrograms.h"

juce::StringArray orderNames()
{
    return { "Tamsel > Vorsk > Gurrow", "Tamsel > Gurrow > Vorsk", "Vorsk > Tamsel > Gurrow",
             "Vorsk > Gurrow > Tamsel", "Gurrow > Tamsel > Vorsk", "Gurrow > Vorsk > Tamsel" };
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
