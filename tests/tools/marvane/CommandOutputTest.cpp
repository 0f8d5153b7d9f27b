// What marvane prints: help and version, values and choices in info, a saved
// state in the plug-in's order with its texts, refused values that name the
// accepted ones, text from outside that reaches the terminal escaped, and a
// standard output that cannot be written counted as a failure.

#include "HostRun.h"
#include "core/GurrowEngine.h"
#include "core/ParamUtil.h"
#include "core/TamselEngine.h"
#include "core/VorskEngine.h"

#include <juce_graphics/juce_graphics.h>

#include <charconv>

namespace
{
/** A run with standard output and error apart. */
struct Split
{
    // Stays -1 when the child cannot be started, so a failed start fails every exit-code check.
    int exitCode = -1;
    juce::String out, err;

    // Trimmed first so that the final line end does not add an empty line to the counts the tests
    // compare.
    juce::StringArray outLines() const { return juce::StringArray::fromLines (out.trimEnd()); }
    juce::StringArray errLines() const { return juce::StringArray::fromLines (err.trimEnd()); }
};

/** True when the text holds a control character other than a line end:
    something that would steer a terminal. */
bool hasControl (const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Walks code points, not bytes, so a multi-byte printable character is one value. C0
        // controls other than LF count, and so do DEL and the C1 range 0x80..0x9f.
        if ((c < 0x20 && c != '\n') || (c >= 0x7f && c < 0xa0))
            return true;
    }
    return false;
}

// Pairs the name a plug-in is asked for by with its engine's parameter table.
struct Effect
{
    const char* plugin;
    const std::vector<ParamDef>& defs;
};

// The three effects whose info output is checked against their own tables.
const Effect effects[] = { { "Tamsel FX", TamselEngine::paramDefs() },
                           { "Vorsk FX", VorskEngine::paramDefs() },
                           { "Gurrow FX", GurrowEngine::paramDefs() } };

/** The plain value a parameter holds after being set to `plain`, as the
    processor's range turns it into a normalised value and back. */
float held (const ParamDef& def, float plain)
{
    if (def.kind == PKind::Toggle)
        return plain > 0.5f ? 1.0f : 0.0f;
    // Frequency and Time use ParamUtil's logarithmic range and every other non-toggle kind uses a
    // linear one.
    const bool logarithmic = def.kind == PKind::Frequency || def.kind == PKind::Time;
    const auto range = logarithmic ? ParamUtil::logRange (def.minValue, def.maxValue)
                                   : juce::NormalisableRange<float> (def.minValue, def.maxValue);
    // The round trip through 0..1 gives the float the processor holds, which can differ in its
    // last bits from the plain value; the tests compare exact floats.
    return range.convertFrom0to1 (range.convertTo0to1 (plain));
}

// The text a value is expected to show: Off or On for a toggle, otherwise the kind's formatter
// called with 0 as its second argument.
juce::String shown (const ParamDef& def, float plain)
{
    if (def.kind == PKind::Toggle)
        return plain > 0.5f ? "On" : "Off";
    return ParamUtil::formatter (def.kind) (plain, 0);
}

// Finds a parameter in info's JSON by a linear search on its id, and returns null when none
// matches. It needs "parameters" to be an array, since getArray's result is dereferenced directly.
const juce::var* parameter (const juce::var& info, const juce::String& id)
{
    for (const auto& p : *info["parameters"].getArray())
        if (p["id"].toString() == id)
            return &p;
    return nullptr;
}
} // namespace

// Runs the marvane binary as a child process in the fixture's scratch folder, capturing standard
// output and standard error in separate files.
class CommandOutput : public HostFixture
{
protected:
    // A hidden temporary path, used as a folder of capture files. It is created on each run and
    // removed in TearDown.
    juce::TemporaryFile capturesHolder { juce::String(), juce::TemporaryFile::useHiddenFile };

