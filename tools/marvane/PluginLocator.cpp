/*
 * Finds plug-in bundles: the folders to search, every usable bundle in them, and the one a command
 * names. folders takes --plugins first, then MARVANE_PLUGIN_PATH, then folders beside the
 * executable; all reads the folders in order and keeps the first bundle of each name, compared
 * without case, so an earlier folder wins. find tries a path, then a bundle folder's name, then a
 * bundle's name, and nothingFound explains an empty search.
 */
#include "PluginLocator.h"

#include "CommandError.h"
#include "TerminalText.h"
#include "platform/HostSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace
{
/** Why a plug-in folder yields nothing, or empty when it can be read. */
juce::String unreadable (const juce::File& folder)
{
    struct stat info
    {
    };
    // ENOENT and ENOTDIR both mean a part of the path is missing, so both read "does not exist";
    // any other stat error gives the system's reason.
    if (::stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? juce::String ("does not exist")
                                                   : "cannot be read: " + juce::String (std::strerror (errno));
    if (!S_ISDIR (info.st_mode))
        return "is not a folder";
    // Opening the folder only proves it can be listed; the listing is closed at once.
    DIR* d = ::opendir (folder.getFullPathName().toRawUTF8());
    if (d == nullptr)
        return "cannot be read: " + juce::String (std::strerror (errno));
    ::closedir (d);
    return {};
}
} // namespace

juce::Array<juce::File> PluginLocator::folders (const juce::String& pluginsOption)
{
    juce::Array<juce::File> result;
    // A --plugins folder is resolved against the working folder, must be readable or the command
    // stops, and replaces every other folder.
    if (pluginsOption.isNotEmpty())
    {
        const auto dir = juce::File::getCurrentWorkingDirectory().getChildFile (pluginsOption);
        if (const auto why = unreadable (dir); why.isNotEmpty())
            throw CommandError ("plug-in folder " + pluginsOption + " " + why);
        result.add (dir);
        return result;
    }

    const auto path = juce::SystemStats::getEnvironmentVariable ("MARVANE_PLUGIN_PATH", {});
    if (path.isNotEmpty())
    {
        // The variable is a colon-separated list whose empty entries (as in "a::b") are dropped;
        // its folders are not checked here, so nothingFound later says why one held nothing.
        for (const auto& entry : juce::StringArray::fromTokens (path, ":", ""))
            if (entry.isNotEmpty())
                result.add (juce::File::getCurrentWorkingDirectory().getChildFile (entry));
        return result;
    }

    // With neither setting, a "plugins" folder beside the executable's folder is searched first,
    // then the executable's own folder.
    const auto bin = HostSystem::executableFolder();
    result.add (bin.getParentDirectory().getChildFile ("plugins"));
    result.add (bin);
    return result;
}

std::vector<ComponentBundle> PluginLocator::all (const juce::Array<juce::File>& folders, juce::StringArray* shadowed)
{
    // A broken bundle beside the one asked for is no reason to stop: say so
    // once per run and go on with the others.
    static juce::StringArray warned;
    std::vector<ComponentBundle> found;
    for (const auto& folder : folders)
    {
        juce::StringArray skipped;
        auto bundles = ComponentBundle::findIn (folder, &skipped);
        // `warned` is static, so a broken bundle is reported once per process even when all runs
        // several times.
        for (const auto& why : skipped)
            if (!warned.contains (why))
            {
                warned.add (why);
                TerminalText::printError ("warning: skipping " + why);
            }

        // Of two bundles with one name, the one named after it comes first.
        const auto namedAfter = [] (const ComponentBundle& b)
        { return b.folder.getFileNameWithoutExtension().equalsIgnoreCase (b.name); };
        // The stable sort orders by name, then puts the bundle whose folder is named after it
        // first: of "Foo.component" and "Foo Copy.component", both named "Foo", "Foo.component"
        // comes first and is the one kept.
        std::stable_sort (bundles.begin(),
                          bundles.end(),
                          [&namedAfter] (const ComponentBundle& a, const ComponentBundle& b)
                          {
                              const int byName = a.name.compareIgnoreCase (b.name);
                              if (byName != 0)
                                  return byName < 0;
                              if (namedAfter (a) != namedAfter (b))
                                  return namedAfter (a);
                              return a.folder.getFileName() < b.folder.getFileName();
                          });
        for (auto& bundle : bundles)
        {
            // A name already found in this or an earlier folder hides the bundle; when `shadowed`
            // is given, it gets one line per hidden bundle naming the one used.
            const auto known = std::find_if (
                found.begin(), found.end(), [&] (const auto& b) { return b.name.equalsIgnoreCase (bundle.name); });
            if (known == found.end())
                found.push_back (std::move (bundle));
            else if (shadowed != nullptr)
                shadowed->add (bundle.folder.getFullPathName() + " also answers to '" + bundle.name + "'; " +
                               known->folder.getFullPathName() + " is the one used");
        }
    }
    return found;
}

juce::String PluginLocator::nothingFound (const juce::Array<juce::File>& folders)
{
    juce::StringArray paths;
    for (const auto& f : folders)
    {
        const auto why = unreadable (f);
        // Each folder is listed with the reason it cannot be read, if there is one.
        paths.add (f.getFullPathName() + (why.isEmpty() ? juce::String() : " (which " + why + ")"));
    }
    return "no plug-ins found in " + paths.joinIntoString (", ") +
           "; put the .component bundles there, or name their folder with --plugins DIR or MARVANE_PLUGIN_PATH";
}

ComponentBundle PluginLocator::find (const juce::String& plugin, const juce::Array<juce::File>& folders)
{
    // A name with a slash or ending in ".component" is a bundle path resolved against the working
    // folder, not a name to search for.
    const bool looksLikePath = plugin.containsChar ('/') || plugin.endsWithIgnoreCase (".component");
    if (looksLikePath)
    {
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (plugin);
        if (!folder.exists())
            throw CommandError ("plug-in bundle " + plugin + " does not exist");
        juce::String error;
        if (auto bundle = ComponentBundle::read (folder, error))
            return *bundle;
        throw CommandError (error);
    }

    // A bundle asked for by its folder's name is that bundle, and one that
    // cannot be used says why, rather than that there is no such plug-in.
    for (const auto& folder : folders)
    {
        // A blank name is skipped, since it would name a bare ".component" folder.
        const auto named = folder.getChildFile (plugin.trim() + ".component");
        if (plugin.trim().isEmpty() || !named.isDirectory())
            continue;
        juce::String error;
        if (auto bundle = ComponentBundle::read (named, error))
            return *bundle;
        throw CommandError (error);
    }

    // Last, each bundle is matched by its own name or its folder's name, ignoring case, in the
    // order all returns them.
    const auto bundles = all (folders);
    for (const auto& b : bundles)
        if (b.name.equalsIgnoreCase (plugin.trim()) ||
            b.folder.getFileNameWithoutExtension().equalsIgnoreCase (plugin.trim()))
            return b;

    juce::StringArray names;
    for (const auto& b : bundles)
        names.add (b.name);
    // With no bundles anywhere, the error explains the folders searched; otherwise it lists the
    // known names.
    if (names.isEmpty())
        throw CommandError ("unknown plug-in '" + plugin + "': " + nothingFound (folders));
    throw CommandError ("unknown plug-in '" + plugin + "' (known: " + names.joinIntoString (", ") + ")");
}
