/*
 * Reads an audio component bundle's Contents/Info.plist into a description of its first declared
 * component, and checks that the library it names is a regular file inside the bundle. findIn runs
 * read over every *.component folder in one directory and sorts the bundles it read by name. load,
 * called on a bundle read before, looks up the factory by name, calls it with the bundle's own
 * description and checks the function table it answers with. Failures return nullopt or null and
 * put a message in the caller's error string.
 */
#include "ComponentBundle.h"

#include "platform/CText.h"
#include "platform/HostSystem.h"
#include "platform/PropertyList.h"

#include <climits>
#include <cstdlib>
#include <exception>
#include <sys/stat.h>
#include <utility>

namespace
{
// A code is either a whole number, truncated to 32 bits, or a string of exactly four UTF-8 bytes
// packed in order by MV_FOURCC. Anything else, such as a three-letter string or a boolean, gives
// nothing.
std::optional<uint32_t> codeFrom (const juce::var& v)
{
    if (v.isInt() || v.isInt64())
        return static_cast<uint32_t> (static_cast<juce::int64> (v));
    const auto text = v.toString();
    if (!v.isString() || text.getNumBytesAsUTF8() != 4)
        return std::nullopt;
    const auto* c = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    return MV_FOURCC (c[0], c[1], c[2], c[3]);
}

/** A name the bundle gives that must stay a plain name: a library's file
    name (no folder part, no "." or "..") or an exported function's name (a
    C identifier). */
bool plainFileName (const juce::String& name)
{
    // The 200 limit counts UTF-8 bytes, not characters. Any slash, backslash or zero character is
    // refused.
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsAnyOf ("/\\") && !name.containsChar (0) &&
           name.getNumBytesAsUTF8() <= 200;
}

bool identifier (const juce::String& name)
{
    // Only ASCII letters, digits and underscores, at most 200 characters and not starting with a
    // digit: "_init2" passes, while "2init" and "make-unit" do not.
    return name.isNotEmpty() && name.length() <= 200 && !juce::CharacterFunctions::isDigit (name[0]) &&
           name.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
}

/** Whether `file`, with every symbolic link on its way followed, is a
    regular file inside `folder` (also resolved). */
bool regularFileInside (const juce::File& file, const juce::File& folder, juce::String& why)
{
    // realpath resolves every link, "." and "..", so the containment test compares real locations.
    char resolvedFolder[PATH_MAX];
    char resolvedFile[PATH_MAX];
    if (::realpath (folder.getFullPathName().toRawUTF8(), resolvedFolder) == nullptr ||
        ::realpath (file.getFullPathName().toRawUTF8(), resolvedFile) == nullptr)
    {
        why = "does not exist";
        return false;
    }
    // The trailing slash keeps a sibling such as /x/A.componentOld from passing as inside
    // /x/A.component. It also keeps the folder from counting as its own content.
    const auto inside = juce::String::fromUTF8 (resolvedFolder) + "/";
    if (!juce::String::fromUTF8 (resolvedFile).startsWith (inside))
    {
        why = "leads outside the bundle";
        return false;
    }
    struct stat info
    {
    };
    // stat runs on the resolved path, so a directory or other non-regular file inside the bundle
    // is still refused.
    if (::stat (resolvedFile, &info) != 0 || !S_ISREG (info.st_mode))
    {
        why = "is not a regular file";
        return false;
    }
    return true;
}
} // namespace

juce::String ComponentBundle::codeText (uint32_t code)
{
    // Bytes go from high to low, so a code whose top-down bytes are 'a', 'b', 'c', 'd' reads
    // "abcd". CText::read stops at a zero byte and, when the bytes are not valid UTF-8, shows each
    // byte above ASCII as '?'.
    const char chars[] = {
        static_cast<char> (code >> 24),
        static_cast<char> (code >> 16),
        static_cast<char> (code >> 8),
        static_cast<char> (code),
        0,
    };
    return CText::read (chars);
}