    /** marvane ARGS in the scratch folder; `redirect` replaces where standard
        output goes (">/dev/full", ">&-"). */
    Split runSplit (const juce::StringArray& args,
                    const juce::String& redirect = {},
                    const juce::String& plugins = MARVANE_PLUGIN_DIR) const
    {
        // Old captures are deleted first, so a run that writes nothing reads back as empty text
        // rather than as the previous run's output.
        const auto captures = capturesHolder.getFile();
        captures.createDirectory();
        const auto out = captures.getChildFile ("out"), err = captures.getChildFile ("err");
        out.deleteFile();
        err.deleteFile();
        // The shell changes into the folder passed as $1, shifts it off, then execs the rest.
        // Standard output goes to the capture file or to wherever redirect says, and standard
        // error goes to its own file. The trailing "sh" fills $0. Running through sh is what lets
        // '>&-' close standard output and '>/dev/full' make its writes fail.
        const auto script = "cd \"$1\" && shift && exec \"$@\" " +
                            (redirect.isNotEmpty() ? redirect : ">\"" + out.getFullPathName() + "\"") + " 2>\"" +
                            err.getFullPathName() + "\"";
        // env -u removes MARVANE_PLUGIN_PATH, so the caller's environment cannot change which
        // plug-ins the child sees.
        juce::StringArray command { "/usr/bin/env", "-u", "MARVANE_PLUGIN_PATH", "/bin/sh", "-c", script, "sh" };
        command.addArray ({ dir.getFullPathName(), MARVANE_BIN });
        command.addArray (args);
        // The folder is appended after the arguments unless it is empty, the command is list
        // (whose cases give their own folder) or help is asked for. On an empty list args[0] is an
        // empty string, so no arguments at all is fine.
        if (plugins.isNotEmpty() && args[0] != "list" && !args.contains ("--help") && !args.contains ("-h"))
            command.addArray ({ "--plugins", plugins });
        juce::ChildProcess child;
        Split result;
        // A failed start returns the -1 exit code, which no test expects.
        if (!child.start (command, 0))
            return result;
        // Waits at most 120 seconds for the child before reading its exit code and captures.
        child.waitForProcessToFinish (120000);
        result.exitCode = static_cast<int> (child.getExitCode());
        result.out = out.loadFileAsString();
        result.err = err.loadFileAsString();
        return result;
    }

    // Removes the captures before the base fixture does its own teardown.
    void TearDown() override
    {
        capturesHolder.getFile().deleteRecursively();
        HostFixture::TearDown();
    }
};

