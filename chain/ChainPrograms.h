#pragma once

#include "single/ProductDescriptor.h"

#include <juce_core/juce_core.h>

#include <cstdint>

/** The chain's fixed tables. A stage index is the same everywhere: it indexes
    chainStages, prefixes, the rows of orders and every per-stage array. */

/** What hosts and users call the chain: its name and plug-in code come from
    chain/CMakeLists.txt; the subtitle is the header's line under the title. */
extern const PluginIdentity chainIdentity;

constexpr int numStages = 3;

/** The effects in stage order (Tamsel, Vorsk, Gurrow): the order of their
    parameters in the host's list and of the panels and tabs in the editor. */
extern const ProductDescriptor* const chainStages[numStages];

/** The identifier prefix of each stage's parameters, in stage order: the
    stage's parameter i is prefixes[s] + the id of its engine's ParamDef i.
    Built when the plug-in is loaded, from the stages' descriptors. */
extern const juce::String prefixes[numStages];

/** The six stage orders: row o lists the stages in the order in which they
    process the audio. The "order" parameter selects the row. */
constexpr int numOrders = 6;
constexpr int32_t orders[numOrders][numStages] {
    { 0, 1, 2 }, { 0, 2, 1 }, { 1, 0, 2 }, { 1, 2, 0 }, { 2, 0, 1 }, { 2, 1, 0 },
};

/** The choice names of "order", one per row of orders: the stages' names in
    that row's order, joined by " > ". */
juce::StringArray orderNames();

/** One chain program: a factory preset for every stage, which stages run,
    and the stage order. */
struct ChainPreset
{
    const char* name;
    int32_t stagePreset[numStages]; ///< index into each stage's factory presets
    int32_t orderIndex;             ///< row of orders
    bool stageOn[numStages];
};

/** The host's program list of the chain. */
constexpr int numChainPrograms = 7;
extern const ChainPreset chainPresets[numChainPrograms];
