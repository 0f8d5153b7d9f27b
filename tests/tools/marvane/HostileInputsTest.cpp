// Damaged and hostile inputs given to marvane as a user would: each ends in
// one line naming the problem and a non-zero exit, without a crash, a hang
// or memory sized by what a file claims, and leaves no output behind.

#include "HostRun.h"
#include "TestAudio.h"
#include "platform/PropertyList.h"

#include <sys/stat.h>

using namespace TestAudio;

namespace
{
// Writes the bytes over whatever the file held; a failed write is a fatal failure of this helper
// alone, and the caller goes on with its next step.
void write (const juce::File& f, const juce::MemoryBlock& bytes)
{
    ASSERT_TRUE (f.replaceWithData (bytes.getData(), bytes.getSize()));
}

void write (const juce::File& f, const std::string& text) { write (f, fromBytes (text)); }

// Only opening tags, none closed: nested (3) gives the plist tag followed by <a><a><a>, so nested
// (30000) is a document 30,000 levels deep that ends before any element closes.
std::string nested (int depth)
{
    std::string text = "<plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    return text;
}

/** A copy of a state file with its processor state replaced (void: removed). */
void withProcessorState (const juce::File& from, const juce::File& to, const juce::var& state)
{
    // Parses a state file that marvane saved into a dictionary and swaps only its jucePluginState
    // entry, so every other entry stays as parsed.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (from.loadFileAsData (bytes));
    const auto dict = PropertyList::parse (bytes.getData(), bytes.getSize());
    ASSERT_NE (dict.getDynamicObject(), nullptr);
    // A void var means no state at all: the key is removed rather than set to an empty value,
    // which is what none.plist needs.
    if (state.isVoid())
        dict.getDynamicObject()->removeProperty ("jucePluginState");
    else
        dict.getDynamicObject()->setProperty ("jucePluginState", state);
    ASSERT_TRUE (to.replaceWithText (PropertyList::toXml (dict)));
}
} // namespace

using HostileInputs = HostFixture;