TEST_F (CommandOutput, EveryCommandHasHelpAndMarvaneItsVersion)
{
    struct Case
    {
        juce::StringArray args;
        const char* usage; ///< the first line
        juce::StringArray mentions;
    };
    // usage must begin the output and each mention appear somewhere in it. A help flag after a
    // plug-in or file name still gives help, as the info and render cases ending in '-h' show.
    const Case cases[] = {
        { { "--help" },
          "usage: marvane COMMAND ...",
          { "list", "info", "render", "state save", "snapshot", "--version" } },
        { { "-h" }, "usage: marvane COMMAND ...", { "state show" } },
        { { "help", "render" }, "usage: marvane render PLUGIN [IN] OUT.wav [options]", { "--rate HZ" } },
        { { "list", "--help" }, "usage: marvane list [--plugins DIR]", { "--plugins DIR" } },
        { { "list", "-h" }, "usage: marvane list [--plugins DIR]", { "-h, --help" } },
        { { "info", "--help" }, "usage: marvane info PLUGIN [--json] [options]", { "--json", "--set ID=VALUE" } },
        { { "info", "Tamsel FX", "-h" }, "usage: marvane info PLUGIN", { "--state FILE" } },
        { { "render", "--help" },
          "usage: marvane render PLUGIN [IN] OUT.wav [options]",
          { "--rate HZ", "--block N", "--mono", "--tail SECONDS", "--force", "--program NAME|INDEX" } },
        { { "render", "Tamsel FX", "out.wav", "-h" }, "usage: marvane render", { "--tail SECONDS" } },
        { { "state", "--help" }, "usage: marvane state save PLUGIN FILE [options]", { "usage: marvane state show" } },
        { { "state", "save", "--help" }, "usage: marvane state save PLUGIN FILE [options]", { "--force" } },
        { { "state", "show", "-h" }, "usage: marvane state show FILE [--plugins DIR]", { "--plugins DIR" } },
        { { "snapshot", "--help" },
          "usage: marvane snapshot PLUGIN OUT.png [options]",
          { "--width W", "--feed SECONDS", "--stage N" } },
        { { "snapshot", "-h" }, "usage: marvane snapshot", { "--width W" } },
        { { "--version" }, "marvane " MARVANE_VERSION, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto r = runSplit (c.args);
        EXPECT_EQ (r.exitCode, 0) << r.err;
        EXPECT_EQ (r.err, "");
        EXPECT_TRUE (r.out.startsWith (c.usage)) << r.out;
        for (const auto& m : c.mentions)
            EXPECT_TRUE (r.out.contains (m)) << m << "\n" << r.out;
        // One option a line: each starts with its form and says what it does.
        for (const auto& l : r.outLines())
            if (l.trimStart().startsWith ("--"))
            {
                // Two spaces inside the trimmed line separate an option's form from its
                // description.
                EXPECT_TRUE (l.trim().contains ("  ")) << l;
            }
    }
    // The scratch folder stays empty, so no help case wrote a file.
    EXPECT_TRUE (listing().isEmpty()); // help runs nothing

    // An unknown command is a usage error with exit code 2 and a single error line, even with
    // --help after it.
    const auto unknown = runSplit ({ "frobnicate", "--help" });
    EXPECT_EQ (unknown.exitCode, 2);
    EXPECT_EQ (unknown.errLines().size(), 1) << unknown.err;

    // Help wins over anything after it.
    const auto both = runSplit ({ "--help", "--version" });
    EXPECT_EQ (both.exitCode, 0) << both.err;
    EXPECT_TRUE (both.out.startsWith ("usage: marvane COMMAND ...")) << both.out;

    // No command at all: a short reminder, not the whole help as an error.
    const auto nothing = runSplit ({}, {}, {});
    // An empty plug-in folder keeps --plugins off, so the child really gets no arguments.
    EXPECT_EQ (nothing.exitCode, 2);
    EXPECT_EQ (nothing.out, "");
    EXPECT_LE (nothing.errLines().size(), 3) << nothing.err;
    EXPECT_TRUE (nothing.err.contains ("marvane --help")) << nothing.err;
}

// A snapshot fed in real time says so before it takes that long.
TEST_F (CommandOutput, AFeedSaysItRunsInRealTime)
{
    // Runs against the test plug-in folder, whose plug-in is named Marvane Test.
    const auto r = runSplit ({ "snapshot", "Marvane Test", "shot.png", "--feed", "0.5" }, {}, MARVANE_TEST_PLUGIN_DIR);
    EXPECT_EQ (r.exitCode, 0) << r.err;
    EXPECT_TRUE (r.err.contains ("feeding Marvane Test 0.5 s of the demo phrase in real time")) << r.err;
    // The real-time note is the only line on standard error.
    EXPECT_EQ (r.errLines().size(), 1) << r.err;
}

TEST_F (CommandOutput, TextFromOutsideReachesTheTerminalEscaped)
{
    // A state whose program name holds ESC, BEL, CR and LF.
    ASSERT_EQ (runSplit ({ "state", "save", "Tamsel FX", "s.aupreset" }).exitCode, 0);
    // The saved state is edited as text. Its program name is replaced with XML character
    // references for ESC, BEL, CR and LF, which an XML reader turns into the raw characters.
    auto text = file ("s.aupreset").loadFileAsString();
    ASSERT_TRUE (text.contains ("<string>Squealing Skin</string>"));
    file ("evil.aupreset")
        .replaceWithText (text.replace ("<string>Squealing Skin</string>",
                                        "<string>Skin&#27;]0;owned&#7;&#27;[31m&#13;fake&#10;marvane: done</string>"));

    // A bundle whose name and description hold the same.
    const auto plugins = file ("plugins");
    // A copy of the test bundle whose Info.plist gets the same characters in its name, bundle name
    // and description.
    const auto bundle = plugins.getChildFile ("Evil.component");
    ASSERT_TRUE (juce::File (MARVANE_TEST_PLUGIN_DIR).getChildFile ("Marvane Test.component").copyDirectoryTo (bundle));
    const auto plist = bundle.getChildFile ("Contents/Info.plist");
    const juce::String evil ("Evil&#27;[2J&#7;&#13;&#10;Test");
    // The replacements match the plist's exact text and indentation; if one does not match, that
    // string is left unchanged.
    plist.replaceWithText (
        plist.loadFileAsString()
            .replace ("<string>Ondrell: Marvane Test</string>", "<string>Ondrell: " + evil + "</string>")
            .replace ("<key>CFBundleName</key>\n  <string>Marvane Test</string>",
                      "<key>CFBundleName</key>\n  <string>" + evil + "</string>")
            .replace ("<key>description</key>\n      <string>Marvane Test</string>",
                      "<key>description</key>\n      <string>" + evil + "</string>"));

    struct Case
    {
        juce::StringArray args;
        int exitCode;
        const char* says; ///< on standard output when the command succeeds, else on standard error
        // The shipped plug-ins by default; the cases using the edited bundle pass an empty folder,
        // so no --plugins is added.
        juce::String plugins = MARVANE_PLUGIN_DIR;
    };
    const Case cases[] = {
        { { "state", "show", "evil.aupreset" },
          0,
          "program: Skin\\x1b]0;owned\\x07\\x1b[31m\\x0dfake\\x0amarvane: done" },
        { { "render", "Tamsel FX", "o.wav", "--set", "cutoff1=\x1b[31mred\x07" },
          1,
          "'\\x1b[31mred\\x07' is not a value of cutoff1" },
        { { "render", "Tamsel FX", "o.wav", "--set", "cut\r\noff=1" }, 1, "unknown parameter 'cut\\x0d\\x0aoff'" },
        { { "render", "Tamsel FX", "o.wav", "--program", juce::String::fromUTF8 ("\xc2\x9b[2J") },
          1,
          "unknown program '\\u009b[2J'" },
        { { "render", "Tamsel\n FX", "o.wav" }, 1, "unknown plug-in 'Tamsel\\x0a FX'" },
        { { "list", "--plugins", plugins.getFullPathName() }, 0, "Evil\\x1b[2J\\x07\\x0d\\x0aTest", {} },
        { { "info", bundle.getFullPathName() }, 0, "Evil\\x1b[2J\\x07\\x0d\\x0aTest", {} },
        { { "info", bundle.getFullPathName(), "--set", "nothing=1" },
          1,
          "unknown parameter 'nothing' of Evil\\x1b",
          {} },
        // Success lines too: the file's name and the bundle's.
        { { "render", "Tamsel FX", "o\x1b]0;x\x07\nmarvane: error.wav", "--tail", "0" },
          0,
          "o\\x1b]0;x\\x07\\x0amarvane: error.wav (" },
        { { "state", "save", "Tamsel FX", "s\x1b[31m\r.plist" }, 0, "s\\x1b[31m\\x0d.plist (state of Tamsel FX)" },
        { { "state", "save", bundle.getFullPathName(), "e.plist" },
          0,
          "e.plist (state of Evil\\x1b[2J\\x07\\x0d\\x0aTest)",
          {} },
        { { "snapshot", bundle.getFullPathName(), "shot\x07\n.png" }, 0, "shot\\x07\\x0a.png (", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" ").replace ("\x1b", "ESC"));
        const auto r = runSplit (c.args, {}, c.plugins);
        EXPECT_EQ (r.exitCode, c.exitCode) << r.err;
        // Neither stream may hold a raw control character, whether the text came from a file, from
        // a bundle or from the arguments.
        EXPECT_FALSE (hasControl (r.out)) << r.out;
        EXPECT_FALSE (hasControl (r.err)) << r.err;
        EXPECT_TRUE ((c.exitCode == 0 ? r.out : r.err).contains (c.says)) << r.out << r.err;
        if (c.exitCode != 0)
        {
            // The LF inside a refused value is escaped, so the refusal still takes a single line.
            EXPECT_EQ (r.errLines().size(), 1) << r.err;
        }
    }

    // JSON keeps its own escapes, and carries no raw control character either.
    const auto json = runSplit ({ "info", bundle.getFullPathName(), "--json" }, {}, {});
    ASSERT_EQ (json.exitCode, 0) << json.err;
    // JSON output is not terminal-escaped. It uses JSON's own escapes, and parsing it gives back
    // the raw ESC, BEL, CR and LF.
    EXPECT_FALSE (hasControl (json.out));
    EXPECT_EQ (juce::JSON::parse (json.out)["name"].toString(), "Evil\x1b[2J\a\r\nTest");
}

