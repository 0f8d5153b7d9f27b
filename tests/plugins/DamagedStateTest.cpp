// A damaged saved state costs no more than reading it: every deliverable, in
// both formats, given its own state cut short, grown, with its size fields
// overwritten, with bits flipped, or replaced by noise, answers within 100 ms
// (of the restoring thread's processor time) without growing the process by
// more than a few megabytes, and goes on rendering finite audio.
//
// The damage is done to what the plug-in itself wrote (the VST3 component's
// state stream; the LV2 state's string); the host's own wrapping around it
// (JUCE's VST3 host's XML, the LV2 state's Turtle) stays intact, as a host
// that stored the plug-in's bytes faithfully would hand them back.

#include "BundleHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <sys/resource.h>
#include <time.h>

// gcc says so with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define MARVANE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MARVANE_SANITIZED 1
#endif
#endif
#ifndef MARVANE_SANITIZED
#define MARVANE_SANITIZED 0
#endif

#if !MARVANE_SANITIZED
// Allocation that can be made to fail inside a plug-in. These replace the
// C++ library's operator new for the whole process, the bundles included;
// while armed on a thread, the n-th allocation that a bundle's own code
// makes there throws std::bad_alloc, as it would with memory running out.
// (The sanitizers own the allocation functions: not in their builds.)
namespace FailingAllocation
{
thread_local bool armed = false;
thread_local long failAt = 0;  ///< which of the bundle's allocations throws; 0: none
thread_local long counted = 0; ///< the bundle's allocations since arming

bool fromABundle (void* caller)
{
    Dl_info info {};
    return dladdr (caller, &info) != 0 && info.dli_fname != nullptr &&
           (std::strstr (info.dli_fname, ".vst3/") != nullptr || std::strstr (info.dli_fname, ".lv2/") != nullptr);
}

void* allocate (size_t n, void* caller)
{
    if (armed && fromABundle (caller) && ++counted == failAt)
        throw std::bad_alloc();
    if (auto* p = std::malloc (n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}
} // namespace FailingAllocation

void* operator new (size_t n) { return FailingAllocation::allocate (n, __builtin_return_address (0)); }
void* operator new[] (size_t n) { return FailingAllocation::allocate (n, __builtin_return_address (0)); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, size_t) noexcept { std::free (p); }
void operator delete[] (void* p, size_t) noexcept { std::free (p); }
#endif

namespace
{
using BundleHost::Format;

constexpr double sampleRate = 48000.0;
constexpr int block = 512;

/** The process's resident size now, and the peak since the last reset. */
long kilobytesOf (const char* field)
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind (field, 0) == 0)
            return std::stol (line.substr (std::strlen (field)));
    return -1;
}

void resetPeak() { std::ofstream ("/proc/self/clear_refs") << "5"; }

/** The calling thread's processor time: what a restore costs, however busy
    the rest of the machine is. */
double threadMilliseconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1.0e3 + (double) t.tv_nsec * 1.0e-6;
}

/** Leaves the stack below the caller full of 0x5a bytes, so that a reader
    that goes on with a value it failed to read (left uninitialised) reads a
    size of about 1.5 GB, every time, instead of whatever was there. */
__attribute__ ((noinline)) void dirtyTheStack()
{
    volatile unsigned char junk[256 * 1024];
    for (auto& b : junk)
        b = 0x5a;
}

/** The plug-in's own bytes inside a host's saved state, and the host's state
    around other bytes. */
struct StateWrapping
{
    std::function<juce::MemoryBlock (const juce::MemoryBlock& hostState)> unwrap;
    std::function<juce::MemoryBlock (const juce::MemoryBlock& hostState, const juce::MemoryBlock& inner)> wrap;
};

