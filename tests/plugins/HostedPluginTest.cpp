// The VST3 and LV2 bundles loaded as a host loads them, through JUCE's
// hosting classes, and compared with the processors run directly (by
// marvane_processor_render, a program of its own: this one holds a JUCE that
// hosts plug-ins, whose VST3 SDK must not meet the one inside the plug-ins'
// client).

#include "RenderCase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <thread>

namespace
{
enum class Format
{
    vst3,
    lv2
};

const char* formatName (Format f) { return f == Format::vst3 ? "VST3" : "LV2"; }

juce::AudioPluginFormatManager& formats()
{
    static juce::AudioPluginFormatManager manager;
    if (manager.getNumFormats() == 0)
    {
        manager.addFormat (new juce::VST3PluginFormat());
        manager.addFormat (new juce::LV2PluginFormat());
    }
    return manager;
}

/** What a format's host looks a deliverable up by: the VST3 bundle's path,
    or the LV2 plug-in's URI once the LV2 folder has been searched. */
juce::String identifierOf (Format f, const juce::String& plugin)
{
    if (f == Format::vst3)
        return juce::File (MARVANE_VST3_DIR).getChildFile (plugin + ".vst3").getFullPathName();

    static const bool searched = []
    {
        formats().getFormat (1)->searchPathsForPlugins (juce::FileSearchPath (MARVANE_LV2_DIR), false, false);
        return true;
    }();
    juce::ignoreUnused (searched);
    return "urn:ondrell:" + plugin.toLowerCase().replaceCharacter (' ', '-');
}

/** A new instance of a deliverable in one format, prepared for nothing yet. */
std::unique_ptr<juce::AudioPluginInstance> load (Format f, const juce::String& plugin, int block)
{
    const auto identifier = identifierOf (f, plugin);
    juce::OwnedArray<juce::PluginDescription> types;
    formats().getFormat (f == Format::vst3 ? 0 : 1)->findAllTypesForFile (types, identifier);
    if (types.size() != 1)
    {
        ADD_FAILURE() << formatName (f) << " " << plugin << ": " << types.size() << " plug-ins for " << identifier;
        return nullptr;
    }
    juce::String error;
    auto instance = formats().createPluginInstance (*types[0], RenderCase::sampleRate, block, error);
    if (instance == nullptr)
        ADD_FAILURE() << formatName (f) << " " << plugin << ": " << error;
    return instance;
}

/** The names of a deliverable's programs, as its processor numbers them
    (and its VST3 lists them). */
const juce::StringArray& programNames (const juce::String& plugin)
{
    static std::map<juce::String, juce::StringArray> names;
    auto& list = names[plugin];
    if (list.isEmpty())
        if (auto instance = load (Format::vst3, plugin, 512))
            for (int i = 0; i < instance->getNumPrograms(); ++i)
                list.add (instance->getProgramName (i));
    return list;
}

juce::String programName (const juce::String& plugin, int program) { return programNames (plugin)[program]; }

/** A second program besides 0: the deliverable's last. */
int otherProgram (const juce::String& plugin) { return programNames (plugin).size() - 1; }

/** Chooses a program the way a host's user does, by its name: an LV2 host
    lists the bundle's presets in an order of its own. */
bool selectProgram (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (int i = 0; i < instance.getNumPrograms(); ++i)
        if (instance.getProgramName (i) == name)
        {
            instance.setCurrentProgram (i);
            return instance.getProgramName (instance.getCurrentProgram()) == name;
        }
    return false;
}

/** Renders the case's input through an instance of a deliverable: bus
    layout, program, preparation, then blocks. Empty when the layout is
    refused. */
std::vector<float>
renderHosted (juce::AudioPluginInstance& instance, const juce::String& plugin, int channels, int block, int program)
{
    if (!instance.setBusesLayout (RenderCase::layout (channels)))
        return {};
    EXPECT_TRUE (selectProgram (instance, programName (plugin, program)));
    instance.prepareToPlay (RenderCase::sampleRate, block);
    juce::AudioBuffer<float> audio (channels, RenderCase::frames);
    RenderCase::fill (audio);
    RenderCase::render (instance, audio, block);
    instance.releaseResources();

    std::vector<float> out;
    for (int c = 0; c < channels; ++c)
        out.insert (out.end(), audio.getReadPointer (c), audio.getReadPointer (c) + RenderCase::frames);
    return out;
}

/** Stereo, the named program of the deliverable, prepared for blocks of
    `block` samples. */
bool prepareStereo (juce::AudioPluginInstance& instance, const juce::String& plugin, int program, int block)
{
    if (!instance.setBusesLayout (RenderCase::layout (2)) || !selectProgram (instance, programName (plugin, program)))
        return false;
    instance.prepareToPlay (RenderCase::sampleRate, block);
    return true;
}

/** fn (format, deliverable) for each of the eight bundles, with a trace
    that names it. */
template<class Fn>
void forEveryBundle (Fn&& fn)
{
    for (const auto format : { Format::vst3, Format::lv2 })
        for (const auto& deliverable : RenderCase::deliverables())
        {
            SCOPED_TRACE (juce::String (formatName (format)) + " " + deliverable.name);
            fn (format, deliverable);
        }
}

/** The processor run directly, from marvane_processor_render; one run per
    setting, kept for the whole test program. */
const std::vector<float>& renderDirect (const juce::String& plugin, int channels, int block, int program)
{
    static std::map<juce::String, std::vector<float>> done;
    const auto key = plugin + "/" + juce::String (channels) + "/" + juce::String (block) + "/" + juce::String (program);
    if (auto it = done.find (key); it != done.end())
        return it->second;

    juce::TemporaryFile out;
    juce::ChildProcess child;
    const juce::StringArray command { MARVANE_PROCESSOR_RENDER, plugin,
                                      juce::String (channels),  juce::String (block),
                                      juce::String (program),   out.getFile().getFullPathName() };
    std::vector<float> samples;
    if (!child.start (command, juce::ChildProcess::wantStdErr))
        ADD_FAILURE() << "cannot run " << MARVANE_PROCESSOR_RENDER;
    else
    {
        const auto message = child.readAllProcessOutput();
        child.waitForProcessToFinish (60000);
        juce::MemoryBlock data;
        if (child.getExitCode() != 0 || !out.getFile().loadFileAsData (data))
            ADD_FAILURE() << "processor render failed: " << message;
        samples.resize (data.getSize() / sizeof (float));
        std::memcpy (samples.data(), data.getData(), samples.size() * sizeof (float));
    }
    return done.emplace (key, std::move (samples)).first->second;
}

struct RenderSetting
{
    Format format;
    RenderCase::Deliverable deliverable;
    int channels;
    int block;
    bool otherProgram;
};

void PrintTo (const RenderSetting& s, std::ostream* os)
{
    *os << formatName (s.format) << " " << s.deliverable.name << ", " << s.channels << " channel(s), block " << s.block
        << (s.otherProgram ? ", its last program" : ", program 0");
}

std::string settingName (const ::testing::TestParamInfo<RenderSetting>& info)
{
    const auto& s = info.param;
    auto name = juce::String (formatName (s.format)) + "_" + juce::String (s.deliverable.name).removeCharacters (" ") +
                (s.channels == 1 ? "_Mono" : "_Stereo") + "_Block" + juce::String (s.block) +
                (s.otherProgram ? "_OtherProgram" : "_Program0");
    return name.toStdString();
}

std::vector<RenderSetting> allSettings()
{
    std::vector<RenderSetting> settings;
    for (const auto format : { Format::vst3, Format::lv2 })
        for (const auto& deliverable : RenderCase::deliverables())
            for (const int channels : { 2, 1 })
                for (const int block : { 1, 333, 4096 })
                    for (const bool other : { false, true })
                        settings.push_back ({ format, deliverable, channels, block, other });
    return settings;
}

class HostedRender : public ::testing::TestWithParam<RenderSetting>
{
};

TEST_P (HostedRender, IsTheProcessorRunDirectlyBitForBit)
{
    const auto& s = GetParam();
    const int program = s.otherProgram ? otherProgram (s.deliverable.name) : 0;
    auto instance = load (s.format, s.deliverable.name, s.block);
    ASSERT_NE (instance, nullptr);

    const auto hosted = renderHosted (*instance, s.deliverable.name, s.channels, s.block, program);
    if (s.format == Format::lv2 && s.channels == 1)
    {
        // An LV2 plug-in's ports are fixed in its bundle: two in, two out.
        // A host gives a mono track both ports; there is no mono layout.
        EXPECT_TRUE (hosted.empty());
        return;
    }
    ASSERT_FALSE (hosted.empty()) << "layout refused";

    const auto& direct = renderDirect (s.deliverable.name, s.channels, s.block, program);
    ASSERT_EQ (hosted.size(), direct.size());
    EXPECT_EQ (RenderCase::firstDifference (hosted, direct), -1);
}

INSTANTIATE_TEST_SUITE_P (Plugins, HostedRender, ::testing::ValuesIn (allSettings()), settingName);

// Eight instances, every deliverable in both formats, on eight threads at
// once: each renders what it renders alone.
TEST (HostedPlugins, EightInstancesOnParallelThreadsRenderWhatEachRendersAlone)
{
    constexpr int block = 256;
    struct Slot
    {
        Format format;
        juce::String plugin;
        std::vector<float> alone, together;
    };
    std::vector<Slot> slots;
    forEveryBundle (
        [&] (Format format, const RenderCase::Deliverable& deliverable) {
            slots.push_back ({ format, deliverable.name, {}, {} });
        });

    for (auto& slot : slots)
    {
        auto instance = load (slot.format, slot.plugin, block);
        ASSERT_NE (instance, nullptr);
        slot.alone = renderHosted (*instance, slot.plugin, 2, block, 0);
    }

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    std::vector<juce::AudioBuffer<float>> audio;
    for (auto& slot : slots)
    {
        instances.push_back (load (slot.format, slot.plugin, block));
        ASSERT_NE (instances.back(), nullptr);
        ASSERT_TRUE (prepareStereo (*instances.back(), slot.plugin, 0, block));
        audio.emplace_back (2, RenderCase::frames);
        RenderCase::fill (audio.back());
    }

    std::vector<std::thread> threads;
    for (size_t i = 0; i < slots.size(); ++i)
        threads.emplace_back ([&, i] { RenderCase::render (*instances[i], audio[i], block); });
    for (auto& t : threads)
        t.join();

    for (size_t i = 0; i < slots.size(); ++i)
    {
        SCOPED_TRACE (juce::String (formatName (slots[i].format)) + " " + slots[i].plugin);
        instances[i]->releaseResources();
        for (int c = 0; c < 2; ++c)
            slots[i].together.insert (
                slots[i].together.end(), audio[i].getReadPointer (c), audio[i].getReadPointer (c) + RenderCase::frames);
        EXPECT_EQ (RenderCase::firstDifference (slots[i].together, slots[i].alone), -1);
    }
}

/** Renders two prepared instances side by side; before each of the first
    three blocks, poke (if given) does something to the first one. */
void renderSideBySide (juce::AudioPluginInstance& a,
                       juce::AudioPluginInstance& b,
                       juce::AudioBuffer<float>& outA,
                       juce::AudioBuffer<float>& outB,
                       int block,
                       const std::function<void (int round)>& poke)
{
    RenderCase::fill (outA);
    RenderCase::fill (outB);
    juce::MidiBuffer midi;
    for (int start = 0, round = 0; start < RenderCase::frames; start += block, ++round)
    {
        if (round < 3)
            poke (round);
        const int n = std::min (block, RenderCase::frames - start);
        juce::AudioBuffer<float> va (outA.getArrayOfWritePointers(), 2, start, n);
        juce::AudioBuffer<float> vb (outB.getArrayOfWritePointers(), 2, start, n);
        a.processBlock (va, midi);
        b.processBlock (vb, midi);
    }
}

// A host's NaN, handed to every parameter of ours, changes nothing: the
// output is what an instance that never saw it renders, and so is the
// state. An infinity never reaches an engine either; JUCE's clients limit
// it to the range's end before the parameter sees it (VST3's edit
// controller and LV2's plain-value conversion do that for any value out of
// range), so there the parameter goes to that end.
TEST (HostedPlugins, NonFiniteParameterValuesFromTheHostNeverReachAnEngine)
{
    constexpr int block = 512;
    forEveryBundle (
        [&] (Format format, const RenderCase::Deliverable& deliverable)
        {
            auto poked = load (format, deliverable.name, block);
            auto clean = load (format, deliverable.name, block);
            ASSERT_NE (poked, nullptr);
            ASSERT_NE (clean, nullptr);
            for (auto* instance : { poked.get(), clean.get() })
                ASSERT_TRUE (prepareStereo (*instance, deliverable.name, otherProgram (deliverable.name), block));

            // The host's own bypass switch (VST3's, added by JUCE's client) is
            // not one of ours: a host that sets it bypasses the plug-in.
            const auto sendToAll = [&] (float bad)
            {
                for (auto* param : poked->getParameters())
                    if (param != poked->getBypassParameter())
                        param->setValueNotifyingHost (bad);
            };

            juce::AudioBuffer<float> a (2, RenderCase::frames), b (2, RenderCase::frames);
            renderSideBySide (
                *poked, *clean, a, b, block, [&] (int) { sendToAll (std::numeric_limits<float>::quiet_NaN()); });
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < RenderCase::frames; ++i)
                    ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << "channel " << c << " sample " << i;

            juce::MemoryBlock pokedState, cleanState;
            poked->getStateInformation (pokedState);
            clean->getStateInformation (cleanState);
            EXPECT_EQ (pokedState, cleanState);

            renderSideBySide (*poked,
                              *clean,
                              a,
                              b,
                              block,
                              [&] (int round)
                              {
                                  const float inf = std::numeric_limits<float>::infinity();
                                  sendToAll (round == 1 ? -inf : inf);
                              });
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < RenderCase::frames; ++i)
                    ASSERT_TRUE (std::isfinite (a.getSample (c, i))) << "channel " << c << " sample " << i;
        });
}

