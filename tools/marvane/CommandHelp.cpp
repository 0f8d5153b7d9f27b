// What `marvane --help` and `marvane COMMAND --help` print.

#include "Commands.h"

namespace
{
// One row of a command's options list: the option as typed and what it does.
struct Option
{
    const char* form;
    const char* meaning;
};

// `name` is what `Commands::help` matches, either a command alone or "command sub".
struct Help
{
    const char* name;     ///< "render", "state save"
    const char* synopsis; ///< after "marvane "
    const char* purpose;
    std::vector<Option> options;
};

// Options shared by several commands are defined once, so their wording is the same in every
// table.
const Option pluginsOption { "--plugins DIR", "look for plug-ins in DIR only" };
const Option programOption { "--program NAME|INDEX", "select a program (factory preset) first" };
const Option setOption { "--set ID=VALUE", "set a parameter, as shown or as a plain number (repeatable)" };
const Option stateOption { "--state FILE", "restore a saved state first (before --program and --set)" };
const Option forceOption { "--force", "replace OUT even when marvane did not write it" };
const Option helpOption { "-h, --help", "show this help" };

const std::vector<Help>& helps()
{
    // Built on first use; this order is the order of the usage lines and of the joined "state"
    // help.
    static const std::vector<Help> table {
        { "list", "list [--plugins DIR]", "the plug-ins marvane finds", { pluginsOption, helpOption } },
        { "info",
          "info PLUGIN [--json] [options]",
          "parameters (range, default, current value, choices) and programs",
          { { "--json", "print it as JSON" }, stateOption, programOption, setOption, pluginsOption, helpOption } },
        { "render",
          "render PLUGIN [IN] OUT.wav [options]",
          "render IN (WAV, AIFF, FLAC), or the demo phrase, to a 32-bit float WAV",
          { { "--rate HZ", "sample rate of the demo phrase, whole hertz (default 48000)" },
            { "--block N", "frames per render call (default 512)" },
            { "--mono", "render one channel (a stereo input is mixed down)" },
            { "--tail SECONDS", "silence rendered after the input (default: the plug-in's tail)" },
            stateOption,
            programOption,
            setOption,
            forceOption,
            pluginsOption,
            helpOption } },
        { "state save",
          "state save PLUGIN FILE [options]",
          "save the plug-in's state (class-info property list)",
          { stateOption,
            programOption,
            setOption,
            { "--force", "replace FILE even when marvane did not write it" },
            pluginsOption,
            helpOption } },
        { "state show",
          "state show FILE [--plugins DIR]",
          "a saved state: its plug-in, program and parameters with their texts",
          { pluginsOption, helpOption } },
        { "snapshot",
          "snapshot PLUGIN OUT.png [options]",
          "paint the plug-in's editor into a PNG",
          { { "--width W", "editor width in pixels (the editor may take the nearest size it allows)" },
            { "--feed SECONDS", "run the demo phrase through it first, so meters move" },
            { "--stage N", "show the chain's stage N (0, 1, 2)" },
            stateOption,
            programOption,
            setOption,
            forceOption,
            pluginsOption,
            helpOption } },
    };
    return table;
}

juce::String describe (const Help& help)
{
    juce::String text;
    text << "usage: marvane " << help.synopsis << "\n" << help.purpose << "\n\noptions:\n";
    // Measures the longest form so every meaning starts at the same column. With "--plugins DIR"
    // (13 characters) and "-h, --help" (10), width is 13 and each form is padded to 15.
    int width = 0;
    for (const auto& o : help.options)
        width = std::max (width, static_cast<int> (std::strlen (o.form)));
    for (const auto& o : help.options)
        text << "  " << juce::String (o.form).paddedRight (' ', width + 2) << o.meaning << "\n";
    return text;
}
} // namespace

juce::String Commands::usage()
{
    juce::String text ("usage: marvane COMMAND ...\n\n");
    // Synopses are padded to 38, so purposes start at column 40, where the fixed lines below also
    // place theirs. `paddedRight` does not cut, so a longer synopsis would push its purpose to the
    // right.
    for (const auto& h : helps())
        text << "  " << juce::String (h.synopsis).paddedRight (' ', 38) << h.purpose << "\n";
    text << "\n"
            "  --version                             the version of marvane\n"
            "  COMMAND --help                        a command's options\n"
            "\n"
            "PLUGIN is a product name (\"Tamsel FX\", any case) or a path to a .component bundle.\n"
            "Plug-ins are looked for in --plugins DIR, else in MARVANE_PLUGIN_PATH, else beside marvane.\n"
            "An existing output file is replaced only when marvane wrote it, or with --force.\n";
    return text;
}

std::optional<juce::String> Commands::help (const juce::String& command, const juce::String& sub)
{
    juce::String text;
    for (const auto& h : helps())
    {
        const juce::String name (h.name);
        // An exact name wins: "list" matches whatever sub follows, and "state" with "save" matches
        // "state save".
        if (name == command || name == command + " " + sub)
            return describe (h);
        // With no exact match, every entry under the command is gathered. help("state", "") and
        // help("state", "bogus") both give "state save" and "state show", with a blank line
        // between them because each description already ends in a newline.
        if (name.startsWith (command + " ")) // "state" alone: both of its commands
            text << (text.isEmpty() ? "" : "\n") << describe (h);
    }
    // Nothing gathered means the name is no command; the caller turns nothing into the
    // unknown-command error.
    if (text.isNotEmpty())
        return text;
    return std::nullopt;
}
