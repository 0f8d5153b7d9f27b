// A saved session reopened in the orders real hosts use. The user chooses a
// factory program, then changes one continuous, one on/off and one choice
// value, and the host saves the session; a new instance is then restored in
// one host's order. Whatever the order, the reopened instance holds exactly
// the saved values (in its state and in its controller), shows them in the
// host's controls, and renders what the saved state renders (from a fresh
// instance given that state alone, the same input and preparation).
//
// VST3 is driven through the bundle's own interfaces by a host that behaves
// like a DAW (Vst3Host.h): it writes every edit and every value the plug-in
// reports back into the controller and into the next block. The reopened
// instance is already active while its state is set, before any block, as
// in a DAW loading a session. LV2 goes through JUCE's LV2 host, over lilv.

#include "RenderCase.h"
#include "Vst3Host.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

namespace
{
using Steinberg::Vst::ParamID;

/** One change the user makes after choosing the program: a normalised
    value, or (toggle) the other state of an on/off switch. */
struct Edit
{
    const char* title;
    double value;
    bool toggle = false;
};

struct Product
{
    const char* name;
    Edit edits[3]; ///< continuous, on/off, choice
};

const Product products[] {
    { "Tamsel FX", { { "Wet/Dry", 0.45 }, { "Scream", 0.0, true }, { "Shape", 0.5 } } },
    { "Vorsk FX", { { "Wet/Dry", 0.45 }, { "Scream / Saturation", 0.0, true }, { "Pulse", 0.3 } } },
    { "Gurrow FX", { { "Wet/Dry Mix", 0.45 }, { "Scream", 0.0, true }, { "Pressure / Druck", 0.0, true } } },
    { "Marvane Chain", { { "Tamsel Wet/Dry", 0.45 }, { "Vorsk Bypass", 0.0, true }, { "Order", 0.6 } } },
};

/** Which program the session was saved under. */
enum class SavedProgram
{
    second, ///< program 2
    first,
    last
};

enum class Order
{
    ardour,                    ///< program change, then the saved values, then the chunk
    chunkThenProgram,          ///< the chunk, then the program-change parameter through the controller
    chunkThenProgramInProcess, ///< the chunk, then the program-change value in process()
    chunkThenValuesBefore,     ///< the chunk, then every saved value written back before the first block
    chunkThenValuesAfter,      ///< ... and after it
};

constexpr int block = 512;

std::string bundleOf (const Product& product)
{
    return std::string (MARVANE_VST3_DIR) + "/" + product.name + ".vst3";
}

/** The program's normalised value on the program-change parameter. */
double programValue (const Vst3Host::Instance& instance, int program)
{
    const auto* p = instance.programParameter();
    return p == nullptr || p->stepCount == 0 ? 0.0 : static_cast<double> (program) / p->stepCount;
}

/** Renders the test signal in blocks; before each block, hook (block index). */
std::vector<float> render (Vst3Host::Instance& instance, const std::function<void (int)>& hook = {})
{
    juce::AudioBuffer<float> audio (2, RenderCase::frames);
    RenderCase::fill (audio);
    for (int start = 0, index = 0; start < RenderCase::frames; start += block, ++index)
    {
        if (hook)
            hook (index);
        instance.process (audio.getWritePointer (0, start),
                          audio.getWritePointer (1, start),
                          std::min (block, RenderCase::frames - start));
    }
    instance.settle();
    instance.process (nullptr, nullptr, 0);
    instance.settle();

    std::vector<float> out (audio.getReadPointer (0), audio.getReadPointer (0) + RenderCase::frames);
    out.insert (out.end(), audio.getReadPointer (1), audio.getReadPointer (1) + RenderCase::frames);
    return out;
}

/** What the host keeps of the saved instance, and what that instance
    renders from there. */
struct Session
{
    int program = -1;
    Vst3Host::Chunk chunk;
    std::map<ParamID, double> values; ///< every parameter, normalised, as the controller held it
    std::vector<float> rendered;
};

/** Chooses the program, makes the three edits, saves, renders. Built once
    per product and program. */
const Session& savedSession (const Product& product, SavedProgram which)
{
    static std::map<std::pair<std::string, SavedProgram>, Session> sessions;
    const auto key = std::make_pair (std::string (product.name), which);
    if (auto it = sessions.find (key); it != sessions.end())
        return it->second;

    Session session;
    Vst3Host::Instance instance (bundleOf (product));
    if (!instance.valid() || !instance.activate (RenderCase::sampleRate, block) || instance.programParameter() == nullptr)
    {
        ADD_FAILURE() << product.name << ": no instance";
        return sessions[key];
    }

    const int last = instance.programParameter()->stepCount;
    session.program = which == SavedProgram::second ? 2 : which == SavedProgram::first ? 0 : last;

    // The user picks the program in the host's list while the host plays
    // (a block of silence), and then turns three controls.
    instance.hostSet (instance.programParameter()->id, programValue (instance, session.program));
    {
        juce::AudioBuffer<float> silence (2, block);
        silence.clear();
        instance.process (silence.getWritePointer (0), silence.getWritePointer (1), block);
    }
    instance.settle();
    for (const auto& p : instance.parameters())
    {
        if (instance.isHostBypass (p))
            continue;
        EXPECT_NEAR (instance.hostValue (p.id), instance.controllerValue (p.id), 1.0e-6)
            << product.name << " " << p.title << ": the host's control does not show the program's value";
    }
    for (const auto& edit : product.edits)
    {
        const auto id = instance.idOf (edit.title);
        EXPECT_NE (id, 0u) << edit.title;
        instance.hostSet (id, edit.toggle ? 1.0 - std::round (instance.controllerValue (id)) : edit.value);
    }
    instance.process (nullptr, nullptr, 0);
    instance.settle();

    for (const auto& edit : product.edits)
    {
        if (edit.toggle)
            continue;
        EXPECT_FLOAT_EQ (static_cast<float> (instance.controllerValue (instance.idOf (edit.title))),
                         static_cast<float> (edit.value))
            << product.name << " " << edit.title << ": the saved instance did not take the edit";
    }

    session.chunk = instance.getState();
    for (const auto& p : instance.parameters())
        if (!instance.isHostBypass (p))
            session.values[p.id] = instance.controllerValue (p.id);

    // What the saved state renders from a fresh start: an instance given
    // the state alone, prepared as every reopened one is.
    Vst3Host::Instance reference (bundleOf (product));
    if (reference.valid() && reference.activate (RenderCase::sampleRate, block))
    {
        reference.setState (session.chunk);
        reference.setControllerState (session.chunk);
        reference.settle();
        session.rendered = render (reference);
    }
    return sessions[key] = std::move (session);
}

/** The parameter values and root attributes of a state chunk, as text,
    one per line. */
std::string describe (const Vst3Host::Chunk& chunk)
{
    const std::string bytes (chunk.begin(), chunk.end());
    const auto start = bytes.find ("<?xml");
    if (start == std::string::npos)
        return "(no XML)";
    const auto xml = juce::parseXML (juce::String::fromUTF8 (bytes.c_str() + start));
    if (xml == nullptr)
        return "(XML unreadable)";

    std::ostringstream out;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        out << xml->getAttributeName (i) << "=" << xml->getAttributeValue (i) << "\n";
    for (auto* child : xml->getChildIterator())
        out << child->getStringAttribute ("id") << "=" << child->getStringAttribute ("value") << "\n";
    return out.str();
}

/** The lines of b that differ from a's. */
std::string difference (const std::string& a, const std::string& b)
{
    std::istringstream sa (a), sb (b);
    std::string la, lb, out;
    while (std::getline (sa, la) && std::getline (sb, lb))
        if (la != lb)
            out += "  saved " + la + ", reopened " + lb + "\n";
    return out;
}

struct Row
{
    const Product* product;
    SavedProgram program;
    Order order;
};

const char* programName (SavedProgram p)
{
    return p == SavedProgram::second ? "Program2" : p == SavedProgram::first ? "FirstProgram" : "LastProgram";
}

const char* orderName (Order o)
{
    switch (o)
    {
        case Order::ardour:
            return "ProgramValuesChunk";
        case Order::chunkThenProgram:
            return "ChunkProgramInController";
        case Order::chunkThenProgramInProcess:
            return "ChunkProgramInProcess";
        case Order::chunkThenValuesBefore:
            return "ChunkValuesBeforeFirstBlock";
        case Order::chunkThenValuesAfter:
        default:
            return "ChunkValuesAfterFirstBlock";
    }
}

void PrintTo (const Row& r, std::ostream* os)
{
    *os << r.product->name << ", " << programName (r.program) << ", " << orderName (r.order);
}

std::string rowName (const ::testing::TestParamInfo<Row>& info)
{
    return juce::String (info.param.product->name).removeCharacters (" ").toStdString() + "_" +
           programName (info.param.program) + "_" + orderName (info.param.order);
}

std::vector<Row> allRows()
{
    std::vector<Row> rows;
    for (const auto& product : products)
        for (const auto program : { SavedProgram::second, SavedProgram::first, SavedProgram::last })
            for (const auto order : { Order::ardour,
                                      Order::chunkThenProgram,
                                      Order::chunkThenProgramInProcess,
                                      Order::chunkThenValuesBefore,
                                      Order::chunkThenValuesAfter })
                rows.push_back ({ &product, program, order });
    return rows;
}

class Vst3Reopen : public ::testing::TestWithParam<Row>
{
};

TEST_P (Vst3Reopen, HoldsShowsAndRendersTheSavedSession)
{
    const auto& row = GetParam();
    const auto& saved = savedSession (*row.product, row.program);
    ASSERT_FALSE (saved.chunk.empty());

    Vst3Host::Instance instance (bundleOf (*row.product));
    ASSERT_TRUE (instance.valid());
    ASSERT_TRUE (instance.activate (RenderCase::sampleRate, block));
    const auto programId = instance.programParameter()->id;

    const auto restoreChunk = [&]
    {
        EXPECT_TRUE (instance.setState (saved.chunk));
        EXPECT_TRUE (instance.setControllerState (saved.chunk));
    };
    const auto writeBackValues = [&]
    {
        for (const auto& [id, value] : saved.values)
            if (id != programId)
                instance.hostSet (id, value);
    };

    std::function<void (int)> hook;
    switch (row.order)
    {
        case Order::ardour:
            instance.controllerSet (programId, programValue (instance, saved.program));
            for (const auto& [id, value] : saved.values)
                if (id != programId)
                    instance.hostSet (id, value);
            restoreChunk();
            break;
        case Order::chunkThenProgram:
            restoreChunk();
            instance.hostSet (programId, programValue (instance, saved.program));
            break;
        case Order::chunkThenProgramInProcess:
            restoreChunk();
            instance.processSet (programId, programValue (instance, saved.program));
            break;
        case Order::chunkThenValuesBefore:
            restoreChunk();
            instance.settle();
            writeBackValues();
            break;
        case Order::chunkThenValuesAfter:
            restoreChunk();
            hook = [&] (int index)
            {
                if (index == 1)
                    writeBackValues();
            };
            break;
    }
    instance.settle();
    const auto rendered = render (instance, hook);

    const auto state = instance.getState();
    EXPECT_TRUE (state == saved.chunk) << "state differs from the saved one:\n"
                                       << difference (describe (saved.chunk), describe (state));

    std::string controllerWrong, hostWrong;
    for (const auto& p : instance.parameters())
    {
        const auto it = saved.values.find (p.id);
        if (it == saved.values.end())
            continue;
        // The state holds each plain value exactly; on a logarithmic range
        // two neighbouring normalised floats can stand for the same plain
        // value, and the restore may pick the other one.
        const auto wrong = [&] (double value)
        {
            return std::abs (value - it->second) <= 1.0e-6
                       ? std::string()
                       : "  " + p.title + ": " + juce::String (value, 9).toStdString() + " (saved " +
                             juce::String (it->second, 9).toStdString() + ")\n";
        };
        controllerWrong += wrong (instance.controllerValue (p.id));
        hostWrong += wrong (instance.hostValue (p.id));
    }
    EXPECT_EQ (controllerWrong, "") << "the controller holds other values";
    EXPECT_EQ (hostWrong, "") << "the host's controls show other values";

    EXPECT_EQ (RenderCase::firstDifference (rendered, saved.rendered), -1) << "renders otherwise than the saved instance";
}

INSTANTIATE_TEST_SUITE_P (Plugins, Vst3Reopen, ::testing::ValuesIn (allRows()), rowName);

void silentBlocks (Vst3Host::Instance& instance, int count)
{
    juce::AudioBuffer<float> silence (2, block);
    for (int i = 0; i < count; ++i)
    {
        silence.clear();
        instance.process (silence.getWritePointer (0), silence.getWritePointer (1), block);
        instance.settle();
    }
}

// Choosing a program while the host plays, as Ardour does it: the host then
// writes what its controls still show (the values before the program) into
// the next block. The program still wins, and the host ends up showing it,
// as when nothing is written back.
TEST (Vst3Program, ChosenWhileTheHostWritesBackItsOldValuesStillApplies)
{
    for (const auto& product : products)
    {
        SCOPED_TRACE (product.name);
        Vst3Host::Instance plain (bundleOf (product)), echoed (bundleOf (product));
        ASSERT_TRUE (plain.valid() && echoed.valid());
        ASSERT_TRUE (plain.activate (RenderCase::sampleRate, block) && echoed.activate (RenderCase::sampleRate, block));
        const auto programId = plain.programParameter()->id;

        plain.hostSet (programId, programValue (plain, 2));
        silentBlocks (plain, 3);

        echoed.hostSet (programId, programValue (echoed, 2));
        for (const auto& p : echoed.parameters())
            if (p.id != programId && !echoed.isHostBypass (p))
                echoed.hostSet (p.id, echoed.hostValue (p.id));
        silentBlocks (echoed, 3);

        // The same values, to within the step a value makes on its way
        // through the host's normalised form and back.
        std::istringstream a (describe (echoed.getState())), b (describe (plain.getState()));
        for (std::string la, lb; std::getline (a, la) && std::getline (b, lb);)
        {
            const auto name = la.substr (0, la.find ('='));
            const double va = std::stod (la.substr (la.find ('=') + 1)), vb = std::stod (lb.substr (lb.find ('=') + 1));
            EXPECT_NEAR (va, vb, 1.0e-6 * std::max (1.0, std::abs (vb))) << name;
        }
        for (const auto& p : echoed.parameters())
        {
            if (echoed.isHostBypass (p))
                continue;
            EXPECT_NEAR (echoed.hostValue (p.id), plain.controllerValue (p.id), 1.0e-6) << p.title;
            EXPECT_NEAR (echoed.controllerValue (p.id), plain.controllerValue (p.id), 1.0e-6) << p.title;
        }
    }
}

// LV2 through JUCE's LV2 host, which is lilv's: a program is a preset
// loaded as a state, a state block is a lilv state, and a parameter value
// travels as a patch:Set message with the next run. Every instance runs
// one silent block after the host's steps (where the messages go out)
// before the test signal.

juce::AudioPluginFormatManager& lv2Format()
{
    static juce::AudioPluginFormatManager manager;
    if (manager.getNumFormats() == 0)
    {
        manager.addFormat (new juce::LV2PluginFormat());
        manager.getFormat (0)->searchPathsForPlugins (juce::FileSearchPath (MARVANE_LV2_DIR), false, false);
    }
    return manager;
}

std::unique_ptr<juce::AudioPluginInstance> loadLv2 (const Product& product)
{
    const auto uri = "urn:ondrell:" + juce::String (product.name).toLowerCase().replaceCharacter (' ', '-');
    juce::OwnedArray<juce::PluginDescription> types;
    lv2Format().getFormat (0)->findAllTypesForFile (types, uri);
    if (types.size() != 1)
        return nullptr;
    juce::String error;
    auto instance = lv2Format().createPluginInstance (*types[0], RenderCase::sampleRate, block, error);
    if (instance != nullptr)
    {
        instance->setBusesLayout (RenderCase::layout (2));
        instance->prepareToPlay (RenderCase::sampleRate, block);
    }
    return instance;
}

/** Chooses the program of the processor's numbering (as the VST3 lists
    it) by its name in the LV2 host's own list of presets. */
bool selectLv2Program (juce::AudioPluginInstance& instance, const Product& product, int program)
{
    Vst3Host::Instance vst3 (bundleOf (product));
    if (!vst3.valid() || vst3.programParameter() == nullptr)
        return false;
    const auto name = juce::String (vst3.valueText (vst3.programParameter()->id, programValue (vst3, program)));
    for (int i = 0; i < instance.getNumPrograms(); ++i)
        if (instance.getProgramName (i) == name)
        {
            instance.setCurrentProgram (i);
            return true;
        }
    return false;
}

void silentBlock (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> silence (2, block);
    silence.clear();
    juce::MidiBuffer midi;
    instance.processBlock (silence, midi);
}

std::vector<float> renderLv2 (juce::AudioPluginInstance& instance, const std::function<void (int)>& hook = {})
{
    juce::AudioBuffer<float> audio (2, RenderCase::frames);
    RenderCase::fill (audio);
    juce::MidiBuffer midi;
    for (int start = 0, index = 0; start < RenderCase::frames; start += block, ++index)
    {
        if (hook)
            hook (index);
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, start, std::min (block, RenderCase::frames - start));
        instance.processBlock (view, midi);
    }
    std::vector<float> out (audio.getReadPointer (0), audio.getReadPointer (0) + RenderCase::frames);
    out.insert (out.end(), audio.getReadPointer (1), audio.getReadPointer (1) + RenderCase::frames);
    return out;
}

