// The component client seen from a host, through the test component.

#include "UnitTestSupport.h"
#include "tests/platform/TestProcessor.h"

using namespace UnitTestSupport;

namespace
{
// Throws when the identifier is absent, so a missing parameter fails the test with a message
// instead of dereferencing null. gtest reports the escaped exception as a failure of the running
// test.
const MvParameterInfo& param (HostedUnit& unit, const char* id)
{
    auto* p = unit.findParameter (id);
    if (p == nullptr)
        throw std::runtime_error (std::string ("no parameter ") + id);
    return *p;
}
} // namespace

// Loading through the bundle's own factory name and through JuceAUFactory must give the very same
// interface pointer. A description with a different subtype must be refused with nullptr.
TEST (UnitClient, BundleDescribesItsComponentAndBothFactoriesAnswer)
{
    const auto b = bundle (testPluginDir(), "Marvane Test");
    EXPECT_EQ (b.name, "Marvane Test");
    EXPECT_EQ (b.factoryName, "Marvane_TestAUFactory");
    EXPECT_EQ (ComponentBundle::codeText (b.description.type), "aufx");
    EXPECT_EQ (ComponentBundle::codeText (b.description.subtype), "Mtst");

    const auto& api = load (b);
    EXPECT_EQ (api.description.subtype, b.description.subtype);
    EXPECT_EQ (api.description.manufacturer, b.description.manufacturer);

    juce::String error;
    // Each copy of the bundle differs from the original only in the field under test, so each load
    // isolates that one change.
    auto twin = b;
    twin.factoryName = "JuceAUFactory";
    EXPECT_EQ (twin.load (error), &api);

    auto other = b;
    other.description.subtype = MV_FOURCC ('N', 'o', 'p', 'e');
    EXPECT_EQ (other.load (error), nullptr);
}

// Counts start at zero. The message system runs while at least one instance is open and stops when
// the last one closes, and the second round shows that it can start again.
TEST (UnitClient, MessageSystemRunsFromTheFirstInstanceToTheLast)
{
    const auto& api = testComponent();
    EXPECT_EQ (api.liveInstances(), 0u);
    EXPECT_EQ (api.messageSystemRunning(), 0u);

    for (int round = 0; round < 2; ++round) // and starts again after a shutdown
    {
        auto a = open (api);
        EXPECT_EQ (api.messageSystemRunning(), 1u);
        auto b = open (api);
        EXPECT_EQ (api.liveInstances(), 2u);
        // Closing the first of two instances must leave the message system running for the other.
        a.reset();
        EXPECT_EQ (api.liveInstances(), 1u);
        EXPECT_EQ (api.messageSystemRunning(), 1u);
        b.reset();
        EXPECT_EQ (api.liveInstances(), 0u);
        EXPECT_EQ (api.messageSystemRunning(), 0u);
    }
}

// Parameters appear in the processor's layout order with index 0..3. Each id is the identifier's
// JUCE hash with the top bit cleared, which keeps ids within 31 bits.
TEST (UnitClient, PublishesParametersUnderHashedIdsWithTheirTexts)
{
    auto unit = open (testComponent());
    ASSERT_EQ (unit->parameters().size(), 4u);

    const char* const ids[] = { "gain", "smooth", "colour", "bypass" };
    for (int i = 0; i < 4; ++i)
    {
        const auto& p = unit->parameters()[static_cast<size_t> (i)];
        EXPECT_EQ (juce::String (p.identifier), ids[i]);
        EXPECT_EQ (p.index, i);
        EXPECT_EQ (p.id, static_cast<uint32_t> (juce::String (ids[i]).hashCode()) & 0x7fffffffu);
    }

    const auto& gain = param (*unit, "gain");
    EXPECT_EQ (juce::String (gain.name), "Gain");
    EXPECT_FLOAT_EQ (gain.plainMin, -24.0f);
    EXPECT_FLOAT_EQ (gain.plainMax, 24.0f);
    // Continuous parameters take host values in 0..1, so 0.75 on the -24..24 dB gain is -24 + 0.75
    // * 48 = 12 dB.
    EXPECT_FLOAT_EQ (gain.maxValue, 1.0f);
    EXPECT_EQ (unit->valueText (gain, 0.75f), "12.0 dB");

    const auto& colour = param (*unit, "colour");
    // Three choices give numSteps 3 and host values 0, 1 and 2, where 1 reads as the second name.
    EXPECT_EQ (colour.numSteps, 3u);
    EXPECT_FLOAT_EQ (colour.maxValue, 2.0f); // stepped: host values are step numbers
    EXPECT_EQ (unit->valueText (colour, 1.0f), "Green");

    const auto& bypass = param (*unit, "bypass");
    EXPECT_TRUE ((bypass.flags & MV_PARAM_BOOLEAN) != 0);
    EXPECT_EQ (unit->valueText (bypass, 1.0f), "On");
    // Lookup by identifier ignores case and returns the same entry, and an unknown identifier
    // returns null.
    EXPECT_EQ (unit->findParameter ("GAIN"), &gain);
    EXPECT_EQ (unit->findParameter ("nothing"), nullptr);
}