std::optional<ComponentBundle> ComponentBundle::read (const juce::File& folder, juce::String& error)
{
    const auto plistFile = folder.getChildFile ("Contents").getChildFile ("Info.plist");
    // Both the folder and its Info.plist must exist before anything is read.
    if (!folder.isDirectory() || !plistFile.existsAsFile())
    {
        error = folder.getFullPathName() + " is not a component bundle (no Contents/Info.plist)";
        return std::nullopt;
    }

    juce::MemoryBlock text;
    juce::String why;
    // The read is capped at PropertyList::maxBytes and must be of a regular file; why holds the
    // reason, which goes after the path.
    if (!HostSystem::readRegularFile (plistFile, PropertyList::maxBytes, text, why))
    {
        error = plistFile.getFullPathName() + " " + why;
        return std::nullopt;
    }
    const auto root = PropertyList::parse (text.getData(), text.getSize());
    auto* info = root.getDynamicObject();
    if (info == nullptr)
    {
        error = plistFile.getFullPathName() + " is no readable property list";
        return std::nullopt;
    }
    const auto* components = info->getProperty ("AudioComponents").getArray();
    // Only the first entry of AudioComponents is used. A missing or empty list, or a first entry
    // that is not a dictionary, means no component.
    auto* entry = components != nullptr && !components->isEmpty() ? components->getFirst().getDynamicObject() : nullptr;
    if (entry == nullptr)
    {
        error = plistFile.getFullPathName() + " declares no audio component";
        return std::nullopt;
    }

    const auto type = codeFrom (entry->getProperty ("type"));
    const auto subtype = codeFrom (entry->getProperty ("subtype"));
    const auto manufacturer = codeFrom (entry->getProperty ("manufacturer"));
    const auto factory = entry->getProperty ("factoryFunction").toString();
    const auto executable = info->getProperty ("CFBundleExecutable").toString();
    // All three codes must parse and both names must be non-empty; the display name, the
    // description and the version are optional.
    if (!type || !subtype || !manufacturer || factory.isEmpty() || executable.isEmpty())
    {
        error = plistFile.getFullPathName() + " has an incomplete component description";
        return std::nullopt;
    }
    // What the bundle names stays inside it, and is called only by a name
    // that can be nothing but a function's.
    if (!plainFileName (executable))
    {
        error = plistFile.getFullPathName() + " names a library outside its bundle (CFBundleExecutable '" + executable +
                "')";
        return std::nullopt;
    }
    if (!identifier (factory))
    {
        error = plistFile.getFullPathName() + " names no function as its factory (factoryFunction '" + factory + "')";
        return std::nullopt;
    }

    ComponentBundle b;
    b.folder = folder;
    // The library path is Contents/<platform folder>/<executable><suffix>, with the folder and the
    // suffix taken from HostSystem.
    b.library = folder.getChildFile ("Contents")
                    .getChildFile (HostSystem::bundlePlatformFolder())
                    .getChildFile (executable + HostSystem::sharedLibrarySuffix());
    b.fullName = entry->getProperty ("name").toString();
    b.name = entry->getProperty ("description").toString();
    // The display name falls back from description to the part of name after its first ": "
    // ("Maker: Echo" gives "Echo"), then to the folder's name without its extension.
    if (b.name.isEmpty())
        b.name = b.fullName.fromFirstOccurrenceOf (": ", false, false);
    if (b.name.isEmpty())
        b.name = folder.getFileNameWithoutExtension();
    b.factoryName = factory;
    b.versionText = info->getProperty ("CFBundleShortVersionString").toString();
    b.description.type = *type;
    b.description.subtype = *subtype;
    b.description.manufacturer = *manufacturer;
    // The version is read as a 64-bit number and truncated to 32 bits; nothing checks that it is
    // present.
    b.description.version = static_cast<uint32_t> (static_cast<juce::int64> (entry->getProperty ("version")));

    // Checked last, on the fully built path, so the message can show that path.
    if (!regularFileInside (b.library, folder, why))
    {
        error = folder.getFileName() + " has no library for this platform (" + b.library.getFullPathName() + " " + why +
                ")";
        return std::nullopt;
    }
    return b;
}