// What the processors say of themselves reaches the host unchanged: a new
// instance is on program 0 and the tail is 2 s (VST3; JUCE's LV2 host asks
// for neither), and no parameter of ours is the host's bypass: the clients
// add their own, which passes the audio through untouched.
TEST (HostedPlugins, ProgramTailAndHostBypassAreAsTheProcessorsSay)
{
    constexpr int block = 512;
    forEveryBundle (
        [&] (Format format, const RenderCase::Deliverable& deliverable)
        {
            auto instance = load (format, deliverable.name, block);
            ASSERT_NE (instance, nullptr);
            if (format == Format::vst3) // JUCE's LV2 host knows neither
            {
                EXPECT_EQ (instance->getCurrentProgram(), 0);
                EXPECT_EQ (instance->getProgramName (0), programName (deliverable.name, 0));
                EXPECT_DOUBLE_EQ (instance->getTailLengthSeconds(), 2.0);
            }

            auto* hostBypass = instance->getBypassParameter();
            ASSERT_NE (hostBypass, nullptr);
            int bypassNamed = 0;
            for (auto* param : instance->getParameters())
                bypassNamed += param->getName (64).endsWith ("Bypass") ? 1 : 0;
            const int ours = juce::String (deliverable.name) == "Marvane Chain" ? 3 : 1;
            EXPECT_EQ (bypassNamed, ours + 1); // ours, and the client's

            ASSERT_TRUE (instance->setBusesLayout (RenderCase::layout (2)));
            instance->prepareToPlay (RenderCase::sampleRate, block);
            hostBypass->setValueNotifyingHost (1.0f);
            juce::AudioBuffer<float> audio (2, block);
            RenderCase::fill (audio);
            const auto input = audio;
            juce::MidiBuffer midi;
            for (int round = 0; round < 2; ++round) // the switch reaches the plug-in with a block
            {
                audio = input;
                instance->processBlock (audio, midi);
            }
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                    ASSERT_EQ (audio.getSample (c, i), input.getSample (c, i)) << "channel " << c << " sample " << i;
            instance->releaseResources();
        });
}

