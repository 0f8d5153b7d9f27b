#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace juce::detail
{
// JUCE's Linux event loop: serves one pending message or event on the calling
// thread; returns false when nothing was pending.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

#include <atomic>
#include <cmath>
#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

/** What the processor tests share: a test signal, host blocks and the bus
    layouts that both processors must accept or refuse. */
namespace ProcessorCases
{
/** A deterministic test signal: a low sine under noise, at about -6 dBFS. */
inline std::vector<float> signal (int n, int seed)
{
    juce::Random random (seed);
    std::vector<float> s (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        s[static_cast<size_t> (i)] =
            0.3f * std::sin (0.01f * static_cast<float> (i)) + 0.2f * (random.nextFloat() * 2.0f - 1.0f);
    return s;
}

/** A host block whose channel ch holds signal (n, 17 + ch). */
inline juce::AudioBuffer<float> block (int channels, int n)
{
    juce::AudioBuffer<float> b (channels, n);
    for (int ch = 0; ch < channels; ++ch)
    {
        const auto s = signal (n, 17 + ch);
        b.copyFrom (ch, 0, s.data(), n);
    }
    return b;
}

/** Channels 0 and 1 of b hold exactly left and right. */
inline void
expectStereo (const juce::AudioBuffer<float>& b, const std::vector<float>& left, const std::vector<float>& right)
{
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        ASSERT_EQ (b.getSample (0, i), left[static_cast<size_t> (i)]) << i;
        ASSERT_EQ (b.getSample (1, i), right[static_cast<size_t> (i)]) << i;
    }
}

/** Channel 0 of b holds exactly (left + right) * 0.5. */
inline void
expectMean (const juce::AudioBuffer<float>& b, const std::vector<float>& left, const std::vector<float>& right)
{
    for (int i = 0; i < b.getNumSamples(); ++i)
        ASSERT_EQ (b.getSample (0, i), (left[static_cast<size_t> (i)] + right[static_cast<size_t> (i)]) * 0.5f) << i;
}

/** The floating-point control state the caller had is back after every
    kind of block: processed, empty, and (with bypassId set to 1) bypassed. */
template<class Processor>
void expectFpStateKept (Processor& p, const juce::String& bypassId)
{
#if defined(__SSE__) || defined(_M_X64)
    constexpr unsigned flushToZero = 0x8000, denormalsAreZero = 0x0040;
    _mm_setcsr (_mm_getcsr() & ~(flushToZero | denormalsAreZero));
    const auto before = _mm_getcsr();
    juce::MidiBuffer midi;

    auto processed = block (2, 64);
    p.processBlock (processed, midi);
    EXPECT_EQ (_mm_getcsr(), before);

    juce::AudioBuffer<float> empty (2, 0);
    p.processBlock (empty, midi);
    EXPECT_EQ (_mm_getcsr(), before);

    p.apvts.getRawParameterValue (bypassId)->store (1.0f);
    auto bypassed = block (2, 64);
    p.processBlock (bypassed, midi);
    EXPECT_EQ (_mm_getcsr(), before);
#else
    (void)p;
    (void)bypassId;
    GTEST_SKIP() << "the control register is read on x86 only";
#endif
}

/** Values that went through a save and a restore come back exactly. */
inline void expectRestored (const std::vector<float>& restored, const std::vector<float>& saved)
{
    ASSERT_EQ (restored.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ (restored[i], saved[i]) << "parameter " << i;
}

/** Every parameter of a processor as the host reads it (its normalised
    value) and as the engines read it (the tree's raw value), in parameter
    order. */
struct Values
{
    std::vector<float> host, raw;
};

template<class Processor>
Values values (Processor& p)
{
    Values v;
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
        {
            v.host.push_back (ranged->getValue());
            v.raw.push_back (p.apvts.getRawParameterValue (ranged->getParameterID())->load());
        }
    return v;
}

/** Moves every parameter, through the host's side, to a value that the
    parameter tree takes for the one it holds: a stepped parameter to a host
    value three tenths of a step away (0.3 for off, 0.7 for on), a continuous
    one to the float next to its plain value. */
template<class Processor>
void nudge (Processor& p)
{
    for (auto* param : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        const float now = ranged->getValue();
        if (ranged->isDiscrete())
        {
            const float delta = 0.3f / static_cast<float> (ranged->getNumSteps() - 1);
            ranged->setValueNotifyingHost (now + delta <= 1.0f ? now + delta : now - delta);
            continue;
        }
        const auto& range = ranged->getNormalisableRange();
        const float plain = ranged->convertFrom0to1 (now);
        const float mid = 0.5f * (range.start + range.end);
        ranged->setValueNotifyingHost (ranged->convertTo0to1 (std::nextafter (plain, mid)));
    }
}

/** A save, every parameter nudged, and a restore of the saved block: every
    parameter the block names holds exactly its saved value again, as the
    engines read it (the raw value) and as the host reads it (a normalised
    value that converts back to exactly that value); it keeps it when its
    listeners are told of it again; and saving again gives the same block. */
template<class Processor>
void expectRestoreUndoesNudges (Processor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    const auto saved = values (p);

    nudge (p);
    ASSERT_NE (values (p).host, saved.host);

    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    const auto restored = values (p);
    for (int i = 0; i < static_cast<int> (saved.raw.size()); ++i)
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[i]);
        SCOPED_TRACE (param->getName (64));
        const auto index = static_cast<size_t> (i);
        EXPECT_EQ (restored.raw[index], saved.raw[index]);
        EXPECT_EQ (param->convertFrom0to1 (restored.host[index]), saved.raw[index]);
    }

    for (auto* param : p.getParameters())
        param->sendValueChangedMessageToListeners (param->getValue());
    EXPECT_EQ (values (p).raw, saved.raw);

    juce::MemoryBlock again;
    p.getStateInformation (again);
    const auto bytes = [] (const juce::MemoryBlock& b)
    { return std::string (static_cast<const char*> (b.getData()), b.getSize()); };
    EXPECT_EQ (bytes (again), bytes (block));
}

/** NaN and the infinities handed to every parameter of p, as a host would
    hand them over, change nothing: p renders exactly what `same`, a
    processor in the same state that never saw them, renders. */
template<class Processor>
void expectNonFiniteValuesIgnored (Processor& p, Processor& same)
{
    const auto before = values (p);
    for (auto* param : p.getParameters())
        for (const float bad : { std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity() })
        {
            param->setValueNotifyingHost (bad);
            param->beginChangeGesture();
            param->setValue (bad);
            param->endChangeGesture();
        }
    const auto after = values (p);
    EXPECT_EQ (after.host, before.host);
    EXPECT_EQ (after.raw, before.raw);

    juce::MidiBuffer midi;
    for (int i = 0; i < 8; ++i)
    {
        auto a = block (2, 512);
        auto b = a;
        p.processBlock (a, midi);
        same.processBlock (b, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 512; ++n)
            {
                ASSERT_TRUE (std::isfinite (a.getSample (ch, n)));
                ASSERT_EQ (a.getSample (ch, n), b.getSample (ch, n)) << "block " << i << " sample " << n;
            }
    }
}

/** A processor destroyed on another thread while JUCE's message thread runs
    its parameter tree's timer (JUCE's Linux plug-in clients run a message
    thread inside the plug-in; hosts destroy plug-ins on threads of their
    own): the destruction waits for the timer's work to end. The timer's
    work is held up in a listener of the tree for 200 ms, long enough for an
    unguarded destruction to end inside it. */
template<class Processor, class Make>
void expectTeardownWaitsForTheMessageThread (Make make)
{
    std::atomic<bool> inTimer { false }, destroyed { false }, destroyedDuringTimer { false };
    struct SlowListener final : juce::ValueTree::Listener
    {
        std::atomic<bool>& inTimer;
        std::atomic<bool>& destroyed;
        std::atomic<bool>& destroyedDuringTimer;
        bool once = false;

        SlowListener (std::atomic<bool>& i, std::atomic<bool>& d, std::atomic<bool>& dd)
            : inTimer (i)
            , destroyed (d)
            , destroyedDuringTimer (dd)
        {
        }

        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
        {
            if (once || !juce::MessageManager::getInstance()->isThisTheMessageThread())
                return;
            once = true;
            inTimer = true;
            juce::Thread::sleep (200);
            destroyedDuringTimer = destroyed.load();
        }
    } listener { inTimer, destroyed, destroyedDuringTimer };

    std::unique_ptr<Processor> p = make();
    p->apvts.state.addListener (&listener);
    // A change for the tree's timer to write into the tree.
    auto* first = p->getParameters()[0];
    first->setValueNotifyingHost (first->getValue() > 0.5f ? 0.1f : 0.9f);

    std::thread destroyer (
        [&]
        {
            while (!inTimer)
                juce::Thread::sleep (1);
            p.reset();
            destroyed = true;
        });
    while (!destroyed)
    {
        while (juce::detail::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::sleep (1);
    }
    destroyer.join();
    EXPECT_FALSE (destroyedDuringTimer.load());
}

inline juce::AudioProcessor::BusesLayout monoLayout()
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    return mono;
}

struct BusCase
{
    const char* how;
    juce::Array<juce::AudioChannelSet> in, out;
    bool supported;
};

/** Matching mono or stereo only. */
inline std::vector<BusCase> busCases()
{
    using Set = juce::AudioChannelSet;
    return {
        { "mono", { Set::mono() }, { Set::mono() }, true },
        { "stereo", { Set::stereo() }, { Set::stereo() }, true },
        { "mono in, stereo out", { Set::mono() }, { Set::stereo() }, false },
        { "stereo in, mono out", { Set::stereo() }, { Set::mono() }, false },
        { "no input bus", {}, { Set::stereo() }, false },
        { "no output bus", { Set::stereo() }, {}, false },
        { "disabled input", { Set::disabled() }, { Set::stereo() }, false },
        { "5.1", { Set::create5point1() }, { Set::create5point1() }, false },
        { "stereo in, 5.1 out", { Set::stereo() }, { Set::create5point1() }, false },
        { "discrete two", { Set::discreteChannels (2) }, { Set::discreteChannels (2) }, false },
    };
}

template<class Processor>
void expectBusLayouts (const Processor& processor)
{
    for (const auto& c : busCases())
    {
        SCOPED_TRACE (c.how);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = c.in;
        layout.outputBuses = c.out;
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.supported);
    }
}
} // namespace ProcessorCases