// Text becomes a host value: gain "6" gives (6 + 24) / 48 = 30/48, and "1e1" gives 34/48.
// Surrounding spaces and exponents are accepted. Hex, units, empty text, non-finite numbers and
// invalid UTF-8 are refused, and numbers past the range report out of range.
TEST (UnitClient, ParsesTypedValuesAndRefusesNonsense)
{
    auto unit = open (testComponent());
    struct Case
    {
        const char* id;
        const char* text;
        MvStatus status;
        float value;
    };
    // Bool parameters take their shown texts, words such as false, and 0 or 1. The choice
    // parameter takes a name in any case or a step number, and a step number past the last choice
    // is invalid rather than out of range.
    const Case cases[] = {
        { "gain", "6", MV_OK, 30.0f / 48.0f },
        { "gain", " -24 ", MV_OK, 0.0f },
        { "gain", "1e1", MV_OK, 34.0f / 48.0f },
        { "gain", "24", MV_OK, 1.0f },
        { "gain", "100", MV_ERR_OUT_OF_RANGE, 0.0f }, // never quietly limited
        { "gain", "0x10", MV_ERR_INVALID_VALUE, 0.0f },
        { "gain", "inf", MV_ERR_INVALID_VALUE, 0.0f },
        { "gain", "abc", MV_ERR_INVALID_VALUE, 0.0f },
        { "gain", "6 dB", MV_ERR_INVALID_VALUE, 0.0f },
        { "gain", "", MV_ERR_INVALID_VALUE, 0.0f },
        { "gain", "nan", MV_ERR_INVALID_VALUE, 0.0f },
        { "gain", "6\xc0\xa0", MV_ERR_INVALID_VALUE, 0.0f }, // not UTF-8: an overlong space
        { "bypass", "On", MV_OK, 1.0f },
        { "bypass", "false", MV_OK, 0.0f },
        { "bypass", "1", MV_OK, 1.0f },
        { "bypass", "maybe", MV_ERR_INVALID_VALUE, 0.0f },
        { "colour", "blue", MV_OK, 2.0f },
        { "colour", "1", MV_OK, 1.0f },
        { "colour", "3", MV_ERR_INVALID_VALUE, 0.0f },
        { "colour", "Purple", MV_ERR_INVALID_VALUE, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.id) + "=" + c.text);
        // Every expected value lies in 0..2, so a value the call never wrote would stand out as
        // -1.
        float value = -1.0f;
        EXPECT_EQ (unit->api().valueFromString (unit->handle(), param (*unit, c.id).id, c.text, &value), c.status);
        if (c.status == MV_OK)
        {
            EXPECT_NEAR (value, c.value, 1e-6f);
        }
    }
    float value = 0.0f;
    // An id that no parameter has is refused both by parsing and by setting.
    EXPECT_EQ (unit->api().valueFromString (unit->handle(), 12345u, "1", &value), MV_ERR_INVALID_PARAMETER);
    EXPECT_EQ (unit->api().setParameter (unit->handle(), 12345u, 1.0f), MV_ERR_INVALID_PARAMETER);
}