// JUCE's VST3 host keeps the component's state stream as text in an XML
// element "IComponent".
const StateWrapping vst3Wrapping {
    [] (const juce::MemoryBlock& hostState)
    {
        juce::MemoryBlock inner;
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (auto* component = xml->getChildByName ("IComponent"))
                inner.fromBase64Encoding (component->getAllSubText());
        return inner;
    },
    [] (const juce::MemoryBlock& hostState, const juce::MemoryBlock& inner)
    {
        juce::MemoryBlock out;
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (auto* component = xml->getChildByName ("IComponent"))
            {
                component->deleteAllChildElements();
                component->addTextElement (inner.toBase64Encoding());
                juce::AudioProcessor::copyXmlToBinary (*xml, out);
            }
        return out;
    }
};

// An LV2 state in Turtle; JUCE's client keeps the processor's block as the
// text of one string property, its URI ending in ":StateString".
juce::Range<int> lv2StateText (const juce::String& turtle)
{
    const int property = turtle.indexOf (":StateString>");
    const int open = property < 0 ? -1 : turtle.indexOfChar (property, '"');
    const int close = open < 0 ? -1 : turtle.indexOfChar (open + 1, '"');
    return close < 0 ? juce::Range<int>() : juce::Range<int> (open + 1, close);
}

const StateWrapping lv2Wrapping { [] (const juce::MemoryBlock& hostState)
    {
        const auto turtle = hostState.toString();
        juce::MemoryBlock inner;
        if (const auto text = lv2StateText (turtle); !text.isEmpty())
            inner.fromBase64Encoding (turtle.substring (text.getStart(), text.getEnd()));
        return inner;
    },
    [] (const juce::MemoryBlock& hostState, const juce::MemoryBlock& inner)
    {
        const auto turtle = hostState.toString();
        const auto text = lv2StateText (turtle);
                                      const auto damaged = turtle.substring (0, text.getStart()) +
                                                           inner.toBase64Encoding() + turtle.substring (text.getEnd());
        return juce::MemoryBlock (damaged.toRawUTF8(), damaged.getNumBytesAsUTF8());
                                  } };

/** Still a working plug-in: four blocks of a sine come out finite. */
void rendersFiniteAudio (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> audio (2, block);
    juce::MidiBuffer midi;
    for (int round = 0; round < 4; ++round)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
                audio.setSample (c, i, 0.25f * std::sin (0.01f * (float)(i + round * block)));
        instance.processBlock (audio, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
                ASSERT_TRUE (std::isfinite (audio.getSample (c, i)));
    }
    }

struct Damaged
{
    juce::String what;
    juce::MemoryBlock bytes;
};

juce::MemoryBlock noise (size_t n, juce::Random& rng)
{
    juce::MemoryBlock m (n);
    rng.fillBitsRandomly (m.getData(), n);
    return m;
}

/** The kinds of damage, each a list of blocks made from the good one. */
enum class Kind
{
    truncated,
    grown,
    sizeFields,
    bitFlipped,
    random
};

const char* kindName (Kind k)
{
    switch (k)
    {
        case Kind::truncated:
            return "Truncated";
        case Kind::grown:
            return "Grown";
        case Kind::sizeFields:
            return "SizeFields";
        case Kind::bitFlipped:
            return "BitFlipped";
        case Kind::random:
            return "Random";
    }
    return "";
}

