// Programs, changes, saves and restores in the orders real hosts use.
//
// A saved session: the user chooses a factory program, then changes one
// continuous, one on/off and one choice (or a second continuous) value, each
// taken from the effect's own parameter list by its kind, and the host saves
// the session; a new instance is then restored in one host's order. Whatever
// the order, the reopened instance holds exactly the saved values (in its
// state and in its controller), shows them in the host's controls, and
// renders what the saved state renders (from a fresh instance given that
// state alone, the same input and preparation). One table, VST3 and LV2.
//
// What the processor holds is read from the processor itself: a fresh
// instance's controller learns a state from the processor's parameters, not
// from anything the plug-in reported. Hosts and controllers are compared
// with that, and the changes with the values the user set.
//
// VST3 is driven through the bundle's own interfaces by a host that behaves
// like a DAW (Vst3Host.h): it writes every edit and every value the plug-in
// reports back into the controller and into the next block. The reopened
// instance is already active while its state is set, before any block, as
// in a DAW loading a session. LV2 goes through JUCE's LV2 host, over lilv.
//
// A second table drives one instance per row through a program change and
// what comes at once after it: changes 0 ms after it (before and after the
// first block, on the host's thread and while blocks run on another), with
// the plug-in's message thread on the host's thread (as once an editor has
// opened), a restore while the program's report is pending or blocks run,
// and state saved on a third thread while programs change. Nothing waits for
// quiet: each step waits for what it needs (a block run, a report taken in).

#include "BundleHost.h"
#include "RenderCase.h"
#include "Vst3Host.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

