#include "CommandError.h"
#include "CommandLine.h"
#include "Commands.h"
#include "PluginLocator.h"

#include <iostream>

int Commands::list (const juce::StringArray& args)
{
    const auto line = CommandLine::parse (args, { { "plugins" }, {}, {} });
    if (!line.positional.isEmpty())
        throw UsageError ("list takes no arguments");

    const auto folders = PluginLocator::folders (line.value ("plugins"));
    const auto bundles = PluginLocator::all (folders);
    if (bundles.empty())
    {
        juce::StringArray paths;
        for (const auto& f : folders)
            paths.add (f.getFullPathName());
        throw CommandError ("no plug-ins found in " + paths.joinIntoString (", "));
    }

    int nameWidth = 4, factoryWidth = 7;
    for (const auto& b : bundles)
    {
        nameWidth = std::max (nameWidth, b.name.length());
        factoryWidth = std::max (factoryWidth, b.factoryName.length());
    }
    std::cout << juce::String ("name").paddedRight (' ', nameWidth + 2)
              << juce::String ("factory").paddedRight (' ', factoryWidth + 2) << "version  bundle\n";
    for (const auto& b : bundles)
        std::cout << b.name.paddedRight (' ', nameWidth + 2) << b.factoryName.paddedRight (' ', factoryWidth + 2)
                  << b.versionText.paddedRight (' ', 9) << b.folder.getFullPathName() << "\n";
    return 0;
}
