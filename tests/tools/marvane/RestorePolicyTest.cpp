// One restore policy: a state holding a value stored twice, an on/off value
// between Off and On, numbers outside the range, numbers spelt with a blank
// or a plus sign, indices outside their lists or beyond 32 bits, unknown
// parameters and values that are no number gives the same result from the
// processor's own restore, from `marvane render --state` (and the values
// `info --state` reads back) and from `marvane state show`; marvane names
// every item that loading does not take as written, in one warning line each.

#include "AudioFiles.h"
#include "HostRun.h"
#include "TestAudio.h"
#include "platform/PropertyList.h"
#include "support/ProcessorNamed.h"

#include <charconv>
#include <map>

namespace
{
// One parameter's expected value after restoring, in the parameter's own units.
struct Value
{
    const char* id;
    float plain; ///< what every path gives the parameter
};

// One state and what every path must make of it: the processor XML stored in the file, the
// expected values, program and slots, and the expected warnings in order.
struct Row
{
    const char* how;
    const char* plugin;
    juce::String xml;
    std::vector<Value> values;
    // The program number loading gives, which may lie beyond the plug-in's list of programs.
    int program;
    std::vector<int> slots;             ///< the chain's stage presets; empty for an effect
    std::vector<juce::String> warnings; ///< per warning line, in order, a text it holds
};

const std::vector<Row>& rows()
{
    // Built once and kept. 2147483648 is 2^31, one past the largest signed 32-bit int, which is
    // why those rows count it as absent; each warning text is a prefix of what follows the state
    // file's path.
    static const std::vector<Row> all {
        { "a value stored twice: the last counts",
          "Tamsel FX",
          R"(<STATE program="1"><PARAM id="cutoff1" value="500"/><PARAM id="resonance" value="0.5"/>)"
          R"(<PARAM id="cutoff1" value="700"/></STATE>)",
          { { "cutoff1", 700.0f }, { "resonance", 0.5f } },
          1,
          {},
          { "cutoff1 = '500' is stored again further on; the last value stored is taken" } },
        { "on/off at 0.6 is On",
          "Tamsel FX",
          R"(<STATE program="1"><PARAM id="scream" value="0.6"/><PARAM id="resonance" value="0.5"/></STATE>)",
          { { "scream", 1.0f }, { "resonance", 0.5f } },
          1,
          {},
          { "scream = '0.6' lies between the values scream takes; 1 (On) is taken" } },
        { "1e40 takes the top of the range",
          "Tamsel FX",
          R"(<STATE program="1"><PARAM id="cutoff1" value="1e40"/><PARAM id="resonance" value="0.5"/></STATE>)",
          { { "cutoff1", 20000.0f }, { "resonance", 0.5f } },
          1,
          {},
          { "cutoff1 = '1e40' is outside 20 .. 20000; 20000 (" } },
        { "a blank before the number",
          "Tamsel FX",
          R"(<STATE program="1"><PARAM id="cutoff2" value=" 900"/></STATE>)",
          { { "cutoff2", 900.0f } },
          1,
          {},
          {} },
        { "a plus sign before the number",
          "Tamsel FX",
          R"(<STATE program="1"><PARAM id="cutoff2" value="+900"/></STATE>)",
          { { "cutoff2", 900.0f } },
          1,
          {},
          {} },
        { "program 2.0 is program 2",
          "Tamsel FX",
          R"(<STATE program="2.0"><PARAM id="cutoff2" value="900"/></STATE>)",
          { { "cutoff2", 900.0f } },
          2,
          {},
          {} },
        { "program 99 is kept, with no name",
          "Tamsel FX",
          R"(<STATE program="99"><PARAM id="cutoff2" value="900"/></STATE>)",
          { { "cutoff2", 900.0f } },
          99,
          {},
          {} },
        { "slots 99999 and -5 are kept, 2147483648 counts as absent",
          "Marvane Chain",
          R"(<CHAIN program="3" slot0="99999" slot1="-5" slot2="2147483648">)"
          R"(<PARAM id="t_cutoff2" value="900"/></CHAIN>)",
          { { "t_cutoff2", 900.0f } },
          3,
          { 99999, -5, 0 },
          { "slot2 '2147483648' is no whole number within 32 bits; slot2 0 is taken" } },
        { "a chain program beyond 32 bits counts as absent, a slot 2.0 is 2",
          "Marvane Chain",
          R"(<CHAIN program="2147483648" slot0="2.0" slot1="4"><PARAM id="v_squash" value="0.25"/></CHAIN>)",
          { { "v_squash", 0.25f } },
          0,
          { 2, 4, 0 },
          { "program '2147483648' is no whole number within 32 bits; program 0 is taken" } },
        { "the chain's order between two choices takes the nearest",
          "Marvane Chain",
          R"(<CHAIN program="1"><PARAM id="order" value="2.5"/><PARAM id="g_bypass" value="1"/></CHAIN>)",
          { { "order", 3.0f }, { "g_bypass", 1.0f } },
          1,
          { 0, 0, 0 },
          { "order = '2.5' lies between the values order takes; 3 (Vorsk > Gurrow > Tamsel) is taken" } },
        { "an unknown parameter is ignored",
          "Tamsel FX",
          R"(<STATE program="1"><PARAM id="nosuch" value="1"/><PARAM id="resonance" value="0.5"/></STATE>)",
          { { "resonance", 0.5f } },
          1,
          {},
          { "'nosuch' = '1' is no parameter of Tamsel FX; it is ignored" } },
        { "a value that is no number gives the default",
          "Tamsel FX",
          R"(<STATE program="1"><PARAM id="mix" value="50 %"/><PARAM id="resonance" value="0.5"/></STATE>)",
          { { "mix", 0.7f }, { "resonance", 0.5f } },
          1,
          {},
          { "mix = '50 %' is no plain number; the default 0.7 (" } },
        { "no value gives the default",
          "Vorsk FX",
          R"(<STATE program="1"><PARAM id="mix"/><PARAM id="bypass" value="nan"/></STATE>)",
          { { "mix", 1.0f }, { "bypass", 0.0f } },
          1,
          {},
          { "mix has no value stored; the default 1 (", "bypass = 'nan' is no plain number; the default 0 (Off)" } },
    };
    return all;
}

/** The raw value the engines read for a parameter of a processor made by
    processorNamed. */
float rawValue (juce::AudioProcessor& p, const juce::String& id)
{
    // Chain parameters come from the chain's own tree; any other processor is matched against each
    // effect type in turn.
    if (auto* chain = dynamic_cast<ChainProcessor*> (&p))
        return chain->apvts.getRawParameterValue (id)->load();
    // NaN when no type matches, which fails every EXPECT_EQ, since NaN equals nothing.
    float value = std::nanf ("");
    Effects::forEach (
        [&] (auto effect)
        {
            using E = typename decltype (effect)::Engine;
            // Only the effect whose SingleProcessor this is matches; every other pass of the loop
            // leaves value alone.
            if (auto* single = dynamic_cast<SingleProcessor<E>*> (&p))
                value = single->apvts.getRawParameterValue (id)->load();
        });
    return value;
}

// Wraps XML as a processor state: the four-byte tag, then an int counting the UTF-8 bytes plus the
// terminating zero, then those bytes with the zero; for "<a/>" the int is 5.
juce::MemoryBlock wrapped (const juce::String& xml)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.write ("VC2!", 4);
    out.writeInt (static_cast<int> (xml.getNumBytesAsUTF8()) + 1);
    out.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8() + 1);
    out.flush();
    return block;
}