struct Lv2Session
{
    int program = -1;
    juce::MemoryBlock state;
    std::vector<float> values; ///< every parameter, normalised, as the host holds it
    std::vector<float> rendered;
};

const Lv2Session& savedLv2Session (const Product& product, SavedProgram which)
{
    static std::map<std::pair<std::string, SavedProgram>, Lv2Session> sessions;
    const auto key = std::make_pair (std::string (product.name), which);
    if (auto it = sessions.find (key); it != sessions.end())
        return it->second;

    Lv2Session session;
    auto instance = loadLv2 (product);
    if (instance == nullptr)
    {
        ADD_FAILURE() << product.name << ": no LV2 instance";
        return sessions[key];
    }
    session.program = which == SavedProgram::second ? 2 : which == SavedProgram::first ? 0 : instance->getNumPrograms() - 1;
    EXPECT_TRUE (selectLv2Program (*instance, product, session.program));

    for (const auto& edit : product.edits)
        for (auto* param : instance->getParameters())
            if (param->getName (64) == edit.title)
                param->setValueNotifyingHost (edit.toggle ? 1.0f - std::round (param->getValue()) : static_cast<float> (edit.value));
    silentBlock (*instance);

    instance->getStateInformation (session.state);
    for (auto* param : instance->getParameters())
        session.values.push_back (param->getValue());
    session.rendered = renderLv2 (*instance);
    instance->releaseResources();
    return sessions[key] = std::move (session);
}