TEST_F (CommandOutput, AnOutputThatCannotBeWrittenIsAFailure)
{
    // Makes a state file for the show command before any run whose output cannot be written.
    ASSERT_EQ (runSplit ({ "state", "save", "Vorsk FX", "v.aupreset" }).exitCode, 0);
    const juce::StringArray commands[] = {
        { "info", "Tamsel FX" },
        { "info", "Marvane Chain", "--json" },
        { "list" },
        { "state", "show", "v.aupreset" },
        { "--help" },
    };
    // '/dev/full' makes every write to standard output fail, and '>&-' starts the child with
    // standard output closed. Each command, help included, must then exit 1 with one 'marvane: '
    // line naming standard output.
    for (const auto* redirect : { ">/dev/full", ">&-" })
        for (const auto& args : commands)
        {
            SCOPED_TRACE (args.joinIntoString (" ") + " " + redirect);
            const auto r = runSplit (args, redirect);
            EXPECT_EQ (r.exitCode, 1);
            EXPECT_EQ (r.errLines().size(), 1) << r.err;
            EXPECT_TRUE (r.err.startsWith ("marvane: ")) << r.err;
            EXPECT_TRUE (r.err.contains ("standard output")) << r.err;
        }

    // A closed standard output does not hand its number to a file marvane
    // writes: nothing is done at all.
    const auto r = runSplit ({ "state", "save", "Tamsel FX", "t.aupreset" }, ">&-");
    EXPECT_EQ (r.exitCode, 1);
    // Only the earlier v.aupreset is there, so the save stopped before it created its file.
    EXPECT_EQ (listing(), (juce::StringArray { "v.aupreset" }));
}