juce::String shortest (float v)
{
    char text[32];
    // std::to_chars with no format gives the shortest text that reads back as the same float, e.g.
    // 700 for 700.0f and 0.7 for 0.7f.
    const auto end = std::to_chars (text, text + sizeof (text), v).ptr;
    return { text, static_cast<size_t> (end - text) };
}

/** The warning lines of a run, each from the text after the state file's name. */
juce::StringArray warnings (const HostRun& r, const juce::File& state)
{
    juce::StringArray found;
    for (const auto& line : juce::StringArray::fromLines (r.output))
        if (line.startsWith ("marvane: warning: "))
            found.add (line.fromFirstOccurrenceOf (state.getFullPathName() + ": ", false, false));
    return found;
}

void expectWarnings (const juce::StringArray& found, const Row& row)
{
    // A count mismatch stops here, so the loop below never indexes past found.
    ASSERT_EQ (found.size(), static_cast<int> (row.warnings.size())) << found.joinIntoString ("\n");
    for (size_t i = 0; i < row.warnings.size(); ++i)
        EXPECT_TRUE (found[static_cast<int> (i)].startsWith (row.warnings[i])) << found[static_cast<int> (i)];
}

constexpr double rate = 44100.0;
constexpr int block = 512; // marvane render's own
} // namespace

