/*
 * Opens the plug-in a command names and brings it into the state the command line asks for.
 * parse() adds the setup options to a command's grammar and refuses malformed --set words and
 * unknown dashed words; open() finds and loads the bundle and makes the instance; apply() then
 * runs loadState, selectProgram and each setParameter in that order, so a later --set overrides
 * what the state or program set. State files are property lists checked by readStateFile;
 * markedStateFile and isOurStateFile add and recognise marvane's "software" mark. Failures throw
 * UsageError or CommandError with a message for the user.
 */
#include "UnitSetup.h"

#include "CommandError.h"
#include "ParameterTexts.h"
#include "PluginLocator.h"
#include "StateListing.h"
#include "core/WrappedState.h"
#include "platform/CText.h"
#include "platform/HostSystem.h"
#include "platform/PropertyList.h"

#include <charconv>

juce::String UnitSetup::plain (float value)
{
    char buffer[64];
    // General format with precision 5, from the float widened to double: 0.123456f gives "0.12346"
    // and 1234567.0f gives "1.2346e+06".
    const auto r =
        std::to_chars (buffer, buffer + sizeof (buffer), static_cast<double> (value), std::chars_format::general, 5);
    return juce::String (buffer, static_cast<size_t> (r.ptr - buffer));
}

CommandLine::Grammar UnitSetup::withSetupOptions (CommandLine::Grammar grammar)
{
    grammar.valued.addArray ({ "program", "state", "plugins" });
    grammar.repeatable.add ("set");
    return grammar;
}

juce::File UnitSetup::argumentFile (const juce::String& path, const juce::String& role)
{
    if (path.isEmpty())
        throw UsageError (role + " is an empty file name");
    // Made absolute, "." parts and doubled slashes dropped, and nothing else:
    // ".." after a symbolic link is the system's to resolve (it leads above
    // the link's target, not back to the link's folder), so it stays.
    juce::StringArray parts;
    // A relative path gets the working folder in front; doubled slashes leave empty tokens,
    // removed next: in /home/u, "a//./b/../c" becomes "/home/u/a/b/../c".
    parts.addTokens (
        path.startsWithChar ('/') ? path : juce::File::getCurrentWorkingDirectory().getFullPathName() + "/" + path,
        "/",
        {});
    parts.removeEmptyStrings (false);
    parts.removeString (".");
    // A trailing slash is kept, so "out/." gives "/home/u/out/" and "." gives the working folder
    // with a slash.
    const auto trailing = path.endsWithChar ('/') || path.endsWith ("/.") || path == "." ? "/" : "";
    return juce::File::createFileWithoutCheckingPath ("/" + parts.joinIntoString ("/") + trailing);
}

namespace
{
juce::String& commandName()
{
    static juce::String name;
    return name;
}
} // namespace

void UnitSetup::setCommandName (const juce::String& name) { commandName() = name; }

CommandLine UnitSetup::parse (const juce::StringArray& args, const CommandLine::Grammar& grammar)
{
    const auto line = CommandLine::parse (args, withSetupOptions (grammar));
    for (const auto& assignment : line.values ("set"))
        if (!assignment.containsChar ('='))
        {
            // The first matching argument is looked up to suggest joining the next word: "--set
            // gain 3" suggests "--set gain=3", unless that word starts with "-".
            const int at = args.indexOf (assignment);
            const auto next = at >= 0 && at + 1 < args.size() ? args[at + 1] : juce::String();
            throw UsageError ("--set expects id=value, got '" + assignment + "'" +
                              (next.isNotEmpty() && !next.startsWith ("-")
                                   ? " (write --set " + assignment + "=" + next + ")"
                                   : juce::String()));
        }
    for (const auto& word : line.positional)
        if (word.startsWith ("-") && word.length() > 1 && !args.contains ("--"))
            throw UsageError ("unknown option " + word + " (options are spelt --name; see: marvane " +
                              (commandName().isEmpty() ? juce::String ("help") : commandName() + " --help") + ")");
    return line;
}

LoadedPlugin UnitSetup::open (const juce::String& plugin, const CommandLine& line)
{
    const auto folders = PluginLocator::folders (line.value ("plugins"));
    LoadedPlugin loaded;
    loaded.bundle = PluginLocator::find (plugin, folders);
    // Every visible bundle is kept so that loadState can name the owner of a state that belongs to
    // another plug-in.
    loaded.known = PluginLocator::all (folders);

    juce::String error;
    const auto* api = loaded.bundle.load (error);
    if (api == nullptr)
        throw CommandError (error);
    loaded.unit = HostedUnit::open (*api, error);
    if (loaded.unit == nullptr)
        throw CommandError (loaded.bundle.name + ": " + error);
    return loaded;
}