std::vector<Damaged> damage (Kind kind, const juce::MemoryBlock& good)
{
    std::vector<Damaged> out;
    const size_t n = good.getSize();
    const auto* bytes = static_cast<const char*> (good.getData());
    juce::Random rng (1422);
    switch (kind)
    {
        case Kind::truncated:
            // Every length up to 160 (the headers), then a sweep to the end.
            for (size_t length = 1; length < n; length += length < 160 ? 1 : 1 + length / 7)
                out.push_back ({ "first " + juce::String ((int) length) + " bytes", juce::MemoryBlock (bytes, length) });
            out.push_back ({ "all but the last byte", juce::MemoryBlock (bytes, n - 1) });
            break;

        case Kind::grown:
            for (const size_t extra : { (size_t) 1, (size_t) 16, (size_t) 4096, (size_t) 256 * 1024 })
            {
                auto m = good;
                m.append (noise (extra, rng).getData(), extra);
                out.push_back ({ juce::String ((int) extra) + " bytes of noise after it", m });
            }
            {
                auto twice = good;
                twice.append (good.getData(), n);
                out.push_back ({ "itself twice", twice });
            }
            break;

        case Kind::sizeFields:
            // Every aligned 32-bit word near either end (where the headers and
            // their size fields are) set to sizes a reader must not believe,
            // in both byte orders.
            for (size_t at = 0; at + 4 <= n; at += 4)
            {
                if (at >= 192 && at + 96 < n)
                    continue;
                for (const juce::uint32 value : { 0x7fffffffu, 0xffffffffu, 0x40000000u, 0x00010000u })
                    for (const bool bigEndian : { false, true })
                    {
                        auto m = good;
                        const auto v = bigEndian ? juce::ByteOrder::swapIfLittleEndian (value)
                                                 : juce::ByteOrder::swapIfBigEndian (value);
                        std::memcpy (static_cast<char*> (m.getData()) + at, &v, 4);
                        out.push_back ({ juce::String::toHexString ((int)value) + (bigEndian ? " (big-endian)" : "") +
                                             " at byte " + juce::String ((int)at),
                                         m });
                    }
            }
            break;

        case Kind::bitFlipped:
            // One bit in every byte, a different bit from byte to byte.
            for (size_t at = 0; at < n; ++at)
            {
                auto m = good;
                static_cast<unsigned char*> (m.getData())[at] ^= (unsigned char) (1u << (at % 8));
                out.push_back ({ "bit " + juce::String ((int) (at % 8)) + " of byte " + juce::String ((int) at), m });
            }
            break;

        case Kind::random:
            for (int i = 0; i < 40; ++i)
            {
                const auto length = (size_t) (1 + rng.nextInt (i < 20 ? 200 : 8192));
                auto m = noise (length, rng);
                // Half of them start as the good one does (its magic words).
                if (i % 2 == 1)
                    m.copyFrom (bytes, 0, std::min<size_t> ({ length, n, (size_t) 16 }));
                out.push_back (
                    { juce::String ((int)length) + " random bytes" + (i % 2 == 1 ? " after its start" : ""), m });
            }
            break;
    }
    return out;
}

struct Row
{
    Format format;
    const char* plugin;
    Kind kind;
};

std::vector<Row> rows()
{
    std::vector<Row> all;
    for (const auto format : BundleHost::allFormats)
        for (const auto* plugin : BundleHost::deliverables)
            for (const auto kind : { Kind::truncated, Kind::grown, Kind::sizeFields, Kind::bitFlipped, Kind::random })
                all.push_back ({ format, plugin, kind });
    return all;
}

std::string rowName (const ::testing::TestParamInfo<Row>& info)
{
    const auto& r = info.param;
    return (juce::String (BundleHost::formatName (r.format)) + "_" + juce::String (r.plugin).removeCharacters (" ") +
            "_" + kindName (r.kind))
        .toStdString();
}

void PrintTo (const Row& r, std::ostream* os) { *os << rowName ({ r, 0 }); }

class DamagedState : public ::testing::TestWithParam<Row>
{
};

