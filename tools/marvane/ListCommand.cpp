/*
 * Runs `marvane list`: it works out the folders to search from --plugins, finds every bundle in
 * them, warns on standard error about the ones it passed over, and prints a table of name,
 * factory, version and bundle path. Finding nothing is a CommandError that names the folders.
 */
#include "CommandError.h"
#include "CommandLine.h"
#include "Commands.h"
#include "PluginLocator.h"
#include "TerminalText.h"

int Commands::list (const juce::StringArray& args)
{
    const auto line = CommandLine::parse (args, { { "plugins" }, {}, {} });
    if (!line.positional.isEmpty())
        throw UsageError ("list takes no arguments");

    const auto folders = PluginLocator::folders (line.value ("plugins"));
    juce::StringArray shadowed;
    // Fills `shadowed` with one message per bundle it passed over.
    const auto bundles = PluginLocator::all (folders, &shadowed);
    if (bundles.empty())
        throw CommandError (PluginLocator::nothingFound (folders));
    for (const auto& line : shadowed)
        TerminalText::printError ("warning: " + line);

    // Widths count characters as printed, escapes included.
    const auto shown = [] (const juce::String& t) { return juce::String::fromUTF8 (TerminalText::escape (t).c_str()); };
    // The starting widths are the lengths of the header words "name" and "factory", so the header
    // always fits.
    int nameWidth = 4, factoryWidth = 7;
    for (const auto& b : bundles)
    {
        nameWidth = std::max (nameWidth, shown (b.name).length());
        factoryWidth = std::max (factoryWidth, shown (b.factoryName).length());
    }
    TerminalText::printLine (juce::String ("name").paddedRight (' ', nameWidth + 2) +
                             juce::String ("factory").paddedRight (' ', factoryWidth + 2) + "version  bundle");
    for (const auto& b : bundles)
        TerminalText::printLine (shown (b.name).paddedRight (' ', nameWidth + 2) +
                                 shown (b.factoryName).paddedRight (' ', factoryWidth + 2) +
                                 shown (b.versionText).paddedRight (' ', 9) + shown (b.folder.getFullPathName()));
    return 0;
}
