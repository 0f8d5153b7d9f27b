// No allocation on the audio thread, in either format, whatever blocks the
// host hands over: every deliverable's VST3 and LV2, loaded through JUCE's
// hosting classes, renders blocks that grow, shrink, jump between one sample
// and the maximum and change at random, while the message thread sets
// parameters, changes programs and reads and restores the state. This program
// replaces the C library's allocation functions with ones that count the
// calls made on the audio thread inside processBlock.
//
// Each allocation counted is filed by its call stack: the plug-in's when a
// frame of the stack lies in a bundle's library, else the host's (JUCE's
// hosting classes, which are not under test here: its LV2 host now and then
// grows a message buffer on the audio thread). One kind of the plug-in's is
// filed apart: the first use, on a thread, of the library's thread-local
// storage, which the dynamic loader allocates once per thread and library
// (JUCE's VST3 client reaches it on a thread's first parameter change); the
// unmeasured blocks before each count, on the same thread, with the same
// traffic, are there to take it, and a count allows it at most once.

#include "BundleHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <thread>

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void* __libc_valloc (size_t);
}

namespace
{
thread_local bool counting = false;

struct Counts
{
    std::atomic<long> plugin { 0 }, threadStorage { 0 }, host { 0 };
};
Counts counts;

bool inBundle (const char* file)
{
    return file != nullptr && (std::strstr (file, ".vst3/") != nullptr || std::strstr (file, ".lv2/") != nullptr);
}

/** Files an allocation made while counting by who asked for it. */
void note() noexcept
{
    if (!counting)
        return;
    counting = false; // what follows may allocate itself
    void* frames[64];
    const int n = backtrace (frames, 64);
    bool plugin = false, threadStorage = false;
    for (int i = 1; i < n; ++i)
    {
        Dl_info info {};
        if (dladdr (frames[i], &info) == 0)
            continue;
        threadStorage |= info.dli_sname != nullptr && std::strcmp (info.dli_sname, "__tls_get_addr") == 0;
        plugin |= inBundle (info.dli_fname);
    }
    auto& count = !plugin ? counts.host : threadStorage ? counts.threadStorage : counts.plugin;
    count.fetch_add (1, std::memory_order_relaxed);
    counting = true;
}
} // namespace

// Every way in: operator new and the C++ library reach malloc through here.
// Seen by the plug-ins' libraries too: exported, whatever the build's default
// visibility.
#define MARVANE_HOOK __attribute__ ((visibility ("default")))

extern "C"
{
MARVANE_HOOK void* malloc (size_t n)
{
    note();
    return __libc_malloc (n);
}

MARVANE_HOOK void* calloc (size_t count, size_t n)
{
    note();
    return __libc_calloc (count, n);
}

MARVANE_HOOK void* realloc (void* p, size_t n)
{
    note();
    return __libc_realloc (p, n);
}

MARVANE_HOOK void* memalign (size_t alignment, size_t n)
{
    note();
    return __libc_memalign (alignment, n);
}

MARVANE_HOOK void* aligned_alloc (size_t alignment, size_t n)
{
    note();
    return __libc_memalign (alignment, n);
}

MARVANE_HOOK void* valloc (size_t n)
{
    note();
    return __libc_valloc (n);
}

MARVANE_HOOK int posix_memalign (void** out, size_t alignment, size_t n)
{
    note();
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    *out = __libc_memalign (alignment, n);
    return *out != nullptr || n == 0 ? 0 : ENOMEM;
}
}

namespace
{
using BundleHost::Format;

constexpr double sampleRate = 48000.0;
constexpr int maxBlock = 4096;

struct Pattern
{
    const char* name;
    std::vector<int> blocks;
};

std::vector<Pattern> patterns()
{
    std::vector<int> growing, shrinking, extremes, random;
    for (int n = 1; n <= maxBlock; n += 1 + n / 6)
        growing.push_back (n);
    growing.push_back (maxBlock);
    shrinking.assign (growing.rbegin(), growing.rend());
    for (int i = 0; i < 24; ++i)
        extremes.push_back (i % 2 == 0 ? 1 : maxBlock);
    juce::Random rng (21);
    for (int i = 0; i < 120; ++i)
        random.push_back (1 + rng.nextInt (maxBlock));
    return { { "growing", growing }, { "shrinking", shrinking }, { "1 to max", extremes }, { "random", random } };
}

/** What the message thread does beside the audio: a few parameters set as a
    host's automation or the user would, now and then a program change, a
    state read and a restore of a state read before. */
class Traffic
{
public:
    explicit Traffic (juce::AudioPluginInstance& p) : instance (p)
    {
        instance.getStateInformation (saved);
        for (auto* param : instance.getParameters())
            if (param != instance.getBypassParameter())
                params.push_back (param);
    }