TEST_P (DamagedState, IsAnsweredQuicklyWithoutGrowingTheProcess)
{
    constexpr double limitMs = 100.0;
    const auto& row = GetParam();
    const auto& wrapping = row.format == Format::vst3 ? vst3Wrapping : lv2Wrapping;

    auto instance = BundleHost::load (row.format, row.plugin, sampleRate, block);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (sampleRate, block);

    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);
    const auto good = wrapping.unwrap (hostState);
    ASSERT_GT (good.getSize(), 64u);
    instance->setStateInformation (hostState.getData(), (int) hostState.getSize()); // first use, not measured

    double slowestMs = 0.0;
    long largestGrowthKb = 0;
    juce::String slowest, largest;
    for (const auto& damaged : damage (row.kind, good))
    {
        SCOPED_TRACE (damaged.what.toStdString());
        const auto state = wrapping.wrap (hostState, damaged.bytes);
        ASSERT_GT (state.getSize(), 0u);

        const long before = kilobytesOf ("VmRSS:");
        resetPeak();
        dirtyTheStack();
        const double start = threadMilliseconds();
        instance->setStateInformation (state.getData(), (int) state.getSize());
        const double ms = threadMilliseconds() - start;
        const long growthKb = kilobytesOf ("VmHWM:") - before;

        // A few megabytes, and what copies of the state itself take.
        const long allowedKb = 4096 + 8 * (long) state.getSize() / 1024;
        EXPECT_LT (ms, limitMs);
        EXPECT_LT (growthKb, allowedKb);
        if (ms > slowestMs)
            slowestMs = ms, slowest = damaged.what;
        if (growthKb > largestGrowthKb)
            largestGrowthKb = growthKb, largest = damaged.what;
        if (ms > 10 * limitMs)
            break; // one such case says it; the rest would only take minutes
    }

    rendersFiniteAudio (*instance);
    instance->releaseResources();

    std::cout << rowName ({ row, 0 }) << ": slowest " << juce::String (slowestMs, 2) << " ms (" << slowest
              << "), largest growth " << largestGrowthKb << " kB (" << largest << ")\n";
}

INSTANTIATE_TEST_SUITE_P (Bundles, DamagedState, ::testing::ValuesIn (rows()), rowName);

// ---------------------------------------------------------------------------
// Damage that used to stop a host's session or crash the host: a damaged
// size before the LV2 state string, nesting far deeper than any state has
// (in the VST3 client's private section, and in the XML), an empty binary
// value where the data ends, and a restore that throws part way (memory
// running out at any one of the plug-in's allocations).
//
// Each row restores a damaged form of a good state B into an instance that
// holds another state A, under an address-space limit 512 MB above what the
// process has (as a host under `ulimit -v` runs). The host's call returns
// within the time and memory any damaged state gets, the instance then holds
// what the row allows of A, B and a new instance's state, never a mix, and it
// still renders.

enum class Edge
{
    sizeMinusOne,
    sizeIntMax,
    sizeLargerThanText,
    sizePast64Bits,
    treesNested,
    arraysNested,
    emptyBinaryAtEnd,
    xmlNested,
    restoreThrows
};

const char* edgeName (Edge e)
{
    switch (e)
    {
        case Edge::sizeMinusOne:
            return "SizeMinusOne";
        case Edge::sizeIntMax:
            return "SizeIntMax";
        case Edge::sizeLargerThanText:
            return "SizeLargerThanText";
        case Edge::sizePast64Bits:
            return "SizePast64Bits";
        case Edge::treesNested:
            return "TreesNested40000Deep";
        case Edge::arraysNested:
            return "ArraysNested40000Deep";
        case Edge::emptyBinaryAtEnd:
            return "EmptyBinaryAtTheEnd";
        case Edge::xmlNested:
            return "XmlNested40000Deep";
        case Edge::restoreThrows:
            return "RestoreThrows";
    }
    return "";
}

/** What a row's restore may leave in the instance. */
enum Outcome
{
    stateBefore = 1,
    stateRestored = 2,
    newInstance = 4
};

int allowedOutcomes (Edge e)
{
    switch (e)
    {
        case Edge::sizeMinusOne:
            return stateBefore; // no size: not a state
        case Edge::sizeIntMax:
        case Edge::sizeLargerThanText:
        case Edge::sizePast64Bits:
            return stateRestored; // the text is whole
        case Edge::treesNested:
        case Edge::arraysNested:
        case Edge::emptyBinaryAtEnd:
            return stateRestored; // only the client's own section is damaged
        case Edge::xmlNested:
            return stateBefore | stateRestored;
        case Edge::restoreThrows:
            return stateBefore | stateRestored | newInstance;
    }
    return 0;
}

constexpr int deepNesting = 40000;

/** The root's tag and attributes and every parameter's value in a plug-in
    state block (the processor's XML); empty when it holds none. */