TEST_F (CommandOutput, InfoShowsValuesInPlainUnitsWithTextsAndChoices)
{
    for (const auto& effect : effects)
    {
        SCOPED_TRACE (effect.plugin);
        // "Init" leaves every parameter at its default.
        const auto r = runSplit ({ "info", effect.plugin, "--json", "--program", "Init" });
        ASSERT_EQ (r.exitCode, 0) << r.err;
        const auto info = juce::JSON::parse (r.out);

        // The first continuous (Hz), on/off and named parameter of the table.
        std::vector<const ParamDef*> picked;
        // Picks at most three definitions from each table: the first Frequency, the first Toggle,
        // and the first Shape, FilterBlend or Pulse. Each table must yield at least two of them.
        for (const auto& kinds : { std::vector<PKind> { PKind::Frequency },
                                   std::vector<PKind> { PKind::Toggle },
                                   std::vector<PKind> { PKind::Shape, PKind::FilterBlend, PKind::Pulse } })
            for (const auto& def : effect.defs)
                if (std::find (kinds.begin(), kinds.end(), def.kind) != kinds.end())
                {
                    picked.push_back (&def);
                    break;
                }
        ASSERT_GE (picked.size(), 2u);

        for (const auto* def : picked)
        {
            SCOPED_TRACE (def->id);
            const auto* p = parameter (info, def->id);
            ASSERT_NE (p, nullptr);
            // The expected value is the default after the processor's round trip. JSON carries
            // doubles, so each is cast back to float before the exact comparison.
            const auto value = held (*def, def->defaultValue);
            EXPECT_EQ (static_cast<float> (static_cast<double> ((*p)["value"])), value);
            EXPECT_EQ (static_cast<float> (static_cast<double> ((*p)["default"])), value);
            EXPECT_EQ (static_cast<float> (static_cast<double> ((*p)["min"])), def->minValue);
            EXPECT_EQ (static_cast<float> (static_cast<double> ((*p)["max"])), def->maxValue);
            // The text must be what the formatter makes of the held value, not of the raw default.
            EXPECT_EQ ((*p)["text"].toString(), shown (*def, value));

            const auto* choices = (*p)["choices"].getArray();
            ASSERT_NE (choices, nullptr);
            switch (def->kind)
            {
                case PKind::Toggle:
                    EXPECT_EQ (static_cast<int> ((*p)["steps"]), 2); // the number of values it takes
                    ASSERT_EQ (choices->size(), 2);
                    EXPECT_EQ ((*choices)[0]["text"].toString(), "Off");
                    EXPECT_EQ ((*choices)[1]["text"].toString(), "On");
                    EXPECT_EQ (static_cast<double> ((*choices)[1]["value"]), 1.0);
                    break;
                case PKind::Frequency:
                    EXPECT_EQ (static_cast<int> ((*p)["steps"]), 0); // continuous
                    EXPECT_EQ (choices->size(), 0);
                    break;
                default:
                    // Continuous with named positions: each name is the text of
                    // its value, and reads back as that value.
                    EXPECT_EQ (static_cast<int> ((*p)["steps"]), 0);
                    ASSERT_GE (choices->size(), 2);
                    for (const auto& c : *choices)
                    {
                        // Each choice's text must read back through ParamUtil::reading to exactly
                        // its own value.
                        const auto v = static_cast<float> (static_cast<double> (c["value"]));
                        EXPECT_EQ (shown (*def, v), c["text"].toString());
                        EXPECT_EQ (ParamUtil::reading (def->kind) (c["text"].toString()), v);
                    }
                    EXPECT_EQ ((*choices)[0]["text"].toString(), shown (*def, def->minValue));
                    EXPECT_EQ (choices->getLast()["text"].toString(), shown (*def, def->maxValue));
                    if (def->kind == PKind::Shape)
                    {
                        // Shape's first five choices are the whole numbers 0 to 4, in order.
                        for (int i = 0; i <= 4; ++i)
                            EXPECT_EQ ((*choices)[i]["text"].toString(), shown (*def, static_cast<float> (i)));
                    }
                    break;
            }
        }

        // The table beside it shows the same current texts and choices.
        const auto table = runSplit ({ "info", effect.plugin, "--program", "Init" });
        ASSERT_EQ (table.exitCode, 0) << table.err;
        // A table row is found by dropping its first word and matching the id followed by a space.
        // The row must show the same text, and a toggle's row ends with its two choices.
        for (const auto* def : picked)
            for (const auto& l : table.outLines())
                if (l.fromFirstOccurrenceOf (" ", false, false).trimStart().startsWith (juce::String (def->id) + " "))
                {
                    EXPECT_TRUE (l.contains (shown (*def, held (*def, def->defaultValue)))) << l;
                    if (def->kind == PKind::Toggle)
                    {
                        EXPECT_TRUE (l.endsWith ("Off, On")) << l;
                    }
                }
    }

    // The chain's stage order: a choice of six.
    const auto r = runSplit ({ "info", "Marvane Chain", "--json", "--set", "order=3" });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    const auto chain = juce::JSON::parse (r.out);
    const auto* order = parameter (chain, "order");
    ASSERT_NE (order, nullptr);
    EXPECT_EQ (static_cast<int> ((*order)["steps"]), 6);
    EXPECT_EQ (static_cast<double> ((*order)["value"]), 3.0);
    ASSERT_EQ ((*order)["choices"].getArray()->size(), 6);
    EXPECT_EQ ((*order)["choices"][3]["text"].toString(), (*order)["text"].toString());
    EXPECT_EQ ((*order)["text"].toString(), "Vorsk > Gurrow > Tamsel");
}

