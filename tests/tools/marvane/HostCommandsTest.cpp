// marvane's commands end to end: what they print, what they write, and that
// every bad input ends in one line naming the problem, a non-zero exit and no
// output file.

#include "AudioFiles.h"
#include "HostRun.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
// Fills each channel with a sine at amplitude 0.3 whose rate grows with the channel number (c +
// 1), so channels differ. The default of 4410 frames is 0.1 s at 44100 Hz.
void writeSignal (const juce::File& f, int channels, int frames = 4410)
{
    juce::AudioBuffer<float> b (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            b.setSample (c, i, 0.3f * std::sin (0.05f * static_cast<float> (i * (c + 1))));
    juce::FileOutputStream stream (f);
    // FileOutputStream keeps an existing file's bytes, so the position is rewound and the rest
    // truncated. Without this, rewriting a file would leave old data after the new WAV.
    stream.setPosition (0);
    stream.truncate();
    ASSERT_TRUE (AudioFiles::writeWav (stream, b, 44100.0));
}

// Parses the whole printed output as JSON, so any extra text around the JSON makes the lookups
// below fail.
juce::var json (const HostRun& r) { return juce::JSON::parse (r.output); }

// Scans the info JSON's parameter array for the matching id. A missing parameter yields "<no id>"
// instead of an empty string, so a failed expectation names what was absent.
juce::String valueText (const juce::var& info, const juce::String& id)
{
    for (const auto& p : *info["parameters"].getArray())
        if (p["id"].toString() == id)
            return p["valueText"].toString();
    return "<no " + id + ">";
}
} // namespace

using HostCommands = HostFixture;

