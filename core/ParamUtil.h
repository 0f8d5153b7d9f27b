#pragma once

#include "HostParameters.h"
#include "ParamDef.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <iterator>
#include <memory>
#include <optional>

/** The parameter model's operations: turning a ParamDef table into host
    parameters, binding an engine's ParamCache, applying factory presets, the
    value texts and their reading. Stateless; nothing here reports errors
    (unknown ids are skipped).

    The id prefix handed to addParams, bindCache and applyPreset for one engine
    must be the same string: "" in a single-effect plug-in, "t_", "v_" or "g_" in
    the chain. */
struct ParamUtil
{
    using Formatter = std::function<juce::String (float, int)>;

    /** Appends one host parameter per definition, in table order. */
    static void addParams (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                           const std::vector<ParamDef>& defs,
                           const juce::String& idPrefix,
                           const juce::String& namePrefix);

    /** Refills the cache with one pointer per definition (null for an id the
        tree lacks). Message thread, at construction. */
    static void bindCache (ParamCache& cache,
                           juce::AudioProcessorValueTreeState& tree,
                           const std::vector<ParamDef>& defs,
                           const juce::String& idPrefix);

    /** Returns every parameter but "bypass" to its default, then sets the
        preset's pairs in order (a later pair for one id wins), notifying the
        host once for each parameter, with the value it ends at. Values are
        limited to the parameter's range; unknown ids are skipped. */
    static void applyPreset (juce::AudioProcessorValueTreeState& tree,
                             const std::vector<ParamDef>& defs,
                             const juce::String& idPrefix,
                             const FactoryPreset& preset);

    /** Sets a parameter's normalised value and tells its listeners, the host
        and the tree among them, outside any change gesture: how presets and
        programs move parameters. */
    static void setNotifying (juce::RangedAudioParameter& param, float normalised);

    /** Row `index` of a table of presets or programs (anything indexable with
        std::size), or null for an index outside it, negative ones included. */
    template<class Table>
    static auto rowAt (const Table& table, int index) -> decltype (&table[0])
    {
        if (index < 0 || static_cast<size_t> (index) >= std::size (table))
            return nullptr;
        return &table[static_cast<size_t> (index)];
    }

    /** The name of row `index` of such a table as shown to the user (decoded
        as UTF-8); empty for an index outside the table or a row without one. */
    template<class Table>
    static juce::String nameAt (const Table& table, int index)
    {
        const auto* row = rowAt (table, index);
        return row != nullptr && row->name != nullptr ? juce::String::fromUTF8 (row->name) : juce::String();
    }

    /** The value text of a plain value of the given kind. Independent of the
        system locale; the maximum-length argument is ignored. */
    static Formatter formatter (PKind kind);

    /** How a parameter of the given kind reads typed text: what its value
        text shows reads back as that value (the number with its unit, "k"
        for kHz, the shape, blend and pulse names, on/off words, any mix of
        cases), and a bare number is a plain value ("0.3", "900"). Numbers are
        decimal, with "." as the point. The value is not limited to any
        range; a text that names no value gives nothing. An on/off parameter
        takes only on, yes, true, off, no, false, 0 and 1. */
    static TextReading reading (PKind kind);

    /** A choice parameter's reading: a step's name in any mix of cases, or
        the step's number. */
    static TextReading choiceReading (const juce::StringArray& choices);

    /** A bare number as the readings above take it (decimal, "." as the
        point, an optional sign and exponent, white space around it), with
        nothing else: no unit, no hexadecimal, no "inf" or "nan". Nothing
        for any other text or a number beyond a double. */
    static std::optional<double> plainNumber (const juce::String& text);

    /** A choice parameter with the choice reading, such as the chain's stage
        order. */
    static std::unique_ptr<ChoiceParameter>
    choice (const juce::ParameterID& id, const juce::String& name, const juce::StringArray& choices, int defaultIndex);

    /** start * (end / start)^t, snapping to [start, end]. Needs 0 < start < end. */
    static juce::NormalisableRange<float> logRange (float start, float end);
};