// The deliverables' parameters read text one way, in the stand-in as in
// JUCE's clients: what they show, and bare numbers as plain values.
TEST (UnitClient, DeliverablesReadTheTextsTheyShowAndRefuseTheRest)
{
    // Skips unless both built plug-in bundles exist, since the rest of the tests need only the
    // test component.
    const auto dir = pluginDir();
    if (!dir.getChildFile ("Tamsel FX.component").isDirectory() ||
        !dir.getChildFile ("Marvane Chain.component").isDirectory())
        GTEST_SKIP() << "deliverables not built";

    struct Case
    {
        const char* plugin;
        const char* id;
        const char* text;
        MvStatus status;
        float plain; // the plain value the host value stands for
    };
    const Case cases[] = {
        { "Tamsel FX", "cutoff1", "4.08 kHz", MV_OK, 4080.0f },
        { "Tamsel FX", "cutoff1", "900", MV_OK, 900.0f },
        { "Tamsel FX", "cutoff1", "900 hz", MV_OK, 900.0f },
        { "Tamsel FX", "cutoff1", "0x3E8", MV_ERR_INVALID_VALUE, 0.0f },
        { "Tamsel FX", "cutoff1", "25 kHz", MV_ERR_OUT_OF_RANGE, 0.0f },
        { "Tamsel FX", "cutoff1", "10", MV_ERR_OUT_OF_RANGE, 0.0f },
        { "Tamsel FX", "resonance", "30 %", MV_OK, 0.3f },
        { "Tamsel FX", "resonance", "0.3", MV_OK, 0.3f },
        { "Tamsel FX", "bandpass", "LP/BP", MV_OK, 0.25f },
        { "Tamsel FX", "shape", "S&H", MV_OK, 4.0f },
        { "Tamsel FX", "sweep", "1.8 oct", MV_OK, 0.3f },
        { "Tamsel FX", "fbtime", "250 ms", MV_OK, 250.0f },
        { "Tamsel FX", "output", "-6.0 dB", MV_OK, -6.0f },
        { "Tamsel FX", "bypass", "on", MV_OK, 1.0f },
        { "Tamsel FX", "bypass", "0", MV_OK, 0.0f },
        { "Tamsel FX", "bypass", "0.5", MV_ERR_INVALID_VALUE, 0.0f },
        { "Tamsel FX", "bypass", "2", MV_ERR_INVALID_VALUE, 0.0f },
        { "Tamsel FX", "bypass", "-1", MV_ERR_INVALID_VALUE, 0.0f },
        { "Marvane Chain", "v_pulse", "Hard Pulse", MV_OK, 1.0f },
        { "Marvane Chain", "order", "vorsk > tamsel > gurrow", MV_OK, 2.0f },
        { "Marvane Chain", "order", "5", MV_OK, 5.0f },
        { "Marvane Chain", "order", "9", MV_ERR_OUT_OF_RANGE, 0.0f },
        { "Marvane Chain", "order", "2.5", MV_ERR_INVALID_VALUE, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.plugin) + ": " + c.id + "=" + c.text);
        // Each case opens a fresh instance, so no earlier case's parsing or state carries over.
        auto unit = open (load (bundle (dir, c.plugin)));
        const auto& p = param (*unit, c.id);
        float value = -1.0f;
        ASSERT_EQ (unit->api().valueFromString (unit->handle(), p.id, c.text, &value), c.status);
        // Refused texts end the case here, because the round trip below applies only to accepted
        // ones.
        if (c.status != MV_OK)
            continue;
        // The same as the bare plain number, and what it then shows reads
        // back as itself.
        float plain = -1.0f;
        // The parsed value must equal the parse of the plain number as juce::String prints it. The
        // text then shown for that value must parse back to a value that shows identically, so
        // display and parsing agree.
        ASSERT_EQ (unit->api().valueFromString (unit->handle(), p.id, juce::String (c.plain).toRawUTF8(), &plain),
                   MV_OK);
        EXPECT_EQ (value, plain);
        const auto shown = unit->valueText (p, value);
        float again = -1.0f;
        ASSERT_EQ (unit->api().valueFromString (unit->handle(), p.id, shown.toRawUTF8(), &again), MV_OK) << shown;
        EXPECT_EQ (unit->valueText (p, again), shown);
    }
}

