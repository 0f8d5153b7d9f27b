#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <initializer_list>
#include <optional>
#include <utility>

/** The saved state of both processors: a copy of the parameter tree with a
    few integer attributes on its root, written as XML inside JUCE's binary
    wrapping ("VC2!", a 32-bit length, the one-line UTF-8 text, a zero byte).

    A restore hands back the tree only for a block that unwraps, parses and
    carries the tree's own state type as its root tag (any mix of cases). The
    caller takes its attributes with intAttribute() and then hands it to
    restore(); nothing is applied again. */
namespace StateBlock
{
using Attributes = std::initializer_list<std::pair<const char*, int>>;

/** Replaces dest with the wrapped state of tree, its root carrying
    attributes in the given order. The live tree is not changed. */
void write (juce::AudioProcessorValueTreeState& tree, Attributes attributes, juce::MemoryBlock& dest);

/** The tree stored in a block, or an invalid tree when the block is not one
    of this tree's or a parameter's "value" is not a plain number (a unit
    after it, "nan", "inf": the whole state is refused rather than a value
    guessed). A number outside its parameter's range is limited to it, and
    one too large to read is dropped, so that parameter goes back to its
    default. */
juce::ValueTree read (const juce::AudioProcessorValueTreeState& tree, const void* data, int sizeInBytes);

/** Replaces the tree's state with a tree from read(). Every parameter the
    state names then reads exactly its restored value, both to the host
    (the normalised form of it) and to the engines (the raw value); every
    parameter it does not name keeps its value. Host notifications go out
    for the parameters that change. */
void restore (juce::AudioProcessorValueTreeState& tree, juce::ValueTree state);

/** A restored root's index attribute into a list of `count` entries (the
    current program): 0 when it is absent, nothing when it is not whole
    decimal digits naming an entry, which refuses the state. */
std::optional<int> indexAttribute (const juce::ValueTree& state, const juce::Identifier& name, int count);

/** An integer attribute of a restored root: its decimal text (leading blanks
    and one minus sign allowed, reading stops at the first other character)
    wrapped to 32 bits, or 0 when it is absent or not text. */
int intAttribute (const juce::ValueTree& state, const juce::Identifier& name);
} // namespace StateBlock