TEST_F (CommandOutput, StateShowListsTheParametersInThePluginsOrderWithTheirTexts)
{
    const struct
    {
        const char* plugin;
        juce::StringArray sets;
    } states[] = {
        { "Tamsel FX", { "--program", "3", "--set", "resonance=0.3", "--set", "cutoff1=900", "--set", "shape=Saw" } },
        { "Vorsk FX", { "--set", "pulse=0.5", "--set", "limiter=off" } },
        { "Marvane Chain", { "--set", "order=2", "--set", "t_drive=0.7" } },
    };
    for (const auto& s : states)
    {
        SCOPED_TRACE (s.plugin);
        // --force lets every plug-in's save overwrite the same s.aupreset.
        juce::StringArray save { "state", "save", s.plugin, "s.aupreset", "--force" };
        save.addArray (s.sets);
        ASSERT_EQ (runSplit (save).exitCode, 0);
        const auto shown = runSplit ({ "state", "show", "s.aupreset" });
        ASSERT_EQ (shown.exitCode, 0) << shown.err;
        // info with --state gives the reference order, values and texts for the saved file.
        const auto info = juce::JSON::parse (runSplit ({ "info", s.plugin, "--json", "--state", "s.aupreset" }).out);
        const auto& params = *info["parameters"].getArray();

        // After the "parameters" line, one row per parameter in the plug-in's
        // order: index, id, the stored number, the plug-in's text.
        const auto lines = shown.outLines();
        // Rows start two lines below the header. A missing header makes indexOf return -1, giving
        // 1, which the next check refuses.
        const int first = lines.indexOf ("parameters (" + juce::String (params.size()) + " stored):") + 2;
        ASSERT_GE (first, 2) << shown.out;
        ASSERT_EQ (lines.size() - first, params.size()) << shown.out;
        for (int i = 0; i < params.size(); ++i)
        {
            // Cells are split on single spaces with the empty ones removed: index, id, stored
            // value, then the text. The text may hold spaces, so it is checked by the line's
            // ending after two spaces.
            auto cells = juce::StringArray::fromTokens (lines[first + i].trim(), " ", "");
            cells.removeEmptyStrings();
            ASSERT_GE (cells.size(), 4) << lines[first + i];
            EXPECT_EQ (cells[0], juce::String (i));
            EXPECT_EQ (cells[1], params[i]["id"].toString());
            // The stored float in its shortest form, not widened to a double's digits.
            const auto value = static_cast<float> (static_cast<double> (params[i]["value"]));
            char shortest[32];
            // to_chars without a precision writes the shortest form that reads back as the same
            // float, so 0.3f prints as 0.3, not 0.30000001192092896.
            const auto end = std::to_chars (shortest, shortest + sizeof (shortest), value).ptr;
            EXPECT_EQ (cells[2], juce::String (shortest, static_cast<size_t> (end - shortest))) << lines[first + i];
            EXPECT_TRUE (lines[first + i].endsWith ("  " + params[i]["text"].toString())) << lines[first + i];
        }
    }
    // Saved without --program, so the state's header should show program 0, Squealing Skin.
    const auto tamsel = runSplit ({ "state", "save", "Tamsel FX", "t.aupreset", "--set", "resonance=0.3" });
    ASSERT_EQ (tamsel.exitCode, 0);
    const auto shown = runSplit ({ "state", "show", "t.aupreset" });
    EXPECT_TRUE (shown.out.contains ("resonance  0.3 ")) << shown.out;
    EXPECT_TRUE (shown.out.contains ("state STATE, program 0 (Squealing Skin)")) << shown.out;
}