// supportsFormat and initialize must agree, and only equal mono or stereo counts pass. 6 x 6 is
// refused by the processor's layout rule even though it is within the 64-channel stream limit, and
// 0 inputs fails because the input must match the output.
TEST (UnitClient, AcceptsOnlyMatchingMonoOrStereo)
{
    auto unit = open (testComponent());
    struct Case
    {
        uint32_t in, out;
        MvStatus status;
    };
    const Case cases[] = {
        { 1, 1, MV_OK },
        { 2, 2, MV_OK },
        { 2, 1, MV_ERR_FORMAT_NOT_SUPPORTED }, // stereo in, mono out
        { 1, 2, MV_ERR_FORMAT_NOT_SUPPORTED },
        { 6, 6, MV_ERR_FORMAT_NOT_SUPPORTED },
        { 0, 2, MV_ERR_FORMAT_NOT_SUPPORTED },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.in) + " in, " + juce::String (c.out) + " out");
        // 48 kHz with a 256-frame maximum block is valid by itself, so only the channel counts
        // decide the outcome.
        const MvStreamFormat format { 48000.0, c.in, c.out, 256 };
        EXPECT_EQ (unit->api().supportsFormat (unit->handle(), c.in, c.out), c.status);
        EXPECT_EQ (unit->api().initialize (unit->handle(), &format), c.status);
    }
}

// Rendering needs a prior initialise. After that, any frame count from 0 up to the initialised
// maximum succeeds, 257 against 256 is too many, and a channel count unlike the initialised one is
// a bad argument.
TEST (UnitClient, RendersOnlyWhatItWasInitialisedFor)
{
    auto unit = open (testComponent());
    std::vector<float> l (512), r (512);
    float* channels[] = { l.data(), r.data() };
    EXPECT_EQ (unit->render (channels, 2, 64), MV_ERR_UNINITIALIZED);

    ASSERT_EQ (unit->initialize (48000.0, 2, 256), MV_OK);
    EXPECT_EQ (unit->render (channels, 2, 256), MV_OK);
    EXPECT_EQ (unit->render (channels, 2, 0), MV_OK);
    EXPECT_EQ (unit->render (channels, 2, 257), MV_ERR_TOO_MANY_FRAMES);
    EXPECT_EQ (unit->render (channels, 1, 64), MV_ERR_BAD_ARGUMENT);
    // A zero sample rate fails the stream limits, so initialise returns a format error.
    EXPECT_EQ (unit->initialize (0.0, 2, 256), MV_ERR_FORMAT_NOT_SUPPORTED);

    const auto props = unit->properties();
    EXPECT_EQ (juce::String (props.name), "MARVANE TEST");
    // The tail comes from getTailLengthSeconds, and the latency and MIDI counts reflect a
    // processor with no latency and no MIDI.
    EXPECT_DOUBLE_EQ (props.tailSeconds, 0.25);
    EXPECT_DOUBLE_EQ (props.latencySeconds, 0.0);
    EXPECT_EQ (props.midiInputs, 0u);
    EXPECT_EQ (props.midiOutputs, 0u);
}

// Output through the client must match the directly run processor bit for bit, for mono and stereo
// and for blocks of 1, 100 and 4096 frames. With 9000 frames and 4096-frame blocks, the last block
// is 9000 - 2 * 4096 = 808 frames.
TEST (UnitClient, RendersLikeTheProcessorItself)
{
    for (const int channels : { 1, 2 })
        for (const int block : { 1, 100, 4096 })
        {
            SCOPED_TRACE (juce::String (channels) + " channels, block " + juce::String (block));
            auto unit = open (testComponent());
            float v = 0.0f;
            // The gain text is parsed into a host value first, and that same normalised value is
            // set on the direct processor, so both apply the same gain.
            ASSERT_EQ (unit->api().valueFromString (unit->handle(), param (*unit, "gain").id, "-3.5", &v), MV_OK);
            ASSERT_EQ (unit->api().setParameter (unit->handle(), param (*unit, "gain").id, v), MV_OK);
            ASSERT_EQ (unit->initialize (44100.0, channels, block), MV_OK);
            auto hosted = testSignal (channels, 9000);
            renderAll (*unit, hosted, block);

            TestProcessor direct;
            direct.tree.getParameter ("gain")->setValueNotifyingHost (v);
            auto expected = testSignal (channels, 9000);
            direct.prepareToPlay (44100.0, block);
            juce::MidiBuffer midi;
            for (int start = 0; start < expected.getNumSamples(); start += block)
            {
                const int n = std::min (block, expected.getNumSamples() - start);
                // A view over the expected buffer, starting at start and n frames long, lets the
                // direct processor work in place block by block, as the client does.
                juce::AudioBuffer<float> view (expected.getArrayOfWritePointers(), channels, start, n);
                direct.processBlock (view, midi);
            }
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < expected.getNumSamples(); ++i)
                    ASSERT_EQ (hosted.getSample (c, i), expected.getSample (c, i))
                        << "channel " << c << " sample " << i;
        }
}