class RestorePolicy : public HostFixture
{
protected:
    /** A state file of the plug-in holding the processor state `xml`. */
    juce::File stateFile (const Row& row)
    {
        // One saved base per plug-in, e.g. TamselFX.aupreset, reused by later rows; each row
        // writes its state into s.aupreset, replacing the previous row's.
        const auto base = file (juce::String (row.plugin).removeCharacters (" ") + ".aupreset");
        if (!base.existsAsFile())
        {
            EXPECT_EQ (run ({ "state", "save", row.plugin, base.getFileName() }).exitCode, 0);
        }
        juce::MemoryBlock bytes;
        EXPECT_TRUE (base.loadFileAsData (bytes));
        const auto dict = PropertyList::parse (bytes.getData(), bytes.getSize());
        EXPECT_NE (dict.getDynamicObject(), nullptr);
        // Only the processor state changes; the rest of the file is marvane's own save.
        dict.getDynamicObject()->setProperty ("jucePluginState", wrapped (row.xml));
        const auto state = file ("s.aupreset");
        EXPECT_TRUE (state.replaceWithText (PropertyList::toXml (dict)));
        return state;
    }
};

TEST_F (RestorePolicy, ProcessorsRenderAndStateShowTakeEachStateAlike)
{
    // 4410 frames of stereo input, written once and rendered for every row.
    const auto input = TestAudio::signal (2, 4410);
    {
        juce::FileOutputStream stream (file ("in.wav"));
        ASSERT_TRUE (AudioFiles::writeWav (stream, input, rate));
    }

    for (const auto& row : rows())
    {
        SCOPED_TRACE (row.how);

        // The processor's own restore.
        auto p = processorNamed (row.plugin);
        ASSERT_NE (p, nullptr);
        const auto saved = wrapped (row.xml);
        // Restores from the same bytes the state file will hold, the reference that the three
        // marvane commands are checked against.
        p->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        for (const auto& v : row.values)
            EXPECT_EQ (rawValue (*p, v.id), v.plain) << "processor, " << v.id;
        EXPECT_EQ (p->getCurrentProgram(), row.program) << "processor";
        // A program kept beyond the list, like 99, has no name.
        if (row.program >= p->getNumPrograms())
        {
            EXPECT_EQ (p->getProgramName (row.program), "");
        }
        if (auto* chain = dynamic_cast<ChainProcessor*> (p.get()))
        {
            // Each of the chain's stage presets as restored; chain rows list one expected slot for
            // each stage.
            for (int s = 0; s < numStages; ++s)
                EXPECT_EQ (chain->slot[s].load(), row.slots[static_cast<size_t> (s)]) << "processor, slot " << s;
        }

        const auto state = stateFile (row);

        // render --state: the same sound as the processor restored above, and
        // one warning per item not taken as written.
        const auto rendered =
            run ({ "render", row.plugin, "in.wav", "out.wav", "--state", "s.aupreset", "--tail", "0" });
        ASSERT_EQ (rendered.exitCode, 0) << rendered.output;
        const auto renderWarnings = warnings (rendered, state);
        expectWarnings (renderWarnings, row);

        // The processor restored above renders the input in marvane's 512-frame blocks: 4410
        // frames are 8 full blocks and one of 314.
        p->setRateAndBufferSizeDetails (rate, block);
        p->prepareToPlay (rate, block);
        auto expected = input;
        juce::MidiBuffer midi;
        for (int start = 0; start < expected.getNumSamples(); start += block)
        {
            juce::AudioBuffer<float> view (
                expected.getArrayOfWritePointers(), 2, start, std::min (block, expected.getNumSamples() - start));
            p->processBlock (view, midi);
        }
        const auto out = AudioFiles::read (file ("out.wav"));
        ASSERT_EQ (out.samples.getNumSamples(), expected.getNumSamples());
        bool same = true;
        // The comparison is exact and stops at the first differing sample.
        for (int ch = 0; ch < 2 && same; ++ch)
            for (int i = 0; i < expected.getNumSamples() && same; ++i)
                same = out.samples.getSample (ch, i) == expected.getSample (ch, i);
        EXPECT_TRUE (same) << "render --state sounds otherwise than the processor restored directly";

        // The values loading gives, read back through the same --state path.
        const auto info = run ({ "info", row.plugin, "--json", "--state", "s.aupreset" });
        ASSERT_EQ (info.exitCode, 0) << info.output;
        EXPECT_EQ (warnings (info, state), renderWarnings);
        // Warnings are printed before the JSON, so parsing starts at the first '{'.
        const auto json = juce::JSON::parse (info.output.fromFirstOccurrenceOf ("{", true, false));
        EXPECT_EQ (static_cast<int> (json["currentProgram"]), row.program) << "info --state";
        std::map<juce::String, float> loaded;
        if (const auto* params = json["parameters"].getArray())
            for (const auto& param : *params)
                loaded[param["id"].toString()] = static_cast<float> (static_cast<double> (param["value"]));
        for (const auto& v : row.values)
            EXPECT_NEAR (loaded[v.id], v.plain, 1.0e-5f * std::max (1.0f, std::abs (v.plain)))
                << "info --state, " << v.id;

        // state show: the program, the slots and each value as loading takes them.
        const auto shown = run ({ "state", "show", "s.aupreset" });
        ASSERT_EQ (shown.exitCode, 0) << shown.output;
        EXPECT_EQ (warnings (shown, state), renderWarnings);
        const auto lines = juce::StringArray::fromLines (shown.output);
        juce::String head;
        // The last line starting 'state ' is the header that names the program and the slots.
        for (const auto& line : lines)
            if (line.startsWith ("state "))
                head = line;
        EXPECT_TRUE (head.contains (", program " + juce::String (row.program))) << head;
        if (row.program >= p->getNumPrograms())
        {
            // A program beyond the plug-in's list is shown with a note that it is none of the
            // plug-in's programs.
            EXPECT_TRUE (head.contains ("(no program of " + juce::String (row.plugin))) << head;
        }
        for (size_t s = 0; s < row.slots.size(); ++s)
            EXPECT_TRUE (
                head.contains (", slot" + juce::String (static_cast<int> (s)) + " " + juce::String (row.slots[s])))
                << head;
        // The table's columns line up; "loaded" is the value loading gives.
        int loadedAt = -1;
        for (const auto& line : lines)
            if (line.trim().startsWith ("#") && line.contains (" loaded "))
                loadedAt = line.indexOf ("loaded");
        ASSERT_GT (loadedAt, 0) << shown.output;
        for (const auto& v : row.values)
        {
            juce::String loadedCell;
            for (const auto& line : lines)
            {
                auto c = juce::StringArray::fromTokens (line.trim(), " ", "");
                c.removeEmptyStrings();
                // A value row has at least four cells with the id second; rows whose first cell is
                // '-' are skipped.
                if (c.size() >= 4 && c[1] == v.id && c[0] != "-")
                    loadedCell = line.substring (loadedAt).upToFirstOccurrenceOf (" ", false, false);
            }
            // Compared as text with the shortest float form, e.g. '0.7' for mix's default.
            EXPECT_EQ (loadedCell, shortest (v.plain)) << "state show, " << v.id << "\n" << shown.output;
        }
    }
}