void UnitSetup::apply (LoadedPlugin& plugin, const CommandLine& line)
{
    if (line.has ("state"))
        loadState (plugin, argumentFile (line.value ("state"), "--state"));
    if (line.has ("program"))
        selectProgram (plugin, line.value ("program"));
    for (const auto& assignment : line.values ("set"))
        setParameter (plugin, assignment);
}

juce::String UnitSetup::ownerName (const juce::var& dict, const std::vector<ComponentBundle>& known)
{
    const auto code = [&] (const char* key)
    {
        const auto& v = dict[key];
        // A missing or non-integer field counts as code 0.
        return v.isInt() || v.isInt64() ? static_cast<uint32_t> (static_cast<juce::int64> (v)) : 0u;
    };
    for (const auto& b : known)
        if (b.description.type == code ("type") && b.description.subtype == code ("subtype") &&
            b.description.manufacturer == code ("manufacturer"))
            return b.name;
    // With no bundle matching all three codes, the message names the codes themselves.
    return "component " + ComponentBundle::codeText (code ("type")) + " " +
           ComponentBundle::codeText (code ("subtype")) + " " + ComponentBundle::codeText (code ("manufacturer"));
}

juce::var UnitSetup::readStateFile (const juce::File& file, juce::MemoryBlock& data)
{
    juce::String why;
    if (!HostSystem::readRegularFile (file, PropertyList::maxBytes, data, why))
        throw CommandError ("state file " + file.getFullPathName() + " " + why);
    const auto dict = PropertyList::parse (data.getData(), data.getSize());
    // The dictionary must exist and have a "type"; subtype and manufacturer may be absent here.
    if (dict.getDynamicObject() == nullptr || !dict.hasProperty ("type"))
        throw CommandError (file.getFullPathName() + " is not a plug-in state file");
    for (const auto* key : { "type", "subtype", "manufacturer" })
    {
        const auto& v = dict[key];
        // A present code must be an integer from 0 to 0xffffffff, so it fits the uint32_t codes
        // compared later.
        if (!v.isVoid() && (!(v.isInt() || v.isInt64()) || static_cast<juce::int64> (v) < 0 ||
                            static_cast<juce::int64> (v) > 0xffffffffLL))
            throw CommandError (file.getFullPathName() + ": its " + key + " code (" + v.toString() +
                                ") is no four-character code (a whole number from 0 to 4294967295)");
    }
    return dict;
}

namespace
{
const juce::Identifier softwareKey { "software" };
const char* const softwareName = "marvane";
} // namespace