    void round()
    {
        for (int i = 0; i < 3; ++i)
            params[(size_t) rng.nextInt ((int) params.size())]->setValueNotifyingHost (rng.nextFloat());
        if (rounds % 4 == 1 && instance.getNumPrograms() > 1)
            instance.setCurrentProgram (rng.nextInt (instance.getNumPrograms()));
        if (rounds % 8 == 3)
        {
            juce::MemoryBlock now;
            instance.getStateInformation (now);
            instance.setStateInformation (saved.getData(), (int) saved.getSize());
        }
        BundleHost::pumpMessages();
        juce::Thread::sleep (1);
        ++rounds;
    }

    int rounds = 0;

private:
    juce::AudioPluginInstance& instance;
    juce::MemoryBlock saved;
    std::vector<juce::AudioProcessorParameter*> params;
    juce::Random rng { 5 };
};

struct Allocations
{
    long plugin = 0, threadStorage = 0, host = 0;
};

Allocations countsNow()
{
    return { counts.plugin.load(), counts.threadStorage.load(), counts.host.load() };
}

/** Renders the pattern's blocks on a new audio thread, as a host's audio
    callback does (under the processor's callback lock), while the calling
    (message) thread keeps up the traffic: first unmeasured blocks of the
    maximum length until some rounds of traffic have reached the plug-in,
    then the pattern, counting. */
Allocations allocationsOnTheAudioThread (juce::AudioPluginInstance& instance, const std::vector<int>& blocks)
{
    juce::AudioBuffer<float> audio (2, maxBlock);
    juce::MidiBuffer midi;
    juce::Random noise (3);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < maxBlock; ++i)
            audio.setSample (c, i, 0.5f * (noise.nextFloat() - 0.5f));

    Traffic traffic (instance);
    std::atomic<int> trafficRounds { 0 };
    std::atomic<bool> done { false };
    Allocations counted;

    std::thread audioThread (
        [&]
        {
            const auto render = [&] (int n, bool measure)
            {
                juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, 0, n);
                const juce::ScopedLock lock (instance.getCallbackLock());
                counting = measure;
                instance.processBlock (view, midi);
                counting = false;
            };
            for (int warm = 0; warm < 8 || trafficRounds.load() < 9; ++warm)
                render (maxBlock, false);

            const auto before = countsNow();
            for (const int n : blocks)
                render (n, true);
            const auto after = countsNow();
            counted = { after.plugin - before.plugin,
                        after.threadStorage - before.threadStorage,
                        after.host - before.host };
            done = true;
        });

    while (!done)
    {
        traffic.round();
        trafficRounds = traffic.rounds;
    }
    audioThread.join();
    return counted;
}

TEST (HostAllocation, NoneByAPluginOnTheAudioThreadUnderAnyBlockPatternWithTrafficBeside)
{
    const auto allPatterns = patterns();
    juce::String table;
    for (const auto format : BundleHost::allFormats)
        for (const auto* plugin : BundleHost::deliverables)
        {
            SCOPED_TRACE (juce::String (BundleHost::formatName (format)) + " " + plugin);
            auto instance = BundleHost::load (format, plugin, sampleRate, maxBlock);
            ASSERT_NE (instance, nullptr);
            instance->prepareToPlay (sampleRate, maxBlock);
            for (const auto& pattern : allPatterns)
            {
                const auto n = allocationsOnTheAudioThread (*instance, pattern.blocks);
                table << BundleHost::formatName (format) << " " << plugin << ", " << pattern.name << ": plug-in "
                      << n.plugin << ", thread storage " << n.threadStorage << ", host " << n.host << "\n";
                EXPECT_EQ (n.plugin, 0) << pattern.name << " blocks";
                EXPECT_LE (n.threadStorage, 1) << pattern.name << " blocks";
            }
            instance->releaseResources();
        }
    std::cout << table;
}

// The counting itself: an allocation inside the measured span is seen, and
// filed as the host's when no bundle asked for it.
void* volatile kept = nullptr;

TEST (HostAllocation, TheCountSeesAnAllocation)
{
    const auto before = countsNow();
    counting = true;
    kept = std::malloc (100);
    counting = false;
    std::free (kept);
    const auto after = countsNow();
    EXPECT_EQ (after.host - before.host, 1);
    EXPECT_EQ (after.plugin - before.plugin, 0);
}
} // namespace