std::map<juce::String, juce::String> contentOf (const juce::MemoryBlock& inner)
{
    std::map<juce::String, juce::String> content;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (inner.getData(), (int)inner.getSize()))
    {
        content["<root>"] = xml->getTagName();
        for (int i = 0; i < xml->getNumAttributes(); ++i)
            content[xml->getAttributeName (i)] = xml->getAttributeValue (i);
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            content["PARAM " + param->getStringAttribute ("id")] = param->getStringAttribute ("value");
    }
    return content;
}

/** The entries in which two contents differ, as text (the first few). */
std::string differences (const std::map<juce::String, juce::String>& a, const std::map<juce::String, juce::String>& b)
{
    juce::String out;
    int shown = 0;
    auto keys = a;
    keys.insert (b.begin(), b.end());
    for (const auto& [key, unused] : keys)
    {
        const auto inA = a.find (key), inB = b.find (key);
        const auto textA = inA == a.end() ? juce::String ("(none)") : inA->second;
        const auto textB = inB == b.end() ? juce::String ("(none)") : inB->second;
        if (textA != textB && shown++ < 6)
            out << " " << key << ": " << textA << " / " << textB << ";";
    }
    return out.toStdString();
}

/** The processor's own block at the start of a plug-in state ("VC2!", its
    length, the text, a zero byte), and what follows it. */
std::pair<juce::MemoryBlock, juce::MemoryBlock> splitProcessorBlock (const juce::MemoryBlock& inner)
{
    if (inner.getSize() < 9 || std::memcmp (inner.getData(), "VC2!", 4) != 0)
        return {};
    const auto length = (size_t)juce::ByteOrder::littleEndianInt (static_cast<const char*> (inner.getData()) + 4);
    const size_t end = std::min (inner.getSize(), 8 + length + 1);
    const auto* bytes = static_cast<const char*> (inner.getData());
    return { juce::MemoryBlock (bytes, end), juce::MemoryBlock (bytes + end, inner.getSize() - end) };
}

/** The processor block with deepNesting empty elements nested inside its root. */
juce::MemoryBlock withNestedXml (const juce::MemoryBlock& processorBlock)
{
    const auto* bytes = static_cast<const char*> (processorBlock.getData());
    auto text = juce::String::fromUTF8 (bytes + 8, (int)processorBlock.getSize() - 9);
    const int close = text.lastIndexOf ("</");
    juce::String nested;
    nested.preallocateBytes ((size_t)deepNesting * 7);
    for (int i = 0; i < deepNesting; ++i)
        nested << "<n>";
    for (int i = 0; i < deepNesting; ++i)
        nested << "</n>";
    text = text.substring (0, close) + nested + text.substring (close);

    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int)text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** The VST3 client's private section around the given tree bytes: a zero
    int64, the tree, its size as an int64 and the section's name. */
juce::MemoryBlock privateSection (const juce::MemoryBlock& tree)
{
    juce::MemoryOutputStream out;
    out.writeInt64 (0);
    out.write (tree.getData(), tree.getSize());
    out.writeInt64 ((juce::int64)tree.getSize());
    out << "JUCEPrivateData";
    return out.getMemoryBlock();
}

/** A binary ValueTree whose children nest deepNesting levels deep. */
juce::MemoryBlock nestedTrees()
{
    juce::MemoryOutputStream out;
    for (int level = 0; level <= deepNesting; ++level)
    {
        out.writeString (level == 0 ? "JUCEPrivateData" : "n");
        out.writeCompressedInt (0);                           // properties
        out.writeCompressedInt (level < deepNesting ? 1 : 0); // children
    }
    return out.getMemoryBlock();
}

/** A binary ValueTree with one property, "Bypass", whose value is an array
    of an array of ... deepNesting levels deep. */