namespace
{
using Steinberg::Vst::ParamID;
using BundleHost::Format;

constexpr int block = 512;

// ---------------------------------------------------------------------------
// The deliverables and the changes the user makes

enum class Kind
{
    continuous,
    onOff,
    choice
};

/** One change the user makes after choosing a program. */
struct Edit
{
    std::string title;
    Kind kind;
    int steps; ///< the parameter's step count (VST3), 0 for a continuous one
};

std::vector<std::string> deliverableNames()
{
    std::vector<std::string> names;
    for (const auto& name : BundleHost::deliverables)
        names.push_back (juce::String (name).toStdString());
    return names;
}

std::string bundleOf (const std::string& product)
{
    return BundleHost::bundleOf (Format::vst3, product).getFullPathName().toStdString();
}

/** The three parameters the user changes, from the effect's own list: the
    first continuous one, the first on/off one and the first choice (or, when
    there is none, the second continuous one). The switches that take the
    whole effect or a stage out are left alone, as are the host's own. */
std::vector<Edit> editsOf (const Vst3Host::Instance& instance)
{
    std::vector<const Vst3Host::Parameter*> continuous;
    const Vst3Host::Parameter *onOff = nullptr, *choice = nullptr;
    for (const auto& p : instance.parameters())
    {
        if (instance.isHostBypass (p) || (p.flags & Steinberg::Vst::ParameterInfo::kIsProgramChange) != 0
            || juce::String (p.title).endsWithIgnoreCase ("bypass"))
            continue;
        if (p.stepCount == 0)
            continuous.push_back (&p);
        else if (p.stepCount == 1 && onOff == nullptr)
            onOff = &p;
        else if (p.stepCount > 1 && choice == nullptr)
            choice = &p;
    }
    if (continuous.empty() || onOff == nullptr || (choice == nullptr && continuous.size() < 2))
        return {};

    std::vector<Edit> edits { { continuous[0]->title, Kind::continuous, 0 }, { onOff->title, Kind::onOff, 1 } };
    if (choice != nullptr)
        edits.push_back ({ choice->title, Kind::choice, choice->stepCount });
    else
        edits.push_back ({ continuous[1]->title, Kind::continuous, 0 });
    return edits;
}

/** The changes of a deliverable; found once per program run. */
const std::vector<Edit>& editsOf (const std::string& product)
{
    static std::map<std::string, std::vector<Edit>> found;
    if (auto it = found.find (product); it != found.end())
        return it->second;
    Vst3Host::Instance instance (bundleOf (product));
    auto edits = instance.valid() ? editsOf (instance) : std::vector<Edit>();
    if (edits.size() != 3)
        ADD_FAILURE() << product << ": no continuous, on/off and choice (or second continuous) parameter";
    return found[product] = edits;
}

/** The value the user turns a control to from the value it shows: always
    another one. */
double editedValue (const Edit& edit, double shown)
{
    switch (edit.kind)
    {
        case Kind::continuous:
            return shown < 0.5 ? shown + 0.3 : shown - 0.3;
        case Kind::onOff:
            return shown < 0.5 ? 1.0 : 0.0;
        case Kind::choice:
        default:
        {
            const auto step = static_cast<int> (std::lround (shown * edit.steps));
            return static_cast<double> ((step + 1) % (edit.steps + 1)) / edit.steps;
        }
    }
}

/** Which program the session was saved under. */
enum class SavedProgram
{
    second, ///< program 2
    first,
    last
};

const char* programName (SavedProgram p)
{
    return p == SavedProgram::second ? "Program2" : p == SavedProgram::first ? "FirstProgram" : "LastProgram";
}

int programIndex (SavedProgram p, int count) { return p == SavedProgram::second ? 2 : p == SavedProgram::first ? 0 : count - 1; }

// ---------------------------------------------------------------------------
// VST3: values, truth and comparison

using Values = std::map<ParamID, double>; ///< normalised, by parameter id

/** The program's normalised value on the program-change parameter. */
double programValue (const Vst3Host::Instance& instance, int program)
{
    const auto* p = instance.programParameter();
    return p == nullptr || p->stepCount == 0 ? 0.0 : static_cast<double> (program) / p->stepCount;
}

/** What the processor holds with a state: a fresh instance's controller
    learns it from the processor's own parameters (not from any report). */
Values truthOf (const std::string& product, const Vst3Host::Chunk& chunk)
{
    Values values;
    Vst3Host::Instance fresh (bundleOf (product));
    if (!fresh.valid() || !fresh.setState (chunk) || !fresh.setControllerState (chunk))
    {
        ADD_FAILURE() << product << ": a fresh instance does not take the state";
        return values;
    }
    for (const auto& p : fresh.parameters())
        if (!fresh.isHostBypass (p))
            values[p.id] = fresh.controllerValue (p.id);
    return values;
}

/** What the processor holds after the program alone, chosen with the plug-in
    left to itself (a block after it). Found once per program. */
const Values& programTruth (const std::string& product, int program)
{
    static std::map<std::pair<std::string, int>, Values> found;
    const auto key = std::make_pair (product, program);
    if (auto it = found.find (key); it != found.end())
        return it->second;

    Vst3Host::Instance instance (bundleOf (product));
    if (!instance.valid() || !instance.activate (RenderCase::sampleRate, block))
    {
        ADD_FAILURE() << product << ": no instance";
        return found[key];
    }
    instance.hostSet (instance.programParameter()->id, programValue (instance, program));
    instance.process (nullptr, nullptr, 0);
    return found[key] = truthOf (product, instance.getState());
}

/** One line per parameter whose value (as `read` gives it) is not the
    expected one; empty when all are. The state holds each plain value
    exactly; on a logarithmic range two neighbouring normalised floats can
    stand for the same plain value, and a restore may pick the other one. */
std::string wrongValues (const Vst3Host::Instance& instance,
                         const Values& expected,
                         const std::function<double (ParamID)>& read)
{
    std::string wrong;
    for (const auto& p : instance.parameters())
    {
        const auto it = expected.find (p.id);
        if (it == expected.end())
            continue;
        const double value = read (p.id);
        if (std::abs (value - it->second) > 1.0e-6)
            wrong += "  " + p.title + ": " + juce::String (value, 9).toStdString() + " (expected "
                     + juce::String (it->second, 9).toStdString() + ")\n";
    }
    return wrong;
}

/** Checks that the processor (through its state), the controller and the
    host's controls all hold `expected`. */
void expectEverywhere (Vst3Host::Instance& instance, const std::string& product, const Values& expected, const char* when)
{
    const auto held = truthOf (product, instance.getState());
    EXPECT_EQ (wrongValues (instance, expected, [&] (ParamID id) { return held.at (id); }), "")
        << when << ": the processor holds other values";
    EXPECT_EQ (wrongValues (instance, expected, [&] (ParamID id) { return instance.controllerValue (id); }), "")
        << when << ": the controller holds other values";
    EXPECT_EQ (wrongValues (instance, expected, [&] (ParamID id) { return instance.hostValue (id); }), "")
        << when << ": the host's controls show other values";
}

/** The user turns the three controls, each from what the host shows, at
    once; returns the values set. */
Values makeEdits (Vst3Host::Instance& instance, const std::string& product)
{
    Values set;
    for (const auto& edit : editsOf (product))
    {
        const auto id = instance.idOf (edit.title);
        EXPECT_NE (id, 0u) << edit.title;
        set[id] = editedValue (edit, instance.hostValue (id));
        instance.hostSet (id, set[id]);
    }
    return set;
}

/** `base` with `changes` over it. */
Values with (Values base, const Values& changes)
{
    for (const auto& [id, value] : changes)
        base[id] = value;
    return base;
}

/** Renders the test signal in blocks on the host's thread; before each
    block, hook (block index). */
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
    instance.process (nullptr, nullptr, 0);

