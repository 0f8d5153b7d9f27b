/*
 * Implements "marvane state save" and "state show". save loads a plug-in, applies options such as
 * a program or values, and writes its marked state file. show reads such a file and decodes the
 * embedded processor state. When a known bundle owns the state, show hands it to StateListing for
 * a full listing; otherwise the listing runs without a plug-in.
 */
#include "CommandError.h"
#include "Commands.h"
#include "OutputFile.h"
#include "PluginLocator.h"
#include "StateListing.h"
#include "TerminalText.h"
#include "UnitSetup.h"
#include "core/WrappedState.h"
#include "platform/HostSystem.h"
#include "platform/PropertyList.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

namespace
{
int save (const CommandLine& line)
{
    if (line.positional.size() != 3)
        throw UsageError ("usage: marvane state save PLUGIN FILE [--program NAME|INDEX] [--set id=value ...]");
    const auto file = UnitSetup::argumentFile (line.positional[2], "FILE");
    juce::Array<juce::File> inputs;
    if (line.has ("state"))
        inputs.add (UnitSetup::argumentFile (line.value ("state"), "--state"));
    OutputFile output (file, inputs, line.has ("force"), OwnFile::state);

    auto plugin = UnitSetup::open (line.positional[1], line);
    UnitSetup::apply (plugin, line);
    const auto data = UnitSetup::markedStateFile (plugin.unit->classInfo());
    // An empty state is refused before anything is written.
    if (data.isEmpty())
        throw CommandError (plugin.bundle.name + " gave no state");

    output.write ([&] (juce::OutputStream& stream) { return stream.write (data.getData(), data.getSize()); });
    TerminalText::printLine ("wrote " + output.target().getFullPathName() + " (state of " + plugin.bundle.name + ")");
    return 0;
}

int show (const CommandLine& line)
{
    if (line.positional.size() != 2)
        throw UsageError ("usage: marvane state show FILE");
    const auto file = UnitSetup::argumentFile (line.positional[1], "FILE");
    juce::MemoryBlock data;
    const auto dict = UnitSetup::readStateFile (file, data);

    // Everything is checked before anything is printed.
    const auto* block = dict["jucePluginState"].getBinaryData();
    // Read as the processors read it for a restore.
    const auto xml = block != nullptr ? WrappedState::read (block->getData(), block->getSize()) : nullptr;
    // A state block that is present but does not decode is an error. A file with no block at all
    // just lists no processor state.
    if (block != nullptr && xml == nullptr)
        throw CommandError (file.getFullPathName() + ": the processor state (" + juce::String (block->getSize()) +
                            " bytes) is no readable state");

    const auto known = PluginLocator::all (PluginLocator::folders (line.value ("plugins")));
    const auto owner = UnitSetup::ownerName (dict, known);
    const ComponentBundle* ownerBundle = nullptr;
    // A bundle is the owner only when its name matches and the dictionary, judged against that
    // bundle alone, names it too. Otherwise ownerBundle stays null and StateListing works without
    // a plug-in.
    for (const auto& b : known)
        if (b.name == owner && UnitSetup::ownerName (dict, { b }) == b.name)
            ownerBundle = &b;
    TerminalText::printLine ("plug-in: " + owner);
    if (dict.hasProperty ("name"))
        TerminalText::printLine ("program: " + dict["name"].toString());
    if (xml == nullptr)
        TerminalText::printLine ("no processor state");
    else
        StateListing::print (*xml, ownerBundle, file);
    return 0;
}
} // namespace

int Commands::state (const juce::StringArray& args)
{
    const auto line = UnitSetup::parse (args, { {}, {}, { "force" } });
    // The first word picks the subcommand. An empty word gets the general usage line.
    const auto sub = line.positional[0];
    if (sub == "save")
        return save (line);
    if (sub == "show")
        return show (line);
    throw UsageError (sub.isEmpty() ? "usage: marvane state save|show ..."
                                    : "unknown state command '" + sub + "' (save or show)");
}