juce::MemoryBlock nestedArrays()
{
    // Each array's size field counts everything inside it: sizes from the
    // innermost out (the innermost element, a void, takes one byte).
    const auto compressedSize = [] (int v)
    {
        juce::MemoryOutputStream o;
        o.writeCompressedInt (v);
        return (int)o.getDataSize();
    };
    std::vector<int> inside ((size_t)deepNesting); // bytes after each array's size field and marker
    int element = 1;
    for (int level = deepNesting - 1; level >= 0; --level)
    {
        inside[(size_t)level] = compressedSize (1) + element;
        element = compressedSize (1 + inside[(size_t)level]) + 1 + inside[(size_t)level];
    }

    juce::MemoryOutputStream out;
    out.writeString ("JUCEPrivateData");
    out.writeCompressedInt (1);
    out.writeString ("Bypass");
    for (int level = 0; level < deepNesting; ++level)
    {
        out.writeCompressedInt (1 + inside[(size_t)level]);
        out.writeByte (7); // array
        out.writeCompressedInt (1);
    }
    out.writeCompressedInt (0); // void
    out.writeCompressedInt (0); // children
    return out.getMemoryBlock();
}

/** A binary ValueTree whose one property is a binary value of four bytes of
    which the data holds none. */
juce::MemoryBlock emptyBinaryAtTheEnd()
{
    juce::MemoryOutputStream out;
    out.writeString ("JUCEPrivateData");
    out.writeCompressedInt (1);
    out.writeString ("Bypass");
    out.writeCompressedInt (5);
    out.writeByte (8); // binary
    return out.getMemoryBlock();
}

/** The LV2 state with the size before its string's dot replaced. */
juce::MemoryBlock withLv2Size (const juce::MemoryBlock& hostState, const juce::String& size)
{
    const auto turtle = hostState.toString();
    const auto text = lv2StateText (turtle);
    const int dot = turtle.indexOfChar (text.getStart(), '.');
    const auto damaged = turtle.substring (0, text.getStart()) + size + turtle.substring (dot);
    return juce::MemoryBlock (damaged.toRawUTF8(), damaged.getNumBytesAsUTF8());
}

juce::MemoryBlock damagedState (Edge edge, Format format, const juce::MemoryBlock& hostState)
{
    const auto& wrapping = format == Format::vst3 ? vst3Wrapping : lv2Wrapping;
    const auto inner = wrapping.unwrap (hostState);
    const auto [processorBlock, rest] = splitProcessorBlock (inner);
    const auto join = [] (juce::MemoryBlock a, const juce::MemoryBlock& b)
    {
        a.append (b.getData(), b.getSize());
        return a;
    };
    switch (edge)
    {
        case Edge::sizeMinusOne:
            return withLv2Size (hostState, "-1");
        case Edge::sizeIntMax:
            return withLv2Size (hostState, "2147483647");
        case Edge::sizeLargerThanText:
            return withLv2Size (hostState, juce::String ((int)inner.getSize() * 4 + 1000));
        case Edge::sizePast64Bits:
            return withLv2Size (hostState, "99999999999999999999999");
        case Edge::treesNested:
            return wrapping.wrap (hostState, join (processorBlock, privateSection (nestedTrees())));
        case Edge::arraysNested:
            return wrapping.wrap (hostState, join (processorBlock, privateSection (nestedArrays())));
        case Edge::emptyBinaryAtEnd:
            return wrapping.wrap (hostState, join (processorBlock, privateSection (emptyBinaryAtTheEnd())));
        case Edge::xmlNested:
            return wrapping.wrap (hostState, join (withNestedXml (processorBlock), rest));
        case Edge::restoreThrows:
            return hostState;
    }
    return {};
}

struct EdgeRow
{
    Format format;
    const char* plugin;
    Edge edge;
};

std::vector<EdgeRow> edgeRows()
{
    std::vector<EdgeRow> all;
    for (const auto* plugin : BundleHost::deliverables)
    {
        for (const auto edge : { Edge::sizeMinusOne,
                                 Edge::sizeIntMax,
                                 Edge::sizeLargerThanText,
                                 Edge::sizePast64Bits,
                                 Edge::xmlNested,
                                 Edge::restoreThrows })
            all.push_back ({ Format::lv2, plugin, edge });
        for (const auto edge :
             { Edge::treesNested, Edge::arraysNested, Edge::emptyBinaryAtEnd, Edge::xmlNested, Edge::restoreThrows })
            all.push_back ({ Format::vst3, plugin, edge });
    }
    return all;
}

