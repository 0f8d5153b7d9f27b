// marvane: a command-line host for the Marvane components.

#include "CommandError.h"
#include "Commands.h"
#include "StopSignals.h"
#include "TerminalText.h"
#include "UnitSetup.h"
#include "core/XmlCheck.h"

#include <cstring>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Puts /dev/null on a standard descriptor that the caller closed, so that no
    file marvane opens later takes its number (a state file would otherwise
    receive what is printed). True when the descriptor was open. */
bool keepOpen (int fd)
{
    if (::fcntl (fd, F_GETFD) != -1)
        return true;
    const int null = ::open ("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd)
    {
        ::dup2 (null, fd);
        ::close (null);
    }
    return false;
}

/** True when standard output is a pipe or socket nobody reads any more. */
bool readerHasGone()
{
    struct stat info
    {
    };
    if (::fstat (STDOUT_FILENO, &info) != 0 || !(S_ISFIFO (info.st_mode) || S_ISSOCK (info.st_mode)))
        return false;
    pollfd out { STDOUT_FILENO, POLLOUT, 0 };
    return ::poll (&out, 1, 0) == 1 && (out.revents & POLLERR) != 0;
}

/** "--help" or "-h" before any "--". */
bool asksForHelp (const juce::StringArray& args)
{
    for (const auto& a : args)
    {
        if (a == "--")
            return false;
        if (a == "--help" || a == "-h")
            return true;
    }
    return false;
}

int run (juce::StringArray args)
{
    if (args.isEmpty())
    {
        // A reminder, not the whole help as an error.
        std::fputs ("usage: marvane COMMAND ... (list, info, render, state save, state show, snapshot)\n"
                    "see: marvane --help\n",
                    stderr);
        return 2;
    }
    const auto command = args[0];
    args.remove (0);

    // Help and version need no plug-in and ignore everything else given.
    if (command == "--version")
    {
        TerminalText::printLine ("marvane " MARVANE_VERSION);
        return 0;
    }
    const bool helpCommand = command == "help" || command == "--help" || command == "-h";
    if (helpCommand || asksForHelp (args))
    {
        const auto topic = helpCommand ? args[0] : command;
        const auto sub = helpCommand ? args[1] : args[0];
        // "--help --version" and the like: the help, whatever follows.
        const auto text = topic.isEmpty() || (helpCommand && topic.startsWith ("-")) ? Commands::usage()
                                                                                     : Commands::help (topic, sub);
        if (!text)
            throw UsageError ("unknown command '" + topic + "' (see: marvane --help)");
        for (const auto& line : juce::StringArray::fromLines (text->trimEnd()))
            TerminalText::printLine (line);
        return 0;
    }

    UnitSetup::setCommandName (command == "state" && (args[0] == "save" || args[0] == "show") ? "state " + args[0]
                                                                                              : command);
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
    throw UsageError ("unknown command '" + command + "' (see: marvane --help)");
}
} // namespace

int main (int argc, char** argv)
{
    // Before anything else, while this is the only thread.
    StopSignals::install();
    keepOpen (STDIN_FILENO);
    keepOpen (STDERR_FILENO);
    if (!keepOpen (STDOUT_FILENO))
    {
        TerminalText::printError ("standard output is closed; nothing was done");
        return 1;
    }

    // Every argument becomes Unicode text, file names included; bytes that
    // are no UTF-8 would turn into other characters and so name another file.
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
    {
        if (!XmlCheck::validUtf8 (argv[i], std::strlen (argv[i])))
        {
            TerminalText::printError ("argument " + juce::String (i) +
                                      " is not UTF-8 text (names and values must be UTF-8)");
            return 2;
        }
        args.add (juce::String::fromUTF8 (argv[i]));
    }

    int exitCode = 1;
    try
    {
        exitCode = run (args);
    }
    catch (const CommandError& e)
    {
        TerminalText::printError (juce::String::fromUTF8 (e.what()));
        exitCode = e.exitCode;
    }
    catch (const std::exception& e)
    {
        TerminalText::printError (juce::String::fromUTF8 (e.what()));
        exitCode = 1;
    }

    // What was printed is the command's result: when it did not arrive (a
    // full disk, a pipe closed early), the command failed.
    if (const auto why = TerminalText::flushStdout(); why.isNotEmpty())
    {
        // A pipe whose reader has gone (`marvane info X | head -1`) ends the
        // run as SIGPIPE always did, quietly; the signal itself is held back
        // for the sake of the files marvane makes.
        if (readerHasGone())
            return 128 + SIGPIPE;
        TerminalText::printError ("cannot write to standard output: " + why);
        return exitCode != 0 ? exitCode : 1;
    }
    return exitCode;
}
