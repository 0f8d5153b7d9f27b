#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** How a restore takes what a saved state stores: one reading for the
    processors, which restore from it, and for the command-line host, which
    tells what a restore will do with a state before (or instead of) loading it.

    Every readable value is taken. A value that is no plain number counts as
    no value: its parameter goes back to its default. A number outside its
    parameter's range takes the nearest end; one between the steps of a
    stepped parameter (an on/off switch, a choice) the nearest step. Where
    one parameter is stored more than once, the last entry counts. An entry
    naming no parameter is ignored. A parameter the state does not name keeps
    its value. An index (the program, a stage's preset) is stored as it is,
    also outside its list, when it is a whole number that fits 32 bits;
    otherwise it counts as absent, which is 0.

    Stateless; any thread. */
namespace StatePolicy
{
/** A parameter as a restore sees it, in plain units. */
struct Parameter
{
    juce::String id;
    float start = 0.0f;
    float end = 1.0f;
    float interval = 0.0f; ///< 0: continuous; else the legal values are start + k * interval
    float defaultValue = 0.0f;
};

/** The number a stored text holds when it is a plain number: optional blanks
    around it, an optional sign, decimal digits with an optional fraction, an
    optional exponent ("0.3", " 900", "+900", "-12", "1e-05", "1e40"). A
    number beyond a double is infinite, one too small for it zero, each of
    its sign. Nothing for any other text: a unit, a comma, hexadecimal,
    "nan", "inf", the empty text. */
std::optional<double> plainNumber (const juce::String& text);

/** The parameter's legal value nearest a number: limited to the range, and
    on the nearest step for a stepped one (half way rounds up). */
float legalValue (const Parameter& parameter, double number);

/** A stored index: a plain number that is whole and fits a 32-bit int. */
std::optional<int> index (const juce::String& text);

/** The index attributes of a saved state's root: "program", and in a
    chain's state (root "CHAIN", any case) also "slot0" to "slot2". A
    std::vector rather than a juce::StringArray: JUCE's array is left
    broken when an allocation fails while it is filled, and a restore must
    come back whole from running out of memory. */
std::vector<juce::String> indexNames (const juce::String& rootTag);

/** What a restore does with one entry. */
enum class Taken
{
    asWritten,  ///< the stored number
    limited,    ///< a number outside the range: the nearest end
    stepped,    ///< a number between steps: the nearest step
    notANumber, ///< no plain number: the default
    noValue,    ///< no "value" at all: the default
    replaced,   ///< a later entry sets the same parameter
    ignored     ///< no parameter of this plug-in, or no "PARAM" element
};

/** One element inside the state's root, in the order stored. */
struct Entry
{
    juce::String tag;                   ///< "PARAM" for a parameter's entry
    juce::String id;                    ///< its "id"
    std::optional<juce::String> stored; ///< its "value" as stored, when it has one
    int parameter = -1;                 ///< index into the parameter list, -1 for none
    Taken taken = Taken::ignored;
    float value = 0.0f; ///< the plain value it gives its parameter (not for ignored)
};

/** One index attribute of the root. */
struct Index
{
    juce::String name;
    std::optional<juce::String> stored; ///< as stored, when present
    int value = 0;                      ///< what a restore stores
    bool asWritten = true;              ///< false: present, but no whole number that fits 32 bits
};

/** A state's root as a restore takes it. */
struct Reading
{
    std::vector<Entry> entries; ///< the root's elements, in order
    std::vector<Index> indices; ///< indexNames of the root, in that order
    std::vector<int> setBy;     ///< per parameter, the entry that sets it; -1: not named, it keeps its value

    /** The value a restore stores for an index attribute (0 when absent or
        not among indices). */
    int indexValue (const juce::String& name) const;
};

/** How a restore takes `state` (the root element; its tag is not checked
    here) for a plug-in with these parameters. */
Reading read (const juce::XmlElement& state, const std::vector<Parameter>& parameters);
} // namespace StatePolicy