std::string edgeRowName (const ::testing::TestParamInfo<EdgeRow>& info)
{
    const auto& r = info.param;
    return (juce::String (BundleHost::formatName (r.format)) + "_" + juce::String (r.plugin).removeCharacters (" ") +
            "_" + edgeName (r.edge))
        .toStdString();
}

void PrintTo (const EdgeRow& r, std::ostream* os) { *os << edgeRowName ({ r, 0 }); }

/** Limits the process's address space to 512 MB above what it has, for the
    life of the object (not under the sanitizers, whose shadow memory is
    address space too). */
class AddressSpaceLimit
{
public:
    AddressSpaceLimit()
    {
#if !MARVANE_SANITIZED
        getrlimit (RLIMIT_AS, &saved);
        rlimit limited = saved;
        limited.rlim_cur = (rlim_t)(kilobytesOf ("VmSize:") + 512 * 1024) * 1024;
        setrlimit (RLIMIT_AS, &limited);
#endif
    }

    ~AddressSpaceLimit()
    {
#if !MARVANE_SANITIZED
        setrlimit (RLIMIT_AS, &saved);
#endif
    }

private:
    [[maybe_unused]] rlimit saved {}; // set back where the limit was changed (not in the sanitized tree)
};

class DamagedStateEdge : public ::testing::TestWithParam<EdgeRow>
{
protected:
    struct Restore
    {
        bool threw = false;
        double ms = 0.0;
        long growthKb = 0;
    };

