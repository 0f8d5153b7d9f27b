#pragma once

// The deliverables' VST3 and LV2 bundles, loaded through JUCE's hosting
// classes as a host loads them. The folders are the build's, unless
// MARVANE_VST3_DIR / MARVANE_LV2_DIR in the environment name others (to run
// the same tests over bundles built elsewhere).

#include "MarvaneDeliverables.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace juce::detail
{
// JUCE's Linux event loop: serves one pending message or event on the calling
// thread; returns false when nothing was pending.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace BundleHost
{
/** Serves every message pending on the message thread (the caller). */
inline void pumpMessages()
{
    while (juce::detail::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

enum class Format
{
    vst3,
    lv2
};

inline const char* formatName (Format f) { return f == Format::vst3 ? "VST3" : "LV2"; }

inline constexpr Format allFormats[] { Format::vst3, Format::lv2 };

/** Every deliverable the build declares, by name, in the order declared. */
inline constexpr const auto& deliverables = MarvaneDeliverables::names;

inline juce::File bundleFolder (Format f)
{
    const auto* variable = f == Format::vst3 ? "MARVANE_VST3_DIR" : "MARVANE_LV2_DIR";
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable (variable, {});
    if (fromEnvironment.isNotEmpty())
        return juce::File (fromEnvironment);
    return juce::File (f == Format::vst3 ? MARVANE_VST3_DIR : MARVANE_LV2_DIR);
}

inline juce::File bundleOf (Format f, const juce::String& plugin)
{
    return bundleFolder (f).getChildFile (plugin + (f == Format::vst3 ? ".vst3" : ".lv2"));
}

inline juce::String lv2UriOf (const juce::String& plugin)
{
    return "urn:ondrell:" + plugin.toLowerCase().replaceCharacter (' ', '-');
}

inline juce::AudioPluginFormatManager& formats()
{
    static juce::AudioPluginFormatManager manager;
    if (manager.getNumFormats() == 0)
    {
        manager.addFormat (new juce::VST3PluginFormat());
        manager.addFormat (new juce::LV2PluginFormat());
        manager.getFormat (1)->searchPathsForPlugins (juce::FileSearchPath (bundleFolder (Format::lv2).getFullPathName()),
                                                      false,
                                                      false);
    }
    return manager;
}

/** What the format's host knows of a deliverable, or nothing. */
inline std::unique_ptr<juce::PluginDescription> describe (Format f, const juce::String& plugin)
{
    const auto identifier = f == Format::vst3 ? bundleOf (f, plugin).getFullPathName() : lv2UriOf (plugin);
    juce::OwnedArray<juce::PluginDescription> types;
    formats().getFormat (f == Format::vst3 ? 0 : 1)->findAllTypesForFile (types, identifier);
    if (types.size() != 1)
    {
        ADD_FAILURE() << formatName (f) << " " << plugin << ": " << types.size() << " plug-ins for " << identifier;
        return nullptr;
    }
    return std::make_unique<juce::PluginDescription> (*types[0]);
}

/** A new instance of a deliverable in one format, stereo, not prepared. */
inline std::unique_ptr<juce::AudioPluginInstance> load (Format f, const juce::String& plugin, double rate, int block)
{
    const auto description = describe (f, plugin);
    if (description == nullptr)
        return nullptr;
    juce::String error;
    auto instance = formats().createPluginInstance (*description, rate, block, error);
    if (instance == nullptr)
    {
        ADD_FAILURE() << formatName (f) << " " << plugin << ": " << error;
        return nullptr;
    }
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (instance->setBusesLayout (stereo));
    return instance;
}
} // namespace BundleHost
