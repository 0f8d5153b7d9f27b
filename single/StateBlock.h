#pragma once

#include "core/StatePolicy.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

/** The saved state of both processors: a copy of the parameter tree with a
    few integer attributes on its root, written as XML inside JUCE's binary
    wrapping ("VC2!", a 32-bit length, the one-line UTF-8 text, a zero byte).

    A restore takes a block that unwraps, parses and carries the tree's own
    state type as its root tag (any mix of cases), and takes it as
    StatePolicy reads it: every readable value, a default for a value that is
    no plain number, the nearest legal value for one outside the range or
    between steps, the last of a parameter stored twice; unknown parameters
    are ignored. The caller takes the index attributes from the reading and
    then hands the state to restore(); nothing is applied again. */
namespace StateBlock
{
using Attributes = std::initializer_list<std::pair<const char*, int>>;

/** Replaces dest with the wrapped state of tree, its root carrying
    attributes in the given order. The live tree is not changed. */
void write (juce::AudioProcessorValueTreeState& tree, Attributes attributes, juce::MemoryBlock& dest);

/** The tree's parameters as a restore sees them, in the processor's order. */
std::vector<StatePolicy::Parameter> parameters (const juce::AudioProcessorValueTreeState& tree);

/** A block read for a restore. */
struct Loaded
{
    juce::ValueTree state;        ///< the root as stored
    StatePolicy::Reading reading; ///< how each of its entries and indices is taken
};

/** The state stored in a block, or nothing when the block is not one of
    this tree's (too short, no magic, no text, damaged or refused text, or
    another root tag); such a block changes nothing. */
std::optional<Loaded> read (const juce::AudioProcessorValueTreeState& tree, const void* data, int sizeInBytes);

/** Replaces the tree's state with a state from read(). Every parameter the
    state names then reads exactly the value the reading gives it, both to
    the host (the normalised form of it) and to the engines (the raw value);
    every parameter it does not name keeps its value. Host notifications go
    out for the parameters that change. */
void restore (juce::AudioProcessorValueTreeState& tree, Loaded loaded);
} // namespace StateBlock
