#pragma once

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

/** How a parameter is ranged, created and shown. The values are part of the
    saved tables and never change. */
enum class PKind : int32_t
{
    Linear = 0,      ///< 0..1, shown in percent
    Frequency = 1,   ///< logarithmic, Hz / kHz
    Time = 2,        ///< logarithmic, ms
    Decibels = 3,    ///< linear, dB
    Toggle = 4,      ///< off / on, JUCE's boolean texts
    Shape = 5,       ///< 0..4, continuous between the five LFO waveforms
    FilterBlend = 6, ///< 0..1, LP .. HP
    Octaves = 7,     ///< 0..1, shown as 0..6 octaves
    Pulse = 8        ///< 0..1, smooth .. hard pulse
};

/** One parameter definition: a row of an engine's constant table. Values are in
    plain units (Hz, ms, dB, 0..1). The full host id is prefix + id. */
struct ParamDef
{
    const char* id;
    const char* name;
    float minValue;
    float maxValue;
    float defaultValue;
    PKind kind;
};

/** Pointers to one engine's live parameter values, in ParamDef order. Entry i
    points at the tree's atomic plain value of ParamDef i, or is null when the
    tree has no such parameter. The tree owns the values and must outlive the
    cache. */
struct ParamCache
{
    std::vector<std::atomic<float>*> values;
};

/** A factory preset: a name and the (id suffix, plain value) pairs that differ
    from the defaults. An empty list means every parameter at its default. */
struct FactoryPreset
{
    const char* name;
    std::vector<std::pair<const char*, float>> values;
};
