// A saved session reopened in the orders real hosts use. The user chooses a
// factory program, then changes one continuous, one on/off and one choice
// value, and the host saves the session; a new instance is then restored in
// one host's order. Whatever the order, the reopened instance holds exactly
// the saved values (in its state and in its controller), shows them in the
// host's controls, and renders what the saved instance renders.
//
// VST3 is driven through the bundle's own interfaces by a host that behaves
// like a DAW (Vst3Host.h): it writes every edit and every value the plug-in
// reports back into the controller and into the next block.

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

    // The user picks the program in the host's list, the block after takes
    // it up, and then the user turns three controls.
    instance.hostSet (instance.programParameter()->id, programValue (instance, session.program));
    instance.process (nullptr, nullptr, 0);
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
    session.rendered = render (instance);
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

long firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (float)) != 0)
            return static_cast<long> (i);
    return -1;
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

    EXPECT_EQ (firstDifference (rendered, saved.rendered), -1) << "renders otherwise than the saved instance";
}

INSTANTIATE_TEST_SUITE_P (Plugins, Vst3Reopen, ::testing::ValuesIn (allRows()), rowName);
} // namespace