// Saving after selecting preset 2 and changing two parameters yields a property list holding the
// JUCE state as binary data and the preset's name. Restoring it into a fresh instance, which
// starts at preset 0, brings back the preset number, both changed values and the 12 dB gain that
// preset 2 set.
TEST (UnitClient, ClassInfoRoundTripRestoresParametersAndProgram)
{
    const auto& api = testComponent();
    juce::MemoryBlock saved;
    {
        auto unit = open (api);
        ASSERT_EQ (unit->api().setCurrentPreset (unit->handle(), 2), MV_OK);
        ASSERT_EQ (unit->api().setParameter (unit->handle(), param (*unit, "smooth").id, 0.2f), MV_OK);
        ASSERT_EQ (unit->api().setParameter (unit->handle(), param (*unit, "colour").id, 2.0f), MV_OK);
        saved = unit->classInfo();
    }
    const auto dict = PropertyList::parse (saved.toString());
    ASSERT_NE (dict.getDynamicObject(), nullptr);
    EXPECT_NE (dict["jucePluginState"].getBinaryData(), nullptr);
    EXPECT_EQ (dict["name"].toString(), "Loud");

    auto fresh = open (api);
    EXPECT_EQ (fresh->currentPreset(), 0);
    ASSERT_EQ (fresh->restoreClassInfo (saved), MV_OK);
    EXPECT_EQ (fresh->currentPreset(), 2);
    EXPECT_NEAR (fresh->value (param (*fresh, "smooth")), 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ (fresh->value (param (*fresh, "colour")), 2.0f);
    EXPECT_EQ (fresh->valueText (param (*fresh, "gain"), fresh->value (param (*fresh, "gain"))), "12.0 dB");
}

// The state is saved before smooth changes to 0.9, so a restore that wrongly succeeded would pull
// smooth back to its saved value. Each refused text must leave 0.9 in place.
TEST (UnitClient, RefusesClassInfoOfAnotherComponentOrGarbage)
{
    auto unit = open (testComponent());
    const auto saved = unit->classInfo().toString();
    ASSERT_EQ (unit->api().setParameter (unit->handle(), param (*unit, "smooth").id, 0.9f), MV_OK);

    // The subtype appears as a decimal integer in the saved property list, so replacing that exact
    // element makes the state claim to belong to another component.
    const juce::String subtype (static_cast<juce::int64> (unit->api().description.subtype));
    const juce::String cases[] = {
        saved.replace ("<integer>" + subtype + "</integer>", "<integer>1</integer>"), // another component
        saved.replace ("<integer>0</integer>", "<integer>7</integer>"),               // unknown version
        "<plist version=\"1.0\"><array/></plist>",
        "garbage",
    };
    for (const auto& text : cases)
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (unit->restoreClassInfo (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())),
                   MV_ERR_INVALID_STATE);
        EXPECT_NEAR (unit->value (param (*unit, "smooth")), 0.9f, 1e-6f); // untouched
    }
}

// The factory presets are the programs, by name and by index. Preset 1 applies -6 dB, and an index
// past the last preset is refused while the current preset is kept.
TEST (UnitClient, FactoryPresetsAreThePrograms)
{
    auto unit = open (testComponent());
    EXPECT_EQ (unit->presetNames(), (juce::StringArray { "Unity", "Quiet", "Loud" }));
    EXPECT_EQ (unit->api().setCurrentPreset (unit->handle(), 1), MV_OK);
    EXPECT_EQ (unit->currentPreset(), 1);
    EXPECT_EQ (unit->valueText (param (*unit, "gain"), unit->value (param (*unit, "gain"))), "-6.0 dB");
    EXPECT_EQ (unit->api().setCurrentPreset (unit->handle(), 3), MV_ERR_INVALID_PRESET);
    EXPECT_EQ (unit->currentPreset(), 1);
}