enum class Lv2Order
{
    presetValuesState, ///< the preset, then every saved value, then the state
    state,
    stateThenValuesBefore,
    stateThenValuesAfter,
};

struct Lv2Row
{
    const Product* product;
    SavedProgram program;
    Lv2Order order;
};

const char* lv2OrderName (Lv2Order o)
{
    switch (o)
    {
        case Lv2Order::presetValuesState:
            return "PresetValuesState";
        case Lv2Order::state:
            return "State";
        case Lv2Order::stateThenValuesBefore:
            return "StateValuesBeforeFirstBlock";
        case Lv2Order::stateThenValuesAfter:
        default:
            return "StateValuesAfterFirstBlock";
    }
}

void PrintTo (const Lv2Row& r, std::ostream* os)
{
    *os << r.product->name << ", " << programName (r.program) << ", " << lv2OrderName (r.order);
}

std::string lv2RowName (const ::testing::TestParamInfo<Lv2Row>& info)
{
    return juce::String (info.param.product->name).removeCharacters (" ").toStdString() + "_" +
           programName (info.param.program) + "_" + lv2OrderName (info.param.order);
}

std::vector<Lv2Row> allLv2Rows()
{
    std::vector<Lv2Row> rows;
    for (const auto& product : products)
        for (const auto program : { SavedProgram::second, SavedProgram::first, SavedProgram::last })
            for (const auto order : { Lv2Order::presetValuesState,
                                      Lv2Order::state,
                                      Lv2Order::stateThenValuesBefore,
                                      Lv2Order::stateThenValuesAfter })
                rows.push_back ({ &product, program, order });
    return rows;
}