TEST_F (CommandOutput, ARefusedValueNamesTheAcceptedOnes)
{
    // Builds the expected list by formatting 0 to count-1 with the kind's formatter and joining
    // the results with ", ", as the error message lists them.
    const auto shapes = [] (PKind kind, int count)
    {
        juce::StringArray names;
        for (int i = 0; i < count; ++i)
            names.add (ParamUtil::formatter (kind) (static_cast<float> (i), 0));
        return names.joinIntoString (", ");
    };
    struct Case
    {
        const char* plugin;
        const char* set;
        juce::String says;
    };
    // Each expected text must appear in the single error line. A number-valued parameter names its
    // range instead of choices.
    const Case cases[] = {
        { "Tamsel FX", "shape=sawtooth", "'sawtooth' is not a value of shape (Shape: " + shapes (PKind::Shape, 5) },
        { "Vorsk FX", "bandpass=notch", "LP, LP/BP, BP, BP/HP, HP" },
        { "Gurrow FX", "bypass=maybe", "'maybe' is not a value of bypass (Bypass: Off, On" },
        { "Marvane Chain",
          "order=backwards",
          "Tamsel > Vorsk > Gurrow, Tamsel > Gurrow > Vorsk, Vorsk > Tamsel > Gurrow, Vorsk > Gurrow > Tamsel, "
          "Gurrow > Tamsel > Vorsk, Gurrow > Vorsk > Tamsel" },
        { "Tamsel FX", "cutoff1=loud", "a number 20 .. 20000" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.set);
        const auto r = runSplit ({ "render", c.plugin, "o.wav", "--set", c.set });
        EXPECT_EQ (r.exitCode, 1);
        EXPECT_EQ (r.errLines().size(), 1) << r.err;
        EXPECT_TRUE (r.err.contains (c.says)) << r.err;
    }
}