std::vector<ComponentBundle> ComponentBundle::findIn (const juce::File& directory, juce::StringArray* skipped)
{
    std::vector<ComponentBundle> found;
    // The search is not recursive; only directories matching *.component are tried. When skipped
    // is given, each failure's message is added to it.
    for (const auto& entry :
         juce::RangedDirectoryIterator (directory, false, "*.component", juce::File::findDirectories))
    {
        juce::String error;
        if (auto bundle = read (entry.getFile(), error))
            found.push_back (std::move (*bundle));
        else if (skipped != nullptr)
            skipped->add (error);
    }
    // Sorted by display name with juce::String's ordering; std::sort keeps no particular order
    // among equal names.
    std::sort (found.begin(), found.end(), [] (const auto& a, const auto& b) { return a.name < b.name; });
    return found;
}

const MvUnitInterface* ComponentBundle::load (juce::String& error) const
{
    // On failure the message in error comes from loadSymbol, and null is returned.
    auto* symbol = HostSystem::loadSymbol (library, factoryName, error);
    if (symbol == nullptr)
        return nullptr;

    // The factory is the bundle's code: whatever it throws, and whatever
    // table it answers with, ends here as a reason.
    const auto factoryFn = reinterpret_cast<MvUnitFactory> (symbol);
    const MvUnitInterface* api = nullptr;
    try
    {
        // The factory gets this bundle's own description and may refuse it by returning null.
        api = factoryFn (&description);
    }
    catch (const std::exception& e)
    {
        error = name + ": its factory failed: " + juce::String::fromUTF8 (e.what());
        return nullptr;
    }
    catch (...)
    {
        error = name + ": its factory failed (it threw something that is no exception)";
        return nullptr;
    }
    if (api == nullptr)
    {
        error = name + ": the factory does not answer to the bundle's own description";
        return nullptr;
    }
    // A table built for another interface version, or one shorter than this build's struct, is
    // refused before any entry point is examined.
    if (api->abiVersion != MV_UNIT_ABI_VERSION || api->structSize < sizeof (MvUnitInterface))
    {
        error = name + ": built for another version of the component interface";
        return nullptr;
    }
    // Every entry point must be present. The list pairs each one with its name so that the message
    // can say which is missing.
    const std::pair<const char*, bool> entries[] = {
        { "open", api->open != nullptr },
        { "close", api->close != nullptr },
        { "getProperties", api->getProperties != nullptr },
        { "supportsFormat", api->supportsFormat != nullptr },
        { "initialize", api->initialize != nullptr },
        { "uninitialize", api->uninitialize != nullptr },
        { "reset", api->reset != nullptr },
        { "render", api->render != nullptr },
        { "parameterCount", api->parameterCount != nullptr },
        { "parameterList", api->parameterList != nullptr },
        { "parameterInfo", api->parameterInfo != nullptr },
        { "getParameter", api->getParameter != nullptr },
        { "setParameter", api->setParameter != nullptr },
        { "stringFromValue", api->stringFromValue != nullptr },
        { "valueFromString", api->valueFromString != nullptr },
        { "presetCount", api->presetCount != nullptr },
        { "presetName", api->presetName != nullptr },
        { "getCurrentPreset", api->getCurrentPreset != nullptr },
        { "setCurrentPreset", api->setCurrentPreset != nullptr },
        { "getClassInfo", api->getClassInfo != nullptr },
        { "setClassInfo", api->setClassInfo != nullptr },
        { "editorOpen", api->editorOpen != nullptr },
        { "editorPaint", api->editorPaint != nullptr },
        { "editorShowPage", api->editorShowPage != nullptr },
        { "editorClose", api->editorClose != nullptr },
        { "idle", api->idle != nullptr },
        { "liveInstances", api->liveInstances != nullptr },
        { "messageSystemRunning", api->messageSystemRunning != nullptr },
        { "plainFromValue", api->plainFromValue != nullptr },
    };
    // Only the first missing entry, in the order listed, is reported.
    for (const auto& [entry, present] : entries)
        if (!present)
        {
            error = name + ": its factory's table lacks the entry point " + entry;
            return nullptr;
        }
    return api;
}
