#pragma once

#include "CommandLine.h"
#include "platform/ComponentBundle.h"
#include "platform/HostedUnit.h"

/** An open plug-in instance with the bundle it came from. */
struct LoadedPlugin
{
    ComponentBundle bundle;
    std::unique_ptr<HostedUnit> unit;
    std::vector<ComponentBundle> known; ///< every bundle marvane can see, to name a state's owner
};

/** Opening a PLUGIN argument and bringing it into the state the command line
    asks for. Every failure throws CommandError naming the problem. */
namespace UnitSetup
{
LoadedPlugin open (const juce::String& plugin, const CommandLine& line);

/** --state FILE, then --program, then each --set in order. */
void apply (LoadedPlugin& plugin, const CommandLine& line);

void loadState (LoadedPlugin& plugin, const juce::File& file);

/** A state file's class-info dictionary, its bytes in `data`: a regular file
    of at most PropertyList::maxBytes holding a property list with a
    component type. Throws CommandError naming the problem. */
juce::var readStateFile (const juce::File& file, juce::MemoryBlock& data);
/** A class-info dictionary as marvane saves it: the plug-in's own, with
    marvane's mark added (a "software" string "marvane"). */
juce::MemoryBlock markedStateFile (const juce::MemoryBlock& classInfo);

/** Whether the stream (from its position) holds a state file marvane saved. */
bool isOurStateFile (juce::InputStream& stream);

void selectProgram (LoadedPlugin& plugin, const juce::String& program);
void setParameter (LoadedPlugin& plugin, const juce::String& assignment);

/** The bundle, among `known`, that a class-info dictionary belongs to, named
    for messages ("Vorsk FX", or the codes when none is known). */
juce::String ownerName (const juce::var& dict, const std::vector<ComponentBundle>& known);

/** Plain numbers as people write them: up to six significant digits. */
juce::String plain (float value);

/** A file named on the command line, relative to the working folder, its
    path kept as the system will resolve it (".." included); an empty name is
    refused (it would name the folder itself), `role` saying which argument
    it was ("IN", "--state"). */
juce::File argumentFile (const juce::String& path, const juce::String& role);

/** The command being run ("render", "state save"), for the help a usage
    error points to. */
void setCommandName (const juce::String& name);

/** A command line with the setup options, parsed, each --set checked to be
    id=value before anything else is read from it (a value given as a
    separate word would otherwise be taken as a file name). */
CommandLine parse (const juce::StringArray& args, const CommandLine::Grammar& grammar);

/** The options every command that opens a plug-in takes. */
CommandLine::Grammar withSetupOptions (CommandLine::Grammar grammar);
} // namespace UnitSetup
