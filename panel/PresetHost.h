#pragma once

#include <juce_core/juce_core.h>

/** Where a panel's preset box gets its list from and what choosing an entry
    does. The single-effect processor answers with its programs; in the chain
    each stage has its own host over that stage's factory presets.

    Every call comes from the message thread. The panel never owns its host. */
class PresetHost
{
public:
    virtual ~PresetHost() = default;

    /** Number of presets, 0 or more. */
    virtual int numPresets() = 0;

    /** Display name of preset `index`; only called with 0 <= index < numPresets(). */
    virtual juce::String presetName (int index) = 0;

    /** Index of the preset that is current now. */
    virtual int currentPreset() = 0;

    /** Makes preset `index` current and applies it; any index outside
        0 .. numPresets() - 1 is ignored. */
    virtual void selectPreset (int index) = 0;
};