TEST_F (HostileInputs, FailWithOneLineAndLeaveNoOutput)
{
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    // 20000 frames each, as the expected 'cut.aiff ends after 19900 of 20000 frames' shows.
    const auto aiffBytes = encode (aiff, 2, 20000, 16);
    const auto flacBytes = encode (flac, 2, 20000, 16);
    auto flipped = flacBytes;
    // Changes the byte in the middle of the FLAC data; the matching case expects 'corrupted.flac
    // is damaged'.
    static_cast<uint8_t*> (flipped.getData())[flipped.getSize() / 2] ^= 0x24;

    // The files: 2,200,000,000 frames claimed at 768 kHz, 2e9 at
    // 999,999 Hz, 40 minutes in 19 KB.
    write (file ("claims.wav"), wavHeader (1, 768000, 8, 1, 2200000000u, 100));
    write (file ("claims999999.wav"), wavHeader (1, 999999, 8, 1, 2000000000u, 100));
    // 40 * 60 * 8000 = 19,200,000 frames claimed against 19,000 present, hence 'forty.wav ends
    // after 19000 of 19200000 frames'.
    write (file ("forty.wav"), wavHeader (1, 8000, 8, 1, 40 * 60 * 8000, 19000));
    // 400 bytes off the end: at 2 channels of 16 bits that is 100 frames, so 20000 - 100 gives
    // 'ends after 19900 of 20000 frames'.
    write (file ("cut.aiff"), cut (aiffBytes, aiffBytes.getSize() - 400));
    // Half a FLAC stream: how many frames survive the cut depends on the encoding, so its case
    // checks only the text up to 'ends after '.
    write (file ("cut.flac"), cut (flacBytes, flacBytes.getSize() / 2));
    write (file ("corrupted.flac"), flipped);
    // Refused by its case with '64-bit floating-point samples are not supported'.
    write (file ("double.wav"), wavHeader (2, 48000, 64, 3, 1600, 1600));
    // A folder with an audio file's name, to be refused as a folder rather than opened.
    ASSERT_TRUE (file ("folder.wav").createDirectory());
    // Named pipes under an audio name and a state name: opening one for reading waits for a
    // writer, so each must be refused as not a regular file, and run's 60 s kill turns a hang into
    // a failed case.
    ASSERT_EQ (::mkfifo (file ("pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (::mkfifo (file ("pipe.plist").getFullPathName().toRawUTF8(), 0600), 0);

    // Property lists: 30,000 nested elements, broken UTF-8, an instruction
    // inside an element followed by text (the XML reader loops on it), an
    // entity that expands into itself, and one larger than any state.
    write (file ("deep.plist"), nested (30000));
    // The last byte opens a two-byte UTF-8 sequence that never finishes.
    write (file ("utf8.plist"), "<plist version=\"1.0\"><dict><key>type</key><string>caf\xc3");
    write (file ("loop.plist"),
           "<plist version=\"1.0\"><dict><key>type</key><integer>1</integer><?x?>text</dict></plist>");
    // The entity a holds a reference to itself, so expanding it never ends; its case expects a
    // refusal.
    write (file ("entity.plist"),
           "<!DOCTYPE plist [<!ENTITY a \"<dict><key>type</key><string>&a;</string></dict>\">]>"
           "<plist version=\"1.0\">&a;</plist>");
    {
        // One byte over PropertyList::maxBytes, all blanks, so only its size can refuse it; the
        // scope closes the stream before any case reads the file.
        juce::FileOutputStream big (file ("big.plist"));
        big.writeRepeatedByte (' ', PropertyList::maxBytes + 1);
    }

    // States the plug-in would ignore: another product's processor state
    // under this product's name, an empty one, an unreadable one, none.
    ASSERT_EQ (run ({ "state", "save", "Tamsel FX", "tamsel.plist" }).exitCode, 0);
    ASSERT_EQ (run ({ "state", "save", "Marvane Chain", "chain.plist" }).exitCode, 0);
    juce::MemoryBlock chainBytes;
    ASSERT_TRUE (file ("chain.plist").loadFileAsData (chainBytes));
    // The chain's processor state: valid for Marvane Chain, foreign once placed in a Tamsel FX
    // file.
    const auto chainState = PropertyList::parse (chainBytes.getData(), chainBytes.getSize())["jucePluginState"];
    withProcessorState (file ("tamsel.plist"), file ("foreign.plist"), chainState);
    withProcessorState (file ("tamsel.plist"), file ("empty.plist"), juce::MemoryBlock());
    withProcessorState (file ("tamsel.plist"), file ("garbage.plist"), juce::MemoryBlock ("VC2!\x10\0\0\0<<<<", 12));
    withProcessorState (file ("tamsel.plist"), file ("none.plist"), {});
    // Taken after every input exists; each case must leave exactly this listing, so no out.wav,
    // s.plist or other file left behind.
    const auto before = listing();

    struct Case
    {
        juce::StringArray args;
        const char* says;
    };
    const Case cases[] = {
        { { "render", "Tamsel FX", "claims.wav", "out.wav" }, "claims.wav ends after 100 of 2200000000 frames" },
        { { "render", "Tamsel FX", "claims999999.wav", "out.wav" }, "ends after 100 of 2000000000 frames" },
        { { "render", "Tamsel FX", "forty.wav", "out.wav" }, "forty.wav ends after 19000 of 19200000 frames" },
        { { "render", "Tamsel FX", "cut.aiff", "out.wav" }, "cut.aiff ends after 19900 of 20000 frames" },
        { { "render", "Tamsel FX", "cut.flac", "out.wav" }, "cut.flac ends after " },
        { { "render", "Tamsel FX", "corrupted.flac", "out.wav" }, "corrupted.flac is damaged" },
        { { "render", "Tamsel FX", "double.wav", "out.wav" }, "64-bit floating-point samples are not supported" },
        { { "render", "Tamsel FX", "folder.wav", "out.wav" }, "folder.wav is a folder" },
        { { "render", "Tamsel FX", "pipe.wav", "out.wav" }, "pipe.wav is not a regular file" },
        { { "render", "Tamsel FX", "out.wav", "--state", "pipe.plist" }, "pipe.plist is not a regular file" },
        { { "render", "Tamsel FX", "out.wav", "--state", "/dev/zero" }, "/dev/zero is not a regular file" },
        { { "render", "Tamsel FX", "out.wav", "--state", "/dev/urandom" }, "/dev/urandom is not a regular file" },
        { { "render", "Tamsel FX", "out.wav", "--state", "folder.wav" }, "folder.wav is a folder" },
        { { "render", "Tamsel FX", "out.wav", "--state", "big.plist" }, "big.plist is larger than 16 MB" },
        { { "render", "Tamsel FX", "out.wav", "--state", "deep.plist" }, "deep.plist is not a plug-in state file" },
        { { "state", "show", "deep.plist" }, "deep.plist is not a plug-in state file" },
        { { "state", "show", "utf8.plist" }, "utf8.plist is not a plug-in state file" },
        { { "state", "show", "loop.plist" }, "loop.plist is not a plug-in state file" },
        { { "state", "show", "entity.plist" }, "entity.plist is not a plug-in state file" },
        { { "state", "show", "pipe.plist" }, "pipe.plist is not a regular file" },
        { { "render", "Tamsel FX", "out.wav", "--state", "foreign.plist" }, "Tamsel FX ignores the state in" },
        { { "render", "Tamsel FX", "out.wav", "--state", "empty.plist" }, "Tamsel FX ignores the state in" },
        { { "info", "Tamsel FX", "--state", "garbage.plist" }, "Tamsel FX ignores the state in" },
        { { "state", "save", "Tamsel FX", "s.plist", "--state", "none.plist" }, "Tamsel FX ignores the state in" },
        { { "state", "show", "garbage.plist" }, "is no readable state" },
    };
    for (const auto& c : cases)
    {
        // Names the command in any failure, since one loop runs every case.
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto r = run (c.args);
        EXPECT_NE (r.exitCode, 0);
        EXPECT_TRUE (r.says (c.says)) << r.output;
        // Exactly one line after trimming: the message naming the problem, with nothing else
        // printed.
        EXPECT_EQ (juce::StringArray::fromLines (r.output.trim()).size(), 1) << r.output;
        // Checked after each case, so a file left behind is blamed on the case that made it.
        EXPECT_EQ (listing(), before);
    }
}

TEST_F (HostileInputs, ArgumentsThatAreNoUtf8AreRefusedAsSuch)
{
    // A file name in another encoding: its bytes cannot name the same file
    // once read as text, so it is refused for what it is.
    juce::ChildProcess child;
    // $1 to $3 are the arguments after "sh", which becomes $0; printf turns the octal escape into
    // a single byte that is not UTF-8 text.
    const juce::String script =
        "cd \"$1\" && exec \"$2\" render \"Tamsel FX\" \"$(printf 'caf\\351.wav')\" --plugins \"$3\"";
    // The shell builds the argument from raw bytes, so it reaches marvane without passing through
    // juce::String.
    ASSERT_TRUE (child.start (
        juce::StringArray { "/bin/sh", "-c", script, "sh", dir.getFullPathName(), MARVANE_BIN, MARVANE_PLUGIN_DIR },
        juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    // Exit status 2, and 'argument 3' counts render as 1 and "Tamsel FX" as 2.
    EXPECT_EQ (child.getExitCode(), 2u);
    EXPECT_TRUE (output.contains ("argument 3 is not UTF-8 text")) << output;
    // The scratch folder stays empty: nothing was created before the refusal.
    EXPECT_TRUE (listing().isEmpty());
}

TEST_F (HostileInputs, ABrokenBundleIsSkippedWithOneWarning)
{
    // A plug-in folder of its own: a copy of the test component next to a broken bundle.
    const auto plugins = file ("plugins");
    ASSERT_TRUE (juce::File (MARVANE_TEST_PLUGIN_DIR)
                     .getChildFile ("Marvane Test.component")
                     .copyDirectoryTo (plugins.getChildFile ("Marvane Test.component")));
    const auto broken = plugins.getChildFile ("Broken.component").getChildFile ("Contents");
    ASSERT_TRUE (broken.createDirectory());
    // The broken bundle's Info.plist is the 30,000-deep document, unreadable as a property list.
    write (broken.getChildFile ("Info.plist"), nested (30000));

    for (const auto& args : { juce::StringArray { "list", "--plugins", plugins.getFullPathName() },
                              juce::StringArray { "info", "Marvane Test" },
                              juce::StringArray { "render", "Marvane Test", "out.wav", "--rate", "8000" } })
    {
        SCOPED_TRACE (args.joinIntoString (" "));
        // list gets the folder through its own --plugins argument, so run is given no plug-in
        // folder for it; the other commands get the scratch plug-in folder.
        const auto r = run (args, args[0] == "list" ? juce::String() : plugins.getFullPathName());
        EXPECT_EQ (r.exitCode, 0) << r.output;
        const auto lines = juce::StringArray::fromLines (r.output.trim());
        int warnings = 0;
        for (const auto& l : lines)
            warnings += l.startsWith ("marvane: warning: skipping ") && l.contains ("Broken.component") ? 1 : 0;
        EXPECT_EQ (warnings, 1) << r.output;
    }
    // The render, the last command, wrote its output despite the broken bundle.
    EXPECT_TRUE (file ("out.wav").existsAsFile());
}