// Setup runs before the listing is taken, so every case below is checked against the same
// directory contents, including the fixtures that some cases read.
TEST_F (HostCommands, BadInputsFailWithOneLineAndLeaveNoOutput)
{
    writeSignal (file ("in.wav"), 2);
    // A three-channel file, for the case that expects "has 3 channels".
    writeSignal (file ("six.wav"), 3);
    file ("notaudio.wav").replaceWithText ("just text");
    // A well-formed plist whose root is an empty array, so it parses but carries no plug-in state.
    file ("notstate.plist").replaceWithText ("<plist version=\"1.0\"><array/></plist>");
    // A real state file, but one saved for Vorsk FX, so loading it into Tamsel FX must be refused
    // as a mismatch rather than as bad data.
    ASSERT_EQ (run ({ "state", "save", "Vorsk FX", "vorsk.plist" }).exitCode, 0);
    // The link points at in.wav, so the overwrite guard has to resolve links and `./` paths to the
    // same file, even when --force is given.
    ASSERT_TRUE (file ("in.wav").createSymbolicLink (file ("link.wav"), true));
    const auto before = listing();

    struct Case
    {
        juce::StringArray args;
        const char* says;
    };
    // Each case pairs the arguments with a substring the single error line must contain.
    // nostate.plist is never created, so that case exercises a missing state file. 25 kHz fails on
    // range, not on parsing, because the display unit is accepted and 25000 lies above 20000.
    const Case cases[] = {
        { { "render", "Nope FX", "out.wav" }, "unknown plug-in 'Nope FX'" },
        { { "render", "Tamsel FX", "out.wav", "--set", "nothing=1" }, "unknown parameter 'nothing'" },
        { { "render", "Tamsel FX", "out.wav", "--set", "cutoff1=abc" }, "'abc' is not a value of cutoff1" },
        { { "render", "Tamsel FX", "out.wav", "--set", "cutoff1=99999" }, "99999 is outside the range of cutoff1" },
        { { "render", "Tamsel FX", "out.wav", "--set", "scream=loud" }, "'loud' is not a value of scream" },
        { { "render", "Tamsel FX", "out.wav", "--set", "cutoff1" }, "--set expects id=value" },
        { { "render", "Tamsel FX", "out.wav", "--set", "cutoff1=0x3E8" }, "'0x3E8' is not a value of cutoff1" },
        { { "render", "Tamsel FX", "out.wav", "--set", "cutoff1=25 kHz" }, "25 kHz is outside the range of cutoff1" },
        { { "render", "Tamsel FX", "out.wav", "--set", "cutoff1=nan" }, "'nan' is not a value of cutoff1" },
        { { "render", "Tamsel FX", "out.wav", "--set", "bypass=0.5" }, "'0.5' is not a value of bypass" },
        { { "render", "Tamsel FX", "out.wav", "--set", "bypass=-1" }, "'-1' is not a value of bypass" },
        { { "render", "Tamsel FX", "out.wav", "--set", "bypass=2" }, "'2' is not a value of bypass" },
        { { "render", "Marvane Chain", "out.wav", "--set", "order=9" }, "9 is outside the range of order (0 .. 5)" },
        { { "render", "Marvane Chain", "out.wav", "--set", "order=1.5" }, "'1.5' is not a value of order" },
        { { "render", "Tamsel FX", "out.wav", "--program", "Nope" }, "unknown program 'Nope'" },
        { { "render", "Tamsel FX", "out.wav", "--program", "99" }, "program 99 does not exist" },
        { { "render", "Tamsel FX", "missing.wav", "out.wav" }, "does not exist" },
        { { "render", "Tamsel FX", "notaudio.wav", "out.wav" }, "not a WAV, AIFF or FLAC file" },
        { { "render", "Tamsel FX", "six.wav", "out.wav" }, "has 3 channels" },
        { { "render", "Tamsel FX", "in.wav", "out.wav", "--rate", "48000" }, "--rate applies to the demo phrase only" },
        { { "render", "Tamsel FX", "out.wav", "--state", "vorsk.plist" }, "is a state of Vorsk FX, not of Tamsel FX" },
        { { "render", "Tamsel FX", "out.wav", "--state", "nostate.plist" }, "state file" },
        { { "render", "Tamsel FX", "out.wav", "--state", "notstate.plist" }, "is not a plug-in state file" },
        { { "render", "Tamsel FX", "in.wav", "in.wav" }, "refusing to overwrite the input file" },
        { { "render", "Tamsel FX", "link.wav", "./in.wav" }, "refusing to overwrite the input file" },
        { { "render", "Tamsel FX", "in.wav", "link.wav", "--force" }, "refusing to overwrite the input file" },
        { { "render", "Tamsel FX", "out.wav", "--state", "vorsk.plist", "--plugins", "/nowhere" }, "plug-in folder" },
        { { "render", "Tamsel FX", "out.flac" }, "OUT must be a .wav file" },
        { { "render", "Tamsel FX", "out.wav", "--block", "0" }, "--block must be between" },
        { { "render", "Tamsel FX", "out.wav", "--tail", "-1" }, "--tail must be between" },
        { { "render", "Tamsel FX", "out.wav", "--colour", "red" }, "unknown option --colour" },
        { { "render", "Tamsel FX" }, "usage: marvane render" },
        { { "render", "Tamsel FX", "nofolder/out.wav" }, "does not exist" },
        { { "state", "save", "Tamsel FX", "s.plist", "--set", "drive=2" }, "outside the range of drive" },
        { { "state", "show", "in.wav" }, "is not a plug-in state file" },
        { { "state", "load", "x" }, "unknown state command 'load'" },
        { { "info", "Nope" }, "unknown plug-in 'Nope'" },
        { { "snapshot", "Marvane Test", "shot.png", "--stage", "7", "--plugins", MARVANE_TEST_PLUGIN_DIR },
          "has no stage 7" },
        { { "frobnicate" }, "unknown command 'frobnicate'" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        // Cases that pass their own --plugins get an empty default folder, so only the folder they
        // name is searched.
        const auto plugins = c.args.contains ("--plugins") ? juce::String() : juce::String (MARVANE_PLUGIN_DIR);
        const auto r = run (c.args, plugins);
        EXPECT_NE (r.exitCode, 0);
        EXPECT_TRUE (r.says (c.says)) << r.output;
        // After trimming, the output must split into exactly one line, so a stray warning or a
        // multi-line usage text also fails the case.
        EXPECT_EQ (juce::StringArray::fromLines (r.output.trim()).size(), 1) << r.output;
        EXPECT_EQ (listing(), before); // nothing written, nothing left behind
    }
}

// song.wav holds plain text, standing for a file the user owns.
TEST_F (HostCommands, NeverReplacesAFileItDidNotWriteUnlessForced)
{
    const auto foreign = file ("song.wav");
    foreign.replaceWithText ("a user's precious file");

    // --tail 0 keeps the render short. The expected failure must come from the existing foreign
    // file.
    auto r = run ({ "render", "Tamsel FX", "song.wav", "--tail", "0" });
    EXPECT_EQ (r.exitCode, 1);
    EXPECT_TRUE (r.says ("exists and was not written by marvane")) << r.output;
    EXPECT_EQ (foreign.loadFileAsString(), "a user's precious file");

    // Its own output it replaces; with --force anything but the input.
    ASSERT_EQ (run ({ "render", "Tamsel FX", "mine.wav", "--tail", "0", "--rate", "8000" }).exitCode, 0);
    // A second render to mine.wav succeeds without --force, because marvane wrote that file
    // itself.
    r = run ({ "render", "Tamsel FX", "mine.wav", "--tail", "0", "--rate", "8000", "--set", "cutoff1=500" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    r = run ({ "render", "Tamsel FX", "song.wav", "--tail", "0", "--rate", "8000", "--force" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    // Reading song.wav as audio at 8000 Hz proves --force really replaced the text file.
    EXPECT_EQ (AudioFiles::read (foreign).sampleRate, 8000.0);
    // Exactly these two names remain, so no temporary or partial files were left behind.
    EXPECT_EQ (listing(), (juce::StringArray { "mine.wav", "song.wav" }));
}

TEST_F (HostCommands, RendersTheDemoPhraseWithItsTail)
{
    auto r = run ({ "render", "Gurrow FX", "demo.wav", "--rate", "22050", "--mono" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    const auto demo = AudioFiles::read (file ("demo.wav"));
    EXPECT_EQ (demo.sampleRate, 22050.0);
    EXPECT_EQ (demo.samples.getNumChannels(), 1);
    // 22050 Hz × (6 s phrase + 2 s tail) = 176400 frames on the one channel that --mono gives.
    EXPECT_EQ (demo.samples.getNumSamples(), (6 + 2) * 22050); // phrase and the plug-in's 2 s tail
    // Checks that the phrase part itself, channel 0 over its first 6 s, is not silent.
    EXPECT_GT (demo.samples.getRMSLevel (0, 0, 6 * 22050), 0.01f);
}

// One stereo signal is written as 16-bit WAV, AIFF and FLAC at 32000 Hz. All three store the same
// 16-bit samples, so the renders must match byte for byte.
TEST_F (HostCommands, ReadsWavAiffAndFlacAlike)
{
    juce::AudioBuffer<float> signal (2, 3000);
    for (int i = 0; i < 3000; ++i)
    {
        signal.setSample (0, i, 0.5f * std::sin (0.03f * static_cast<float> (i)));
        signal.setSample (1, i, 0.25f * std::sin (0.07f * static_cast<float> (i)));
    }
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::AudioFormat* formats[] = { &wav, &aiff, &flac };
    const char* names[] = { "in.wav", "in.aiff", "in.flac" };
    for (int f = 0; f < 3; ++f)
    {
        // The writer goes out of scope at the end of each iteration, which finishes the file
        // before the renders below open it.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            formats[f]->createWriterFor (file (names[f]).createOutputStream().release(), 32000.0, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (signal, 0, 3000));
    }

    juce::MemoryBlock outputs[3];
    for (int f = 0; f < 3; ++f)
    {
        SCOPED_TRACE (names[f]);
        // 0.1 s of tail at 32000 Hz adds 3200 frames to the 3000 input frames.
        const auto r = run ({ "render", "Vorsk FX", names[f], "out" + juce::String (f) + ".wav", "--tail", "0.1" });
        ASSERT_EQ (r.exitCode, 0) << r.output;
        ASSERT_TRUE (file ("out" + juce::String (f) + ".wav").loadFileAsData (outputs[f]));
        EXPECT_EQ (AudioFiles::read (file ("out" + juce::String (f) + ".wav")).samples.getNumSamples(), 3000 + 3200);
    }
    // Byte-identical outputs show that the input format has no effect once the samples are
    // decoded.
    EXPECT_EQ (outputs[0], outputs[1]);
    EXPECT_EQ (outputs[0], outputs[2]);
}

TEST_F (HostCommands, StateSavedByTheHostRestoresParametersAndProgram)
{
    // Saves with program 3 and then cutoff1 = 900, so the stored state must hold both the program
    // and the parameter value set after it.
    auto r = run ({ "state", "save", "Tamsel FX", "s.aupreset", "--program", "3", "--set", "cutoff1=900" });
    ASSERT_EQ (r.exitCode, 0) << r.output;

    r = run ({ "state", "show", "s.aupreset" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.says ("plug-in: Tamsel FX")) << r.output;
    EXPECT_TRUE (r.says ("state STATE, program 3 (Areola Sweep)")) << r.output;
    // Matched exactly, including spacing and the trailing newline, so any change to the column
    // layout of `state show` breaks this line.
    EXPECT_TRUE (r.says ("  0   cutoff1    900.00024    900.00024    900 Hz\n")) << r.output;

    r = run ({ "info", "Tamsel FX", "--json", "--state", "s.aupreset" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    const auto info = json (r);
    // Loading the state through info must restore program 3 as well as the parameter text.
    EXPECT_EQ (static_cast<int> (info["currentProgram"]), 3);
    EXPECT_EQ (valueText (info, "cutoff1"), "900 Hz");

    // Rendering from the state is rendering with the same settings.
    ASSERT_EQ (run ({ "render", "Tamsel FX", "a.wav", "--rate", "8000", "--state", "s.aupreset" }).exitCode, 0);
    // The same program and --set given as options, with the same rate, must give a WAV identical
    // to the render from the state file.
    ASSERT_EQ (
        run ({ "render", "Tamsel FX", "b.wav", "--rate", "8000", "--program", "3", "--set", "cutoff1=900" }).exitCode,
        0);
    juce::MemoryBlock a, b;
    file ("a.wav").loadFileAsData (a);
    file ("b.wav").loadFileAsData (b);
    EXPECT_EQ (a, b);
}

TEST_F (HostCommands, InfoListsEveryParameterAndProgram)
{
    // The name is given in lower case, yet the reported name is "Vorsk FX", so plug-in lookup
    // ignores case.
    auto r = run ({ "info", "vorsk fx", "--json" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    const auto info = json (r);
    EXPECT_EQ (info["name"].toString(), "Vorsk FX");
    EXPECT_EQ (info["factory"].toString(), "Vorsk_FXAUFactory");
    // ASSERT rather than EXPECT, because index 27 below is only valid when there are 28
    // parameters.
    ASSERT_EQ (info["parameters"].getArray()->size(), 28);
    EXPECT_EQ (info["programs"].getArray()->size(), 8);
    const auto last = info["parameters"][27];
    EXPECT_EQ (last["id"].toString(), "bypass");
    EXPECT_EQ (last["defaultText"].toString(), "Off");
    // The host id is the id string's hash, taken as unsigned and masked to 31 bits so it is never
    // negative.
    EXPECT_EQ (static_cast<juce::int64> (last["hostId"]),
               static_cast<juce::int64> (static_cast<uint32_t> (juce::String ("bypass").hashCode()) & 0x7fffffffu));

    // A stepped parameter takes its choice's text or its step number.
    for (const auto* order : { "order=2", "order=vorsk > tamsel > gurrow" })
    {
        // The step number 2 and the choice text in a different case must both select the same
        // choice.
        r = run ({ "info", "Marvane Chain", "--json", "--set", order });
        ASSERT_EQ (r.exitCode, 0) << r.output;
        EXPECT_EQ (valueText (json (r), "order"), "Vorsk > Tamsel > Gurrow");
    }

    // Every parameter takes the text it shows, as well as a plain number.
    juce::StringArray args { "info", "Tamsel FX", "--json" };
    // Each value is given in the form the parameter displays, units included. cutoff2 alone is a
    // bare number, to show that plain numbers still work and come back as "900 Hz".
    for (const auto* set : { "cutoff1=4.08 kHz",
                             "resonance=30 %",
                             "bandpass=LP/BP",
                             "shape=S&H",
                             "sweep=1.8 oct",
                             "fbtime=250 ms",
                             "output=-6.0 dB",
                             "bypass=On",
                             "cutoff2=900" })
        args.addArray ({ "--set", set });
    r = run (args);
    ASSERT_EQ (r.exitCode, 0) << r.output;
    const auto typed = json (r);
    EXPECT_EQ (valueText (typed, "cutoff1"), "4.08 kHz");
    EXPECT_EQ (valueText (typed, "resonance"), "30 %");
    EXPECT_EQ (valueText (typed, "bandpass"), "LP/BP");
    EXPECT_EQ (valueText (typed, "shape"), "S&H");
    EXPECT_EQ (valueText (typed, "sweep"), "1.8 oct");
    EXPECT_EQ (valueText (typed, "fbtime"), "250 ms");
    EXPECT_EQ (valueText (typed, "output"), "-6.0 dB");
    EXPECT_EQ (valueText (typed, "bypass"), "On");
    EXPECT_EQ (valueText (typed, "cutoff2"), "900 Hz");

    // Without --json, info prints a human table; these substrings pin the cutoff1 range and the
    // program count of 10.
    r = run ({ "info", "Tamsel FX" });
    ASSERT_EQ (r.exitCode, 0);
    EXPECT_TRUE (r.says ("cutoff1")) << r.output;
    EXPECT_TRUE (r.says ("20 .. 20000")) << r.output;
    EXPECT_TRUE (r.says ("Programs (10)")) << r.output;
}

TEST_F (HostCommands, ListFindsBundlesWhereItIsTold)
{
    // Uses run's default plug-in folder, which holds the deliverables but not the test bundle.
    auto r = run ({ "list" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.says ("Tamsel_FXAUFactory")) << r.output;
    EXPECT_FALSE (r.says ("Marvane Test"));

    // The empty second argument drops the default folder, so only the --plugins folder is listed.
    r = run ({ "list", "--plugins", MARVANE_TEST_PLUGIN_DIR }, {});
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.says ("Marvane Test")) << r.output;
    EXPECT_TRUE (r.says ("1.0.0")) << r.output;
    EXPECT_FALSE (r.says ("Tamsel FX"));

    // Folders are separated by colons. A missing folder in the environment path is skipped rather
    // than fatal, since the list still succeeds.
    r = run ({ "list" }, {}, { "MARVANE_PLUGIN_PATH=/nowhere:" MARVANE_TEST_PLUGIN_DIR });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.says ("Marvane_TestAUFactory")) << r.output;
    EXPECT_FALSE (r.says ("Tamsel FX"));

    // A missing folder named by --plugins, unlike one from the environment, is an error.
    r = run ({ "list", "--plugins", "nowhere" }, {});
    EXPECT_EQ (r.exitCode, 1);
    EXPECT_TRUE (r.says ("plug-in folder nowhere does not exist")) << r.output;

    // A bundle by path needs no search folder.
    const auto bundle = juce::File (MARVANE_TEST_PLUGIN_DIR).getChildFile ("Marvane Test.component");
    r = run ({ "info", bundle.getFullPathName() }, {});
    EXPECT_EQ (r.exitCode, 0) << r.output;

    // The fixture's working directory exists but holds no bundles, which gives its own error.
    r = run ({ "list", "--plugins", dir.getFullPathName() }, {});
    EXPECT_EQ (r.exitCode, 1);
    EXPECT_TRUE (r.says ("no plug-ins found")) << r.output;
}

TEST_F (HostCommands, SnapshotPaintsTheEditorAtTheAskedWidthAndStage)
{
    const juce::String plugins (MARVANE_TEST_PLUGIN_DIR);
    auto r =
        run ({ "snapshot", "Marvane Test", "shot.png", "--width", "600", "--stage", "2", "--feed", "0.05" }, plugins);
    ASSERT_EQ (r.exitCode, 0) << r.output;
    const auto image = juce::ImageFileFormat::loadFrom (file ("shot.png"));
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 600);
    // At width 600 the test plug-in's editor is 300 high, a 2:1 ratio. The centre pixel at (300,
    // 150) must be opaque blue in JUCE's ARGB form.
    EXPECT_EQ (image.getHeight(), 300);
    EXPECT_EQ (image.getPixelAt (300, 150), juce::Colour (0xff0000ff));

    // A second snapshot replaces marvane's own file.
    r = run ({ "snapshot", "Marvane Test", "shot.png" }, plugins);
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_EQ (juce::ImageFileFormat::loadFrom (file ("shot.png")).getWidth(), 400);

    // A deliverable's editor keeps its aspect ratio; one without an editor says so.
    for (const auto* plugin : { "Tamsel FX", "Marvane Chain" })
    {
        SCOPED_TRACE (plugin);
        // Removing d.png first keeps the no-editor branch's exists() check from seeing an earlier
        // file.
        file ("d.png").deleteFile();
        r = run ({ "info", plugin, "--json" });
        // Whether the plug-in has an editor is read from info, so the test follows either state.
        const bool hasEditor = static_cast<bool> (json (r)["editor"]);
        r = run ({ "snapshot", plugin, "d.png", "--width", "672" });
        if (hasEditor)
        {
            ASSERT_EQ (r.exitCode, 0) << r.output;
            const auto shot = juce::ImageFileFormat::loadFrom (file ("d.png"));
            EXPECT_EQ (shot.getWidth(), 672);
            // The expected height-to-width ratios. At width 672 they give heights of about 353.5
            // and 401, and the 0.002 tolerance allows about 1.3 px.
            const double ratio = juce::String (plugin) == "Tamsel FX" ? 707.0 / 1344.0 : 802.0 / 1344.0;
            EXPECT_NEAR (shot.getHeight() / 672.0, ratio, 0.002);
        }
        else
        {
            EXPECT_EQ (r.exitCode, 1);
            EXPECT_TRUE (r.says (juce::String (plugin) + " has no editor yet")) << r.output;
            EXPECT_FALSE (file ("d.png").exists());
        }
    }
}

TEST_F (HostCommands, SnapshotShowsTheChainStageAsked)
{
    auto r = run ({ "info", "Marvane Chain", "--json" });
    // The stage comparison needs an editor, so without one the test is skipped rather than failed.
    if (!static_cast<bool> (json (r)["editor"]))
        GTEST_SKIP() << "the chain has no editor yet";

    juce::Image shots[2];
    const char* stages[] = { "0", "2" };
    for (int i = 0; i < 2; ++i)
    {
        const auto name = "stage" + juce::String (stages[i]) + ".png";
        r = run ({ "snapshot", "Marvane Chain", name, "--width", "672", "--stage", stages[i] });
        ASSERT_EQ (r.exitCode, 0) << r.output;
        shots[i] = juce::ImageFileFormat::loadFrom (file (name));
        ASSERT_TRUE (shots[i].isValid());
    }
    int differing = 0;
    // Samples every fourth pixel in both directions, from row 60 down to skip the header. At width
    // 672 that is 168 samples per row, and more than 1000 must differ between stages 0 and 2.
    for (int y = 60; y < shots[0].getHeight(); y += 4)
        for (int x = 0; x < shots[0].getWidth(); x += 4)
            differing += shots[0].getPixelAt (x, y) != shots[1].getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 1000); // a different panel below the header

    // Stage 3 is rejected while stage 2 was accepted above. As with every error, no image file may
    // be left behind.
    r = run ({ "snapshot", "Marvane Chain", "bad.png", "--stage", "3" });
    EXPECT_EQ (r.exitCode, 1);
    EXPECT_TRUE (r.says ("has no stage 3")) << r.output;
    EXPECT_FALSE (file ("bad.png").exists());
}