    std::vector<float> out (audio.getReadPointer (0), audio.getReadPointer (0) + RenderCase::frames);
    out.insert (out.end(), audio.getReadPointer (1), audio.getReadPointer (1) + RenderCase::frames);
    return out;
}

void silentBlocks (Vst3Host::Instance& instance, int count)
{
    juce::AudioBuffer<float> silence (2, block);
    for (int i = 0; i < count; ++i)
    {
        silence.clear();
        instance.process (silence.getWritePointer (0), silence.getWritePointer (1), block);
    }
}

// ---------------------------------------------------------------------------
// VST3: the saved session

/** What the host keeps of the saved instance, and what that instance
    renders from there. */
struct Session
{
    int program = -1;
    Vst3Host::Chunk chunk;
    Values values; ///< every parameter, as the processor held it
    std::vector<float> rendered;
};

/** Chooses the program, makes the three changes, saves, renders. Built once
    per product and program. */
const Session& savedSession (const std::string& product, SavedProgram which)
{
    static std::map<std::pair<std::string, SavedProgram>, Session> sessions;
    const auto key = std::make_pair (product, which);
    if (auto it = sessions.find (key); it != sessions.end())
        return it->second;

    Session session;
    Vst3Host::Instance instance (bundleOf (product));
    if (!instance.valid() || !instance.activate (RenderCase::sampleRate, block) || instance.programParameter() == nullptr)
    {
        ADD_FAILURE() << product << ": no instance";
        return sessions[key];
    }
    session.program = programIndex (which, instance.programParameter()->stepCount + 1);
    const auto& program = programTruth (product, session.program);

    // The user picks the program in the host's list while the host plays
    // (a block of silence): the processor, the controller and the host's
    // control all hold the program's values.
    instance.hostSet (instance.programParameter()->id, programValue (instance, session.program));
    silentBlocks (instance, 1);
    expectEverywhere (instance, product, program, "after the program");

    // Then turns three controls, and the host saves.
    const auto edits = makeEdits (instance, product);
    instance.process (nullptr, nullptr, 0);
    expectEverywhere (instance, product, with (program, edits), "after the changes");

    session.chunk = instance.getState();
    session.values = truthOf (product, session.chunk);

    // What the saved state renders from a fresh start: an instance given
    // the state alone, prepared as every reopened one is.
    Vst3Host::Instance reference (bundleOf (product));
    if (reference.valid() && reference.activate (RenderCase::sampleRate, block))
    {
        reference.setState (session.chunk);
        reference.setControllerState (session.chunk);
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

// ---------------------------------------------------------------------------
// LV2: JUCE's LV2 host, which is lilv's: a program is a preset loaded as a
// state, a state block is a lilv state, and a parameter value travels as a
// patch:Set message with the next run. Every instance runs one silent block
// after the host's steps (where the messages go out) before the test signal.

std::unique_ptr<juce::AudioPluginInstance> loadLv2 (const std::string& product)
{
    auto instance = BundleHost::load (Format::lv2, product, RenderCase::sampleRate, block);
    if (instance != nullptr)
        instance->prepareToPlay (RenderCase::sampleRate, block);
    return instance;
}

/** Chooses the program of the processor's numbering (as the VST3 lists
    it) by its name in the LV2 host's own list of presets. */
bool selectLv2Program (juce::AudioPluginInstance& instance, const std::string& product, int program)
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

const Lv2Session& savedLv2Session (const std::string& product, SavedProgram which)
{
    static std::map<std::pair<std::string, SavedProgram>, Lv2Session> sessions;
    const auto key = std::make_pair (product, which);
    if (auto it = sessions.find (key); it != sessions.end())
        return it->second;

    Lv2Session session;
    auto instance = loadLv2 (product);
    if (instance == nullptr)
    {
        ADD_FAILURE() << product << ": no LV2 instance";
        return sessions[key];
    }
    session.program = programIndex (which, instance->getNumPrograms());
    EXPECT_TRUE (selectLv2Program (*instance, product, session.program));

    std::map<std::string, float> set;
    for (const auto& edit : editsOf (product))
        for (auto* param : instance->getParameters())
            if (param->getName (64).toStdString() == edit.title)
            {
                set[edit.title] = static_cast<float> (editedValue (edit, param->getValue()));
                param->setValueNotifyingHost (set[edit.title]);
            }
    EXPECT_EQ (set.size(), 3u) << product << ": the LV2 host does not list the changed parameters";
    silentBlock (*instance);

    instance->getStateInformation (session.state);
    for (auto* param : instance->getParameters())
    {
        session.values.push_back (param->getValue());
        if (auto it = set.find (param->getName (64).toStdString()); it != set.end())
        {
            EXPECT_NEAR (param->getValue(), it->second, 1.0e-6f) << product << " " << it->first << ": the change was lost";
        }
    }
    session.rendered = renderLv2 (*instance);
    instance->releaseResources();
    return sessions[key] = std::move (session);
}

// ---------------------------------------------------------------------------
// The reopen table

enum class Order
{
    programValuesState,  ///< the program, then every saved value, then the state (Ardour)
    state,               ///< the state alone
    stateProgramControl, ///< the state, then the program through the controller (VST3)
    stateProgramProcess, ///< the state, then the program-change value in process() (VST3)
    stateValuesBefore,   ///< the state, then every saved value written back before the first block
    stateValuesAfter,    ///< ... and after it
};

const char* orderName (Order o)
{
    switch (o)
    {
        case Order::programValuesState:
            return "ProgramValuesState";
        case Order::state:
            return "State";
        case Order::stateProgramControl:
            return "StateProgramInController";
        case Order::stateProgramProcess:
            return "StateProgramInProcess";
        case Order::stateValuesBefore:
            return "StateValuesBeforeFirstBlock";
        case Order::stateValuesAfter:
        default:
            return "StateValuesAfterFirstBlock";
    }
}

struct Row
{
    Format format;
    std::string product;
    SavedProgram program;
    Order order;
};

void PrintTo (const Row& r, std::ostream* os)
{
    *os << BundleHost::formatName (r.format) << ", " << r.product << ", " << programName (r.program) << ", "
        << orderName (r.order);
}

std::string rowName (const ::testing::TestParamInfo<Row>& info)
{
    return std::string (BundleHost::formatName (info.param.format)) + "_"
           + juce::String (info.param.product).removeCharacters (" ").toStdString() + "_"
           + programName (info.param.program) + "_" + orderName (info.param.order);
}

std::vector<Row> allRows()
{
    std::vector<Row> rows;
    for (const auto format : BundleHost::allFormats)
        for (const auto& product : deliverableNames())
            for (const auto program : { SavedProgram::second, SavedProgram::first, SavedProgram::last })
                for (const auto order : { Order::programValuesState,
                                          Order::state,
                                          Order::stateProgramControl,
                                          Order::stateProgramProcess,
                                          Order::stateValuesBefore,
                                          Order::stateValuesAfter })
                {
                    // An LV2 host has no program-change parameter.
                    if (format == Format::lv2 && (order == Order::stateProgramControl || order == Order::stateProgramProcess))
                        continue;
                    rows.push_back ({ format, product, program, order });
                }
    return rows;
}

void reopenVst3 (const Row& row)
{
    const auto& saved = savedSession (row.product, row.program);
    ASSERT_FALSE (saved.chunk.empty());

    Vst3Host::Instance instance (bundleOf (row.product));
    ASSERT_TRUE (instance.valid());
    ASSERT_TRUE (instance.activate (RenderCase::sampleRate, block));
    const auto programId = instance.programParameter()->id;

    const auto restoreState = [&]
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
        case Order::programValuesState:
            instance.controllerSet (programId, programValue (instance, saved.program));
            writeBackValues();
            restoreState();
            break;
        case Order::state:
            restoreState();
            break;
        case Order::stateProgramControl:
            restoreState();
            instance.hostSet (programId, programValue (instance, saved.program));
            break;
        case Order::stateProgramProcess:
            restoreState();
            instance.processSet (programId, programValue (instance, saved.program));
            break;
        case Order::stateValuesBefore:
            restoreState();
            writeBackValues();
            break;
        case Order::stateValuesAfter:
            restoreState();
            hook = [&] (int index)
            {
                if (index == 1)
                    writeBackValues();
            };
            break;
    }
    const auto rendered = render (instance, hook);

    const auto state = instance.getState();
    EXPECT_TRUE (state == saved.chunk) << "state differs from the saved one:\n"
                                       << difference (describe (saved.chunk), describe (state));
    expectEverywhere (instance, row.product, saved.values, "reopened");
    EXPECT_EQ (RenderCase::firstDifference (rendered, saved.rendered), -1) << "renders otherwise than the saved instance";
}

void reopenLv2 (const Row& row)
{
    const auto& saved = savedLv2Session (row.product, row.program);
    ASSERT_FALSE (saved.state.isEmpty());

    auto instance = loadLv2 (row.product);
    ASSERT_NE (instance, nullptr);
    const auto restoreState = [&]
    { instance->setStateInformation (saved.state.getData(), static_cast<int> (saved.state.getSize())); };
    const auto writeBackValues = [&]
    {
        auto params = instance->getParameters();
        for (int i = 0; i < params.size(); ++i)
            params[i]->setValueNotifyingHost (saved.values[static_cast<size_t> (i)]);
    };

    std::function<void (int)> hook;
    switch (row.order)
    {
        case Order::programValuesState:
            EXPECT_TRUE (selectLv2Program (*instance, row.product, saved.program));
            writeBackValues();
            restoreState();
            break;
        case Order::stateValuesBefore:
            restoreState();
            writeBackValues();
            break;
        case Order::stateValuesAfter:
            restoreState();
            hook = [&] (int index)
            {
                if (index == 0)
                    writeBackValues();
            };
            break;
        case Order::state:
        case Order::stateProgramControl:
        case Order::stateProgramProcess:
        default:
            restoreState();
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
            wrong += "  " + params[i]->getName (64).toStdString() + ": " + std::to_string (params[i]->getValue())
                     + " (saved " + std::to_string (saved.values[static_cast<size_t> (i)]) + ")\n";
    EXPECT_EQ (wrong, "") << "the host's parameters hold other values";

    EXPECT_EQ (RenderCase::firstDifference (rendered, saved.rendered), -1) << "renders otherwise than the saved instance";
    instance->releaseResources();
}

class Reopen : public ::testing::TestWithParam<Row>
{
};

TEST_P (Reopen, HoldsShowsAndRendersTheSavedSession)
{
    if (GetParam().format == Format::vst3)
        reopenVst3 (GetParam());
    else
        reopenLv2 (GetParam());
}

INSTANTIATE_TEST_SUITE_P (Plugins, Reopen, ::testing::ValuesIn (allRows()), rowName);

// ---------------------------------------------------------------------------
// Right after a program change (VST3)

/** Blocks of silence on a thread of their own, as the host's render thread,
    until stopped. */
class RenderThread
{
public:
    explicit RenderThread (Vst3Host::Instance& instanceIn)
        : instance (instanceIn)
        , thread ([this] { run(); })
    {
    }

    ~RenderThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

private:
    void run()
    {
        std::vector<float> left (block), right (block);
        while (running)
        {
            std::fill (left.begin(), left.end(), 0.0f);
            std::fill (right.begin(), right.end(), 0.0f);
            instance.process (left.data(), right.data(), block);
        }
    }

    Vst3Host::Instance& instance;
    std::atomic<bool> running { true };
    std::thread thread;
};

/** Waits until `count` more blocks have run than had at the call (a block
    that began before it may count as one). */
void waitForBlocks (const Vst3Host::Instance& instance, int count)
{
    const int target = instance.blocks() + count + 1;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (instance.blocks() < target && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    ASSERT_GE (instance.blocks(), target) << "the render thread stopped";
}

enum class Scenario
{
    changesBeforeFirstBlock,       ///< program, changes at once, then blocks
    changesAfterFirstBlock,        ///< program, one block, changes at once, blocks
    editorChangesBeforeFirstBlock, ///< the same with the plug-in's message thread on the host's
    editorChangesAfterFirstBlock,
    changesWhileBlocksRun,  ///< program and changes at once while another thread runs blocks
    restoreBeforeFirstBlock, ///< program, then the saved state before any block
    editorRestoreBeforeFirstBlock,
    restoreWhileBlocksRun,           ///< program, then the saved state, while another thread runs blocks
    saveWhileProgramsChange,         ///< programs changed on the host's thread, blocks on another, saves on a third
};

const char* scenarioName (Scenario s)
{
    switch (s)
    {
        case Scenario::changesBeforeFirstBlock:
            return "ChangesAtOnceBeforeFirstBlock";
        case Scenario::changesAfterFirstBlock:
            return "ChangesAtOnceAfterFirstBlock";
        case Scenario::editorChangesBeforeFirstBlock:
            return "EditorOpenedFirst_ChangesAtOnceBeforeFirstBlock";
        case Scenario::editorChangesAfterFirstBlock:
            return "EditorOpenedFirst_ChangesAtOnceAfterFirstBlock";
        case Scenario::changesWhileBlocksRun:
            return "ChangesAtOnceWhileBlocksRun";
        case Scenario::restoreBeforeFirstBlock:
            return "RestoreWhileTheReportIsPending";
        case Scenario::editorRestoreBeforeFirstBlock:
            return "EditorOpenedFirst_RestoreRightAfter";
        case Scenario::restoreWhileBlocksRun:
            return "RestoreWhileBlocksReport";
        case Scenario::saveWhileProgramsChange:
        default:
            return "SaveWhileProgramsChangeOnTheHostsThread";
    }
}

bool editorFirst (Scenario s)
{
    return s == Scenario::editorChangesBeforeFirstBlock || s == Scenario::editorChangesAfterFirstBlock
           || s == Scenario::editorRestoreBeforeFirstBlock;
}

struct ProgramRow
{
    std::string product;
    Scenario scenario;
};

void PrintTo (const ProgramRow& r, std::ostream* os) { *os << r.product << ", " << scenarioName (r.scenario); }

std::string programRowName (const ::testing::TestParamInfo<ProgramRow>& info)
{
    return juce::String (info.param.product).removeCharacters (" ").toStdString() + "_" + scenarioName (info.param.scenario);
}

std::vector<ProgramRow> allProgramRows()
{
    std::vector<ProgramRow> rows;
    for (const auto& product : deliverableNames())
        for (const auto scenario : { Scenario::changesBeforeFirstBlock,
                                     Scenario::changesAfterFirstBlock,
                                     Scenario::editorChangesBeforeFirstBlock,
                                     Scenario::editorChangesAfterFirstBlock,
                                     Scenario::changesWhileBlocksRun,
                                     Scenario::restoreBeforeFirstBlock,
                                     Scenario::editorRestoreBeforeFirstBlock,
                                     Scenario::restoreWhileBlocksRun,
                                     Scenario::saveWhileProgramsChange })
            rows.push_back ({ product, scenario });
    return rows;
}

/** Whether a saved block is whole: the wrapped XML reads, with its root and
    a number in every "value". */
bool readable (const Vst3Host::Chunk& chunk)
{
    const std::string bytes (chunk.begin(), chunk.end());
    const auto start = bytes.find ("<?xml");
    if (start == std::string::npos)
        return false;
    const auto xml = juce::parseXML (juce::String::fromUTF8 (bytes.c_str() + start));
    if (xml == nullptr || xml->getNumChildElements() == 0)
        return false;
    for (auto* child : xml->getChildIterator())
        if (child->getStringAttribute ("value").isEmpty()
            || !child->getStringAttribute ("value").containsOnly ("0123456789.-+eE"))
            return false;
    return true;
}

class ProgramChange : public ::testing::TestWithParam<ProgramRow>
{
};

TEST_P (ProgramChange, NothingMadeAfterItIsOverwritten)
{
    const auto& row = GetParam();
    constexpr int chosen = 2;
    const auto& program = programTruth (row.product, chosen);
    const auto& saved = savedSession (row.product, SavedProgram::first);
    ASSERT_FALSE (program.empty());
    ASSERT_FALSE (saved.chunk.empty());

    Vst3Host::Instance instance (bundleOf (row.product),
                                 editorFirst (row.scenario) ? Vst3Host::MessageThread::hosts
                                                            : Vst3Host::MessageThread::plugins);
    ASSERT_TRUE (instance.valid());
    ASSERT_TRUE (instance.activate (RenderCase::sampleRate, block));
    const auto programId = instance.programParameter()->id;
    const auto choose = [&] (int p)
    {
        instance.hostSet (programId, programValue (instance, p));
        instance.serve();
    };

    switch (row.scenario)
    {
        case Scenario::changesBeforeFirstBlock:
        case Scenario::editorChangesBeforeFirstBlock:
        {
            choose (chosen);
            const auto edits = makeEdits (instance, row.product);
            silentBlocks (instance, 3);
            expectEverywhere (instance, row.product, with (program, edits), "changes made at once");
            break;
        }
        case Scenario::changesAfterFirstBlock:
        case Scenario::editorChangesAfterFirstBlock:
        {
            choose (chosen);
            silentBlocks (instance, 1);
            const auto edits = makeEdits (instance, row.product);
            silentBlocks (instance, 3);
            expectEverywhere (instance, row.product, with (program, edits), "changes made at once");
            break;
        }
        case Scenario::changesWhileBlocksRun:
        {
            Values edits;
            {
                RenderThread renderThread (instance);
                waitForBlocks (instance, 1);
                choose (chosen);
                edits = makeEdits (instance, row.product);
                waitForBlocks (instance, 2);
            }
            instance.serve();
            silentBlocks (instance, 1);
            expectEverywhere (instance, row.product, with (program, edits), "changes made at once while blocks ran");
            break;
        }
        case Scenario::restoreBeforeFirstBlock:
        case Scenario::editorRestoreBeforeFirstBlock:
            choose (chosen);
            EXPECT_TRUE (instance.setState (saved.chunk));
            EXPECT_TRUE (instance.setControllerState (saved.chunk));
            instance.serve();
            silentBlocks (instance, 3);
            EXPECT_TRUE (instance.getState() == saved.chunk);
            expectEverywhere (instance, row.product, saved.values, "restored after the program");
            break;
        case Scenario::restoreWhileBlocksRun:
        {
            {
                RenderThread renderThread (instance);
                waitForBlocks (instance, 1);
                choose (chosen);
                waitForBlocks (instance, 1); // the program's report on its way
                EXPECT_TRUE (instance.setState (saved.chunk));
                EXPECT_TRUE (instance.setControllerState (saved.chunk));
                instance.serve();
                waitForBlocks (instance, 2);
            }
            instance.serve();
            silentBlocks (instance, 1);
            EXPECT_TRUE (instance.getState() == saved.chunk);
            expectEverywhere (instance, row.product, saved.values, "restored while blocks ran");
            break;
        }
        case Scenario::saveWhileProgramsChange:
        {
            const int count = instance.programParameter()->stepCount + 1;
            std::atomic<bool> saving { true };
            std::atomic<int> saves { 0 }, unreadable { 0 };
            {
                RenderThread renderThread (instance);
                std::thread saver (
                    [&]
                    {
                        while (saving)
                        {
                            if (!readable (instance.getState()))
                                ++unreadable;
                            ++saves;
                        }
                    });
                for (int round = 0; round < 3; ++round)
                    for (int p = 0; p < count; ++p)
                    {
                        choose (p);
                        waitForBlocks (instance, 0);
                    }
                choose (chosen);
                waitForBlocks (instance, 2);
                const int target = saves + 2;
                while (saves < target)
                    std::this_thread::yield();
                saving = false;
                saver.join();
            }
            EXPECT_EQ (unreadable.load(), 0) << "of " << saves.load() << " states saved while programs changed";
            instance.serve();
            silentBlocks (instance, 1);
            expectEverywhere (instance, row.product, program, "after programs changed while the host saved");
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Plugins, ProgramChange, ::testing::ValuesIn (allProgramRows()), programRowName);

// Choosing a program while the host plays, as Ardour does it: the host then
// writes what its controls still show (the values before the program) into
// the next block. The program still wins, and the host ends up showing it,
// as when nothing is written back.
TEST (Vst3Program, ChosenWhileTheHostWritesBackItsOldValuesStillApplies)
{
    for (const auto& product : deliverableNames())
    {
        SCOPED_TRACE (product);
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
        expectEverywhere (echoed, product, programTruth (product, 2), "old values written back");
        expectEverywhere (plain, product, programTruth (product, 2), "nothing written back");
    }
}

// A new instance holds its first program, not the parameters' defaults; the
// LV2 host hears so with the first block, as it does after choosing that
// program.
TEST (Lv2Host, ANewInstanceShowsItsFirstProgram)
{
    for (const auto& product : deliverableNames())
    {
        SCOPED_TRACE (product);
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
