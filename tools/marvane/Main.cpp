// marvane: a command-line host for the Marvane components.

#include "CommandError.h"
#include "Commands.h"
#include "core/XmlCheck.h"

#include <cstring>

#include <iostream>

juce::String Commands::usage()
{
    return "usage: marvane COMMAND ...\n"
           "\n"
           "  list                             the plug-ins marvane finds\n"
           "  info PLUGIN [--json]             parameters and programs\n"
           "  render PLUGIN [IN] OUT.wav       render IN (WAV, AIFF, FLAC) or the demo phrase\n"
           "      [--program NAME|INDEX] [--set id=value ...] [--state FILE]\n"
           "      [--rate HZ] [--block N] [--mono] [--tail SECONDS] [--force]\n"
           "  state save PLUGIN FILE [--program ...] [--set ...] [--state FILE] [--force]\n"
           "  state show FILE                  the saved state, decoded\n"
           "  snapshot PLUGIN OUT.png [--width W] [--feed SECONDS] [--stage N]\n"
           "      [--program ...] [--set ...] [--state FILE] [--force]\n"
           "\n"
           "PLUGIN is a product name (\"Tamsel FX\", any case) or a path to a .component bundle.\n"
           "Plug-ins are looked for in --plugins DIR, else in MARVANE_PLUGIN_PATH, else beside marvane.\n"
           "An existing output file is replaced only when marvane wrote it, or with --force.\n";
}

int main (int argc, char** argv)
{
    // Every argument becomes Unicode text, file names included; bytes that
    // are no UTF-8 would turn into other characters and so name another file.
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
    {
        if (!XmlCheck::validUtf8 (argv[i], std::strlen (argv[i])))
        {
            std::cerr << "marvane: argument " << i << " is not UTF-8 text (names and values must be UTF-8)\n";
            return 2;
        }
        args.add (juce::String::fromUTF8 (argv[i]));
    }

    if (args.isEmpty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h")
    {
        (args.isEmpty() ? std::cerr : std::cout) << Commands::usage();
        return args.isEmpty() ? 2 : 0;
    }

    const auto command = args[0];
    args.remove (0);
    try
    {
        if (command == "list")
            return Commands::list (args);
        if (command == "info")
            return Commands::info (args);
        if (command == "render")
            return Commands::render (args);
        if (command == "state")
            return Commands::state (args);
        if (command == "snapshot")
            return Commands::snapshot (args);
        throw UsageError ("unknown command '" + command + "' (see: marvane help)");
    }
    catch (const CommandError& e)
    {
        std::cerr << "marvane: " << e.what() << "\n";
        return e.exitCode;
    }
    catch (const std::exception& e)
    {
        std::cerr << "marvane: " << e.what() << "\n";
        return 1;
    }
}