// What a host's text field does with the texts the plug-in shows: the
// clients hand them to the parameters' own reading.
TEST (HostedPlugins, TypedTextsReadBackThroughTheClients)
{
    struct Typed
    {
        const char* parameter;
        const char* text;
        float normalised;
    };
    const Typed cases[] = {
        { "Cutoff 1", "4.08 kHz", std::log (4080.0f / 20.0f) / std::log (1000.0f) },
        { "Resonance", "30 %", 0.3f },
        { "Bandpass", "LP/BP", 0.25f },
        { "Shape", "S&H", 1.0f },
        { "Output", "-6.0 dB", 30.0f / 48.0f },
    };
    // LV2 has no way for a host to hand a text to the plug-in: its hosts
    // read typed numbers themselves.
    for (const auto format : { Format::vst3 })
    {
        SCOPED_TRACE (formatName (format));
        auto instance = load (format, "Tamsel FX", 512);
        ASSERT_NE (instance, nullptr);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.parameter);
            auto* param = [&]() -> juce::AudioProcessorParameter*
            {
                for (auto* p : instance->getParameters())
                    if (p->getName (64) == c.parameter)
                        return p;
                return nullptr;
            }();
            ASSERT_NE (param, nullptr);
            EXPECT_NEAR (param->getValueForText (c.text), c.normalised, 1.0e-6f);
        }
    }
}
} // namespace