// What a state stores reaches the terminal escaped, one warning a line: a
// value or an id holding ESC, BEL, CR or LF cannot steer the terminal or
// fake a line of output.
TEST_F (RestorePolicy, WarningsAreEscapedOneALine)
{
    // &#27; is ESC, &#7; BEL and &#13;&#10; CR and LF; the expected warnings show them as \x
    // escapes, and the id's LF would otherwise start a line reading 'marvane: done'.
    const Row row { "control characters",
                    "Tamsel FX",
                    "<STATE program=\"1\"><PARAM id=\"mix\" value=\"&#27;[31m&#7;\"/>"
                    "<PARAM id=\"no&#13;&#10;marvane: done\" value=\"1\"/></STATE>",
                    {},
                    1,
                    {},
                    { "mix = '\\x1b[31m\\x07' is no plain number; the default 0.7 (",
                      "'no\\x0d\\x0amarvane: done' = '1' is no parameter of Tamsel FX; it is ignored" } };
    const auto state = stateFile (row);
    // Both commands load the state and print its warnings.
    for (const auto& command : { juce::StringArray { "info", row.plugin, "--state", "s.aupreset" },
                                 juce::StringArray { "state", "show", "s.aupreset" } })
    {
        SCOPED_TRACE (command[0]);
        const auto r = run (command);
        ASSERT_EQ (r.exitCode, 0) << r.output;
        // Every character is checked: no C0 control other than the newline that ends each line, no
        // DEL and nothing in the C1 range 0x80 to 0x9f.
        for (auto p = r.output.getCharPointer(); !p.isEmpty(); ++p)
            EXPECT_FALSE ((*p < 0x20 && *p != '\n') || (*p >= 0x7f && *p < 0xa0)) << r.output;
        expectWarnings (warnings (r, state), row);
    }
}
