#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** The chain's fixed tables. A stage index is the same everywhere: 0 is the
    Tamsel engine, 1 the Vorsk engine, 2 the Gurrow engine. */

constexpr int numStages = 3;

/** The identifier prefix of each stage's parameters, in stage order: the
    stage's parameter i is prefixes[s] + the id of its engine's ParamDef i. */
inline const juce::String prefixes[numStages] { "t_", "v_", "g_" };

/** The six stage orders: row o lists the stages in the order in which they
    process the audio. The "order" parameter selects the row. */
constexpr int numOrders = 6;
constexpr int32_t orders[numOrders][numStages] {
    { 0, 1, 2 }, { 0, 2, 1 }, { 1, 0, 2 }, { 1, 2, 0 }, { 2, 0, 1 }, { 2, 1, 0 },
};

/** The choice names of "order", one per row of orders. */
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
