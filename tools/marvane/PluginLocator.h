#pragma once

#include "platform/ComponentBundle.h"

/** Where marvane looks for component bundles, and how a PLUGIN argument (a
    product name, any case, or a path to a bundle) becomes one.

    Folders: the one given by --plugins when there is one; otherwise the
    folders of MARVANE_PLUGIN_PATH (separated by ':') when it is set;
    otherwise the build tree's, beside the executable (bin/../plugins and
    bin itself). */
struct PluginLocator
{
    /** Throws CommandError for a --plugins folder that does not exist. */
    static juce::Array<juce::File> folders (const juce::String& pluginsOption);

    /** Every bundle in the folders, one of each name: within a folder the
        bundle whose folder is named after the plug-in ("Tamsel FX.component"
        for "Tamsel FX"), else the first by folder name; across folders the
        first folder's. Each bundle left out for another of its name adds a
        line to `shadowed` when given ("<folder> also answers to ..."). */
    static std::vector<ComponentBundle> all (const juce::Array<juce::File>& folders,
                                             juce::StringArray* shadowed = nullptr);

    /** "no plug-ins found in ...": the folders searched, why any of them
        yields nothing, and how to point marvane elsewhere. */
    static juce::String nothingFound (const juce::Array<juce::File>& folders);

    /** Throws CommandError naming the problem when nothing fits. */
    static ComponentBundle find (const juce::String& plugin, const juce::Array<juce::File>& folders);
};