    /** One restore into the instance, measured, under the address-space limit. */
    static Restore restore (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
    {
        Restore r;
        const long before = kilobytesOf ("VmRSS:");
        resetPeak();
        dirtyTheStack();
        const double start = threadMilliseconds();
        try
        {
            const AddressSpaceLimit limit;
            instance.setStateInformation (state.getData(), (int)state.getSize());
        }
        catch (...)
        {
            r.threw = true;
        }
        r.ms = threadMilliseconds() - start;
        r.growthKb = kilobytesOf ("VmHWM:") - before;
        return r;
    }

    static std::map<juce::String, juce::String> contentNow (juce::AudioPluginInstance& instance, Format format)
    {
        juce::MemoryBlock hostState;
        instance.getStateInformation (hostState);
        return contentOf ((format == Format::vst3 ? vst3Wrapping : lv2Wrapping).unwrap (hostState));
    }

    /** Which of the outcomes the instance's content is (0: none of them). */
    int outcomeOf (const std::map<juce::String, juce::String>& content) const
    {
        return (content == contentA ? stateBefore : 0) | (content == contentB ? stateRestored : 0) |
               (content == contentNew ? newInstance : 0);
    }

    std::map<juce::String, juce::String> contentA, contentB, contentNew;
};

TEST_P (DamagedStateEdge, LeavesTheHostRunningAndThePluginWhole)
{
    [[maybe_unused]] constexpr double limitMs = 100.0;
    const auto& row = GetParam();
#if MARVANE_SANITIZED
    if (row.edge == Edge::restoreThrows)
        GTEST_SKIP() << "the sanitizers own the allocation functions";
#endif

    // A new instance's state, then the two states of the row from the
    // programs (the LV2 host lists them in an order of its own): B, the one
    // to restore, and A, the one the instance holds; all three differ.
    {
        auto fresh = BundleHost::load (row.format, row.plugin, sampleRate, block);
        ASSERT_NE (fresh, nullptr);
        contentNew = contentNow (*fresh, row.format);
    }
    auto instance = BundleHost::load (row.format, row.plugin, sampleRate, block);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (sampleRate, block);
    juce::MemoryBlock stateA, stateB;
    for (int program = 1; program < instance->getNumPrograms() && stateA.isEmpty(); ++program)
    {
        instance->setCurrentProgram (program);
        const auto content = contentNow (*instance, row.format);
        if (content == contentNew || content == contentB)
            continue;
        (stateB.isEmpty() ? contentB : contentA) = content;
        instance->getStateInformation (stateB.isEmpty() ? stateB : stateA);
    }
    ASSERT_FALSE (contentNew.empty());
    ASSERT_FALSE (stateA.isEmpty()) << "no two programs that differ from each other and from a new instance";

    const auto damaged = damagedState (row.edge, row.format, stateB);
    ASSERT_GT (damaged.getSize(), 0u);
    [[maybe_unused]] const long allowedKb = 4096 + 8 * (long)damaged.getSize() / 1024;
    const int allowed = allowedOutcomes (row.edge);

    double slowestMs = 0.0;
    long largestGrowthKb = 0;
    std::map<int, int> outcomes;
    const auto attempt = [&] (const juce::String& what)
    {
        SCOPED_TRACE (what.toStdString());
        const auto r = restore (*instance, damaged);
        EXPECT_FALSE (r.threw) << "the restore let an exception out into the host";
#if !MARVANE_SANITIZED // a sanitizer's runtime changes both; there they are only reported
        EXPECT_LT (r.ms, limitMs);
        EXPECT_LT (r.growthKb, allowedKb);
#endif
        slowestMs = std::max (slowestMs, r.ms);
        largestGrowthKb = std::max (largestGrowthKb, r.growthKb);

        const auto content = contentNow (*instance, row.format);
        const int outcome = outcomeOf (content);
        EXPECT_NE (outcome & allowed, 0) << "left a state that is none of those allowed (" << allowed
                                         << "); beside a new instance's:" << differences (content, contentNew);
        ++outcomes[outcome];
    };

    juce::String tried;
    if (row.edge != Edge::restoreThrows)
    {
        attempt ("once");
    }
    else
    {
#if !MARVANE_SANITIZED
        // How many allocations the plug-in's own code makes in a whole
        // restore; then a restore that throws at each of them (at most 300
        // of them, spread evenly), each from A.
        FailingAllocation::armed = true;
        FailingAllocation::failAt = 0;
        FailingAllocation::counted = 0;
        instance->setStateInformation (stateB.getData(), (int)stateB.getSize());
        FailingAllocation::armed = false;
        const long total = FailingAllocation::counted;
        ASSERT_GT (total, 0) << "no allocation of the plug-in's was seen";
        const long step = std::max (1L, total / 300);
        int tries = 0;
        for (long at = 1; at <= total; at += step, ++tries)
        {
            instance->setStateInformation (stateA.getData(), (int)stateA.getSize());
            ASSERT_EQ (outcomeOf (contentNow (*instance, row.format)), stateBefore);
            FailingAllocation::failAt = at;
            FailingAllocation::counted = 0;
            FailingAllocation::armed = true;
            attempt ("allocation " + juce::String (at) + " of " + juce::String (total) + " throws");
            FailingAllocation::armed = false;
        }
        tried = ", " + juce::String (tries) + " of " + juce::String (total) + " allocations thrown at";
#endif
    }

    rendersFiniteAudio (*instance);
    instance->releaseResources();

    juce::String left;
    for (const auto& [outcome, count] : outcomes)
        left << " " << count << "x"
             << (outcome == stateBefore     ? "before"
                 : outcome == stateRestored ? "restored"
                 : outcome == newInstance   ? "new"
                                            : juce::String ("other(") + juce::String (outcome) + ")");
    std::cout << edgeRowName ({ row, 0 }) << ": slowest " << juce::String (slowestMs, 2) << " ms, largest growth "
              << largestGrowthKb << " kB, left" << left << tried << "\n";
}

INSTANTIATE_TEST_SUITE_P (Bundles, DamagedStateEdge, ::testing::ValuesIn (edgeRows()), edgeRowName);
} // namespace