juce::MemoryBlock UnitSetup::markedStateFile (const juce::MemoryBlock& classInfo)
{
    const auto dict = PropertyList::parse (classInfo.getData(), classInfo.getSize());
    auto* object = dict.getDynamicObject();
    // Bytes that do not parse as a dictionary give an empty block.
    if (object == nullptr)
        return {};
    // Any "software" value already present is overwritten.
    object->setProperty (softwareKey, softwareName);
    const auto text = PropertyList::toXml (dict);
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

bool UnitSetup::isOurStateFile (juce::InputStream& stream)
{
    const auto left = stream.getTotalLength() - stream.getPosition();
    // Anything from 1 to maxBytes bytes must remain; an unknown length (JUCE gives -1) or an empty
    // rest fails at once. The read moves the stream's position.
    if (left <= 0 || left > static_cast<juce::int64> (PropertyList::maxBytes))
        return false;
    juce::MemoryBlock data;
    if (stream.readIntoMemoryBlock (data, static_cast<ssize_t> (left)) != static_cast<size_t> (left))
        return false;
    const auto dict = PropertyList::parse (data.getData(), data.getSize());
    const auto& mark = dict[softwareKey];
    return dict.getDynamicObject() != nullptr && mark.isString() && mark.toString() == softwareName;
}

void UnitSetup::loadState (LoadedPlugin& plugin, const juce::File& file)
{
    juce::MemoryBlock data;
    const auto dict = readStateFile (file, data);

    const auto& d = plugin.bundle.description;
    const auto matches = [&] (const char* key, uint32_t code)
    {
        const auto& v = dict[key];
        // An absent key never matches, so a file without a subtype, which readStateFile accepts,
        // is refused here.
        return (v.isInt() || v.isInt64()) && static_cast<juce::int64> (v) == static_cast<juce::int64> (code);
    };
    if (!matches ("type", d.type) || !matches ("subtype", d.subtype) || !matches ("manufacturer", d.manufacturer))
        throw CommandError (file.getFullPathName() + " is a state of " + ownerName (dict, plugin.known) + ", not of " +
                            plugin.bundle.name);

    const auto status = plugin.unit->restoreClassInfo (data);
    // An invalid state gets its own message, since it means the plug-in found nothing usable in
    // the data.
    if (status == MV_ERR_INVALID_STATE)
        throw CommandError (plugin.bundle.name + " ignores the state in " + file.getFullPathName() +
                            ": its processor state is missing, empty, damaged or of another product");
    if (status != MV_OK)
        throw CommandError ("cannot restore " + file.getFullPathName() + ": " + HostedUnit::describe (status));

    // What the restore did not take as written, read the way it reads.
    const auto* block = dict["jucePluginState"].getBinaryData();
    // Warnings are given only after a successful restore, and only when the jucePluginState block
    // is there and WrappedState can read it.
    if (const auto xml = block != nullptr ? WrappedState::read (block->getData(), block->getSize()) : nullptr)
        StateListing::warn (*xml, *plugin.unit, plugin.bundle.name, file);
}

void UnitSetup::selectProgram (LoadedPlugin& plugin, const juce::String& program)
{
    const auto names = plugin.unit->presetNames();
    int index = -1;
    const auto trimmed = program.trim();
    // Under 9 digits, getIntValue cannot overflow an int; "  3 " is program 3, while "-1" fails
    // the digit test and is looked up as a name.
    if (trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789") && trimmed.length() < 9)
    {
        index = trimmed.getIntValue();
        if (index >= names.size())
            throw CommandError ("program " + trimmed + " does not exist: " + plugin.bundle.name +
                                " has programs 0 to " + juce::String (names.size() - 1));
    }
    else
    {
        // Names match ignoring case; the error quotes the text as it was given, untrimmed.
        index = names.indexOf (trimmed, true);
        if (index < 0)
            throw CommandError ("unknown program '" + program + "' of " + plugin.bundle.name +
                                " (programs: " + names.joinIntoString (", ") + ")");
    }
    // The index is not negative here: both branches throw before a -1 could get through.
    const auto status = plugin.unit->api().setCurrentPreset (plugin.unit->handle(), static_cast<uint32_t> (index));
    if (status != MV_OK)
        throw CommandError ("cannot select program " + program + ": " + HostedUnit::describe (status));
}

void UnitSetup::setParameter (LoadedPlugin& plugin, const juce::String& assignment)
{
    // Checked again because setParameter may be reached without parse(), which checks the same
    // thing.
    if (!assignment.containsChar ('='))
        throw UsageError ("--set expects id=value, got '" + assignment + "'");
    // The split is at the first "=", so the value may hold one: "mix=a=b" gives id "mix" and text
    // "a=b".
    const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto text = assignment.fromFirstOccurrenceOf ("=", false, false).trim();

    const auto* p = plugin.unit->findParameter (id);
    if (p == nullptr)
        throw CommandError ("unknown parameter '" + id + "' of " + plugin.bundle.name + " (see: marvane info \"" +
                            plugin.bundle.name + "\")");

    // The plug-in reads the text, and refuses what it names no value or a
    // value outside the range; it would quietly limit nothing here.
    auto& api = plugin.unit->api();
    float hostValue = 0.0f;
    const auto read = api.valueFromString (plugin.unit->handle(), p->id, text.toRawUTF8(), &hostValue);
    // Out of range is told apart from unreadable text, so the message can give the parameter's
    // plain range instead of the texts it accepts.
    if (read == MV_ERR_OUT_OF_RANGE)
        throw CommandError (text + " is outside the range of " + id + " (" + plain (p->plainMin) + " .. " +
                            plain (p->plainMax) + ")");
    if (read != MV_OK)
        throw CommandError ("'" + text + "' is not a value of " + id + " (" + CText::read (p->name) + ": " +
                            ParameterTexts::accepted (*plugin.unit, *p) + ")");

    // The host value the plug-in gave back from the text is what gets set, not a number parsed
    // here.
    const auto status = api.setParameter (plugin.unit->handle(), p->id, hostValue);
    if (status != MV_OK)
        throw CommandError ("cannot set " + id + ": " + HostedUnit::describe (status));
}