// Painting before opening fails on the null buffer, and opening sizes the editor to its
// constraints from the requested width. Page changes alter what is painted, and after closing,
// painting reports no editor.
TEST (UnitClient, EditorOpensConstrainedPaintsAndShowsPages)
{
    auto unit = open (testComponent());
    auto& api = unit->api();
    int32_t w = 0, h = 0;
    EXPECT_EQ (api.editorPaint (unit->handle(), nullptr, 1, 1, 4), MV_ERR_BAD_ARGUMENT);
    ASSERT_EQ (api.editorOpen (unit->handle(), 600, 0, &w, &h), MV_OK);
    EXPECT_EQ (w, 600);
    EXPECT_EQ (h, 300); // the editor's fixed 2 : 1
    // Opening again while open resizes the same editor, and a width of 5000 clamps to the 800 x
    // 400 maximum.
    ASSERT_EQ (api.editorOpen (unit->handle(), 5000, 0, &w, &h), MV_OK);
    EXPECT_EQ (w, 800);
    EXPECT_EQ (h, 400); // its maximum

    // Paints the whole editor at its current size and returns the centre pixel, read as R, G, B, A
    // bytes at offset (h/2 * w + w/2) * 4; for 800 x 400 that is (200 * 800 + 400) * 4 = 641600. A
    // negative page paints without switching, so page 0 is still shown.
    const auto centre = [&] (int page)
    {
        if (page >= 0)
        {
            EXPECT_EQ (api.editorShowPage (unit->handle(), page), MV_OK);
        }
        std::vector<uint8_t> rgba (static_cast<size_t> (w * h * 4));
        EXPECT_EQ (api.editorPaint (unit->handle(), rgba.data(), w, h, w * 4), MV_OK);
        const auto* px = &rgba[static_cast<size_t> ((h / 2 * w + w / 2) * 4)];
        return juce::Colour (px[0], px[1], px[2], px[3]);
    };
    EXPECT_EQ (centre (-1), juce::Colour (0xffff0000));
    EXPECT_EQ (centre (2), juce::Colour (0xff0000ff));
    // Page 3 is past the editor's three pages, so it is refused.
    EXPECT_EQ (api.editorShowPage (unit->handle(), 3), MV_ERR_INVALID_VALUE);

    std::vector<uint8_t> small (4 * 4 * 4);
    // The buffer must match the editor's current size, so a 4 x 4 buffer against 800 x 400 is a
    // bad argument.
    EXPECT_EQ (api.editorPaint (unit->handle(), small.data(), 4, 4, 16), MV_ERR_BAD_ARGUMENT); // not its size
    api.idle (20);
    api.editorClose (unit->handle());
    EXPECT_EQ (api.editorPaint (unit->handle(), small.data(), 4, 4, 16), MV_ERR_NO_EDITOR);
}

// Interleaving two instances block by block must give each the same output as a lone instance with
// the same gain, so neither parameters nor filter memory cross between them. Instance a's host
// gain of 0.25 is -12 dB while b keeps 0 dB, hence their outputs differ.
TEST (UnitClient, TwoInstancesKeepTheirOwnParametersAndSignalState)
{
    const auto& api = testComponent();
    auto a = open (api);
    auto b = open (api);
    ASSERT_EQ (a->api().setParameter (a->handle(), param (*a, "gain").id, 0.25f), MV_OK);
    ASSERT_EQ (a->initialize (48000.0, 2, 128), MV_OK);
    ASSERT_EQ (b->initialize (48000.0, 2, 128), MV_OK);

    auto outA = testSignal (2, 1000);
    auto outB = testSignal (2, 1000);
    // Interleave the two instances block by block.
    for (int start = 0; start < 1000; start += 128)
    {
        // 1000 frames in 128-frame blocks leave a last block of 1000 - 7 * 128 = 104 frames.
        const int n = std::min (128, 1000 - start);
        float* ca[] = { outA.getWritePointer (0, start), outA.getWritePointer (1, start) };
        float* cb[] = { outB.getWritePointer (0, start), outB.getWritePointer (1, start) };
        ASSERT_EQ (a->render (ca, 2, n), MV_OK);
        ASSERT_EQ (b->render (cb, 2, n), MV_OK);
    }

    for (auto* unit : { a.get(), b.get() })
    {
        auto alone = open (api);
        // The lone instance copies the gain host value of the instance it is compared with.
        alone->api().setParameter (alone->handle(), param (*alone, "gain").id, unit->value (param (*unit, "gain")));
        ASSERT_EQ (alone->initialize (48000.0, 2, 128), MV_OK);
        auto expected = testSignal (2, 1000);
        renderAll (*alone, expected, 128);
        const auto& got = unit == a.get() ? outA : outB;
        // Only channel 1 is compared sample by sample.
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (got.getSample (1, i), expected.getSample (1, i)) << i;
    }
    EXPECT_NE (outA.getSample (0, 500), outB.getSample (0, 500));
}