class Lv2Reopen : public ::testing::TestWithParam<Lv2Row>
{
};

TEST_P (Lv2Reopen, HoldsShowsAndRendersTheSavedSession)
{
    const auto& row = GetParam();
    const auto& saved = savedLv2Session (*row.product, row.program);
    ASSERT_FALSE (saved.state.isEmpty());

    auto instance = loadLv2 (*row.product);
    ASSERT_NE (instance, nullptr);
    const auto writeBackValues = [&]
    {
        auto params = instance->getParameters();
        for (int i = 0; i < params.size(); ++i)
            params[i]->setValueNotifyingHost (saved.values[static_cast<size_t> (i)]);
    };

    std::function<void (int)> hook;
    switch (row.order)
    {
        case Lv2Order::presetValuesState:
            EXPECT_TRUE (selectLv2Program (*instance, *row.product, saved.program));
            writeBackValues();
            instance->setStateInformation (saved.state.getData(), static_cast<int> (saved.state.getSize()));
            break;
        case Lv2Order::state:
            instance->setStateInformation (saved.state.getData(), static_cast<int> (saved.state.getSize()));
            break;
        case Lv2Order::stateThenValuesBefore:
            instance->setStateInformation (saved.state.getData(), static_cast<int> (saved.state.getSize()));
            writeBackValues();
            break;
        case Lv2Order::stateThenValuesAfter:
            instance->setStateInformation (saved.state.getData(), static_cast<int> (saved.state.getSize()));
            hook = [&] (int index)
            {
                if (index == 0)
                    writeBackValues();
            };
            break;
    }
    silentBlock (*instance);
    const auto rendered = renderLv2 (*instance, hook);
    silentBlock (*instance);

    juce::MemoryBlock state;
    instance->getStateInformation (state);
    EXPECT_TRUE (state == saved.state) << "the state differs from the saved one";

    std::string wrong;
    auto params = instance->getParameters();
    for (int i = 0; i < params.size(); ++i)
        if (std::abs (params[i]->getValue() - saved.values[static_cast<size_t> (i)]) > 1.0e-6f)
            wrong += "  " + params[i]->getName (64).toStdString() + ": " + std::to_string (params[i]->getValue()) +
                     " (saved " + std::to_string (saved.values[static_cast<size_t> (i)]) + ")\n";
    EXPECT_EQ (wrong, "") << "the host's parameters hold other values";

    EXPECT_EQ (RenderCase::firstDifference (rendered, saved.rendered), -1) << "renders otherwise than the saved instance";
    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Plugins, Lv2Reopen, ::testing::ValuesIn (allLv2Rows()), lv2RowName);

// A new instance holds its first program, not the parameters' defaults; the
// host hears so with the first block, as it does after choosing that program.
TEST (Lv2Host, ANewInstanceShowsItsFirstProgram)
{
    for (const auto& product : products)
    {
        SCOPED_TRACE (product.name);
        auto fresh = loadLv2 (product);
        auto chosen = loadLv2 (product);
        ASSERT_NE (fresh, nullptr);
        ASSERT_NE (chosen, nullptr);
        ASSERT_TRUE (selectLv2Program (*chosen, product, 0));
        silentBlock (*fresh);
        silentBlock (*chosen);

        auto shown = fresh->getParameters();
        auto expected = chosen->getParameters();
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_NEAR (shown[i]->getValue(), expected[i]->getValue(), 1.0e-6f) << shown[i]->getName (64);
        fresh->releaseResources();
        chosen->releaseResources();
    }
}
} // namespace
