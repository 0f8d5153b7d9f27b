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
#include <fstream>
#include <functional>
#include <string>
#include <time.h>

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

const StateWrapping lv2Wrapping {
    [] (const juce::MemoryBlock& hostState)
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
        const auto damaged = turtle.substring (0, text.getStart()) + inner.toBase64Encoding() + turtle.substring (text.getEnd());
        return juce::MemoryBlock (damaged.toRawUTF8(), damaged.getNumBytesAsUTF8());
    }
};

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
        case Kind::truncated: return "Truncated";
        case Kind::grown: return "Grown";
        case Kind::sizeFields: return "SizeFields";
        case Kind::bitFlipped: return "BitFlipped";
        case Kind::random: return "Random";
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
                        out.push_back ({ juce::String::toHexString ((int) value) + (bigEndian ? " (big-endian)" : "")
                                             + " at byte " + juce::String ((int) at),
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
                out.push_back ({ juce::String ((int) length) + " random bytes" + (i % 2 == 1 ? " after its start" : ""),
                                 m });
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
    return (juce::String (BundleHost::formatName (r.format)) + "_" + juce::String (r.plugin).removeCharacters (" ") + "_"
            + kindName (r.kind))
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

    // Still a working plug-in.
    juce::AudioBuffer<float> audio (2, block);
    juce::MidiBuffer midi;
    for (int round = 0; round < 4; ++round)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
                audio.setSample (c, i, 0.25f * std::sin (0.01f * (float) (i + round * block)));
        instance->processBlock (audio, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
                ASSERT_TRUE (std::isfinite (audio.getSample (c, i)));
    }
    instance->releaseResources();

    std::cout << rowName ({ row, 0 }) << ": slowest " << juce::String (slowestMs, 2) << " ms (" << slowest
              << "), largest growth " << largestGrowthKb << " kB (" << largest << ")\n";
}

INSTANTIATE_TEST_SUITE_P (Bundles, DamagedState, ::testing::ValuesIn (rows()), rowName);
} // namespace