TEST_F (CommandOutput, RatesAreWholeHertzAndASnappedWidthIsSaid)
{
    // A 384000 Hz render is reported as whole hertz, with no decimals.
    auto r = runSplit ({ "render", "Tamsel FX", "hi.wav", "--rate", "384000", "--tail", "0", "--mono" });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    EXPECT_TRUE (r.out.contains (" at 384000 Hz)")) << r.out;

    r = runSplit ({ "info", "Tamsel FX", "--json" });
    // No editor means there is nothing to snapshot, so the rest of the test is skipped.
    if (!static_cast<bool> (juce::JSON::parse (r.out)["editor"]))
        GTEST_SKIP() << "no editor";
    r = runSplit ({ "snapshot", "Tamsel FX", "small.png", "--width", "100" });
    ASSERT_EQ (r.exitCode, 0) << r.err;
    const auto width = juce::ImageFileFormat::loadFrom (file ("small.png")).getWidth();
    // The editor does not take 100 as a width, so the image has another width and the one line on
    // standard error names it.
    EXPECT_NE (width, 100);
    EXPECT_EQ (r.err,
               "marvane: note: --width 100 became " + juce::String (width) +
                   " (the nearest width Tamsel FX's editor takes)\n");
    // Standard output reports the same snapped width.
    EXPECT_TRUE (r.out.contains ("(" + juce::String (width) + " x ")) << r.out;
}
