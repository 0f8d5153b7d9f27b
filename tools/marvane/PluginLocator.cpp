#include "PluginLocator.h"

#include "CommandError.h"
#include "TerminalText.h"
#include "platform/HostSystem.h"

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
    if (::stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? juce::String ("does not exist")
                                                   : "cannot be read: " + juce::String (std::strerror (errno));
    if (!S_ISDIR (info.st_mode))
        return "is not a folder";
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
        for (const auto& entry : juce::StringArray::fromTokens (path, ":", ""))
            if (entry.isNotEmpty())
                result.add (juce::File::getCurrentWorkingDirectory().getChildFile (entry));
        return result;
    }

    const auto bin = HostSystem::executableFolder();
    result.add (bin.getParentDirectory().getChildFile ("plugins"));
    result.add (bin);
    return result;
}

std::vector<ComponentBundle> PluginLocator::all (const juce::Array<juce::File>& folders)
{
    // A broken bundle beside the one asked for is no reason to stop: say so
    // once per run and go on with the others.
    static juce::StringArray warned;
    std::vector<ComponentBundle> found;
    for (const auto& folder : folders)
    {
        juce::StringArray skipped;
        auto bundles = ComponentBundle::findIn (folder, &skipped);
        for (const auto& why : skipped)
            if (!warned.contains (why))
            {
                warned.add (why);
                TerminalText::printError ("warning: skipping " + why);
            }
        for (auto& bundle : bundles)
        {
            const bool known = std::any_of (
                found.begin(), found.end(), [&] (const auto& b) { return b.name.equalsIgnoreCase (bundle.name); });
            if (!known)
                found.push_back (std::move (bundle));
        }
    }
    return found;
}

ComponentBundle PluginLocator::find (const juce::String& plugin, const juce::Array<juce::File>& folders)
{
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

    // A bundle asked for by its folder's name that cannot be used: say why,
    // rather than that there is no such plug-in.
    for (const auto& folder : folders)
    {
        const auto named = folder.getChildFile (plugin.trim() + ".component");
        juce::String error;
        if (plugin.trim().isNotEmpty() && named.isDirectory() && !ComponentBundle::read (named, error))
            throw CommandError (error);
    }

    const auto bundles = all (folders);
    for (const auto& b : bundles)
        if (b.name.equalsIgnoreCase (plugin.trim()) ||
            b.folder.getFileNameWithoutExtension().equalsIgnoreCase (plugin.trim()))
            return b;

    juce::StringArray names;
    for (const auto& b : bundles)
        names.add (b.name);
    if (names.isEmpty())
    {
        juce::StringArray paths;
        for (const auto& f : folders)
        {
            const auto why = unreadable (f);
            paths.add (f.getFullPathName() + (why.isEmpty() ? juce::String() : " (which " + why + ")"));
        }
        throw CommandError ("unknown plug-in '" + plugin + "': no plug-ins found in " + paths.joinIntoString (", "));
    }
    throw CommandError ("unknown plug-in '" + plugin + "' (known: " + names.joinIntoString (", ") + ")");
}
