/*
 * Exercises the bottle-resonator engine through EngineRig. It covers line sizes per rate, the
 * breath and bubble generators, the open and closed pipes and their blend, the stereo echo, meters
 * and traces, panic and prepare, non-finite input and parameters, and independence from block
 * size. Helpers build a bare resonator with everything but the pipes zeroed, an impulse and a
 * reproducible input, and peakIndex finds where a reflection lands. Most checks read engine state
 * through inspect() and levels through readout. setRaw writes raw values into the tree, past the
 * parameter's range check.
 */
#include "core/GurrowEngine.h"
#include "core/Rng.h"
#include "support/EngineRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Rig = EngineRig<GurrowEngine>;
using Signal = std::vector<float>;

/** A bottle that only resonates: no breath, no modulation, no body, whistle,
    sub, glass, overdrive, cork or echo, all wet, unity gains. An impulse at
    the input then shows the pipes' reflections one by one. */
void bareResonator (Rig& rig)
{
    // Every source of sound besides the pipes is set to 0, and so are input, output and ceiling in
    // dB, which makes those gains unity.
    for (const char* id : { "blow",
                            "hollowbass",
                            "whistle",
                            "subblow",
                            "glassres",
                            "overdrive",
                            "cork",
                            "hollowecho",
                            "swirl",
                            "turbulence",
                            "gurgle",
                            "liquid",
                            "spread",
                            "morphjuice",
                            "input",
                            "output",
                            "ceiling" })
        rig.setRaw (id, 0.0f);
    // With mix 1 only the wet path reaches the output, and the direct pulse and its reflections
    // all appear in l.
    rig.setRaw ("mix", 1.0f);
    // 200 Hz gives a pitch period of 240 samples at 48 kHz.
    rig.setRaw ("deepres", 200.0f);
}

Signal impulse (int length, float height = 0.5f)
{
    Signal s (static_cast<size_t> (length), 0.0f);
    // Only sample 0 is nonzero. A height of 0.5 stays below the clip limit.
    s[0] = height;
    return s;
}

/** A few seconds' worth of something to blow into the bottle: a low sine
    with a little noise on it. */
Signal testInput (int length, uint32_t seed = 1)
{
    dsp::Rng rng (static_cast<int32_t> (seed));
    Signal s (static_cast<size_t> (length));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.3f * std::sin (0.02f * static_cast<float> (i)) + 0.05f * rng.uniform (-1.0f, 1.0f);
    return s;
}

/** Index of the largest magnitude in [from, to). */
int peakIndex (const Signal& s, int from, int to)
{
    const auto first = s.begin() + from;
    const auto last = s.begin() + std::min (to, static_cast<int> (s.size()));
    // max_element with this comparator returns the first of equal magnitudes. to is clamped to the
    // signal size, so windows may run past the end.
    const auto it = std::max_element (first, last, [] (float a, float b) { return std::abs (a) < std::abs (b); });
    return static_cast<int> (it - s.begin());
}

bool allZero (const Signal& s)
{
    return std::all_of (s.begin(), s.end(), [] (float x) { return x == 0.0f; });
}

//==============================================================================
TEST (GurrowEngineTest, LinesAreSizedForTwentyHertzAndSixTenthsOfASecond)
{
    struct Case
    {
        double sampleRate;
        int pipeLength, echoLength;
    };
    // Echo lines hold 0.6 s: 26460, 28800 and 57600 samples. The pipe lengths are fixed per rate.
    for (const Case& c :
         { Case { 44100.0, 2948, 26460 }, Case { 48000.0, 3208, 28800 }, Case { 96000.0, 6408, 57600 } })
    {
        SCOPED_TRACE (c.sampleRate);
        Rig rig (c.sampleRate);
        // Both channels must size their lines alike.
        for (const auto& lines : { rig.engine.inspect().left, rig.engine.inspect().right })
        {
            EXPECT_EQ (lines.openLength, c.pipeLength);
            EXPECT_EQ (lines.closedLength, c.pipeLength);
            EXPECT_EQ (lines.echoLength, c.echoLength);
        }
    }
}

TEST (GurrowEngineTest, BreathDrawsANewTargetOnTheFirstSampleThenOncePerBreathPeriod)
{
    struct Case
    {
        double sampleRate;
        float turbulence;
        int period;
    };
    // At turbulence 0 the period is a third of a second, 14700 and 16000 samples. Full turbulence
    // shortens it to 1336 samples at 44.1 kHz.
    for (const Case& c : { Case { 44100.0, 0.0f, 14700 }, Case { 44100.0, 1.0f, 1336 }, Case { 48000.0, 0.0f, 16000 } })
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, turbulence " << c.turbulence);
        Rig rig (c.sampleRate);
        rig.set ("turbulence", c.turbulence);

        Signal l (1), r (1);
        rig.run (l, r);
        const auto first = rig.engine.inspect();
        // The very first sample draws a target and sets the count to the full period.
        EXPECT_NE (first.breathTarget, 0.0f);
        EXPECT_EQ (first.breathCount, c.period);

        l.assign (static_cast<size_t> (c.period - 1), 0.0f);
        r = l;
        rig.run (l, r);
        // period - 1 more samples leave the target unchanged.
        EXPECT_EQ (rig.engine.inspect().breathTarget, first.breathTarget);

        l.assign (1, 0.0f);
        r = l;
        rig.run (l, r);
        // One more sample draws again and resets the count to the period.
        EXPECT_NE (rig.engine.inspect().breathTarget, first.breathTarget);
        EXPECT_EQ (rig.engine.inspect().breathCount, c.period);
    }
}

TEST (GurrowEngineTest, GurgleZeroNeverBubblesButTheBubbleGeneratorRunsOn)
{
    Rig rig (44100.0);
    rig.set ("gurgle", 0.0f);

    dsp::Rng reference (31337);
    const int block = 441;
    Signal l = testInput (block), r = l;
    // 200 blocks of 441 samples is 2 s at 44.1 kHz.
    for (int b = 0; b < 200; ++b)
    {
        Signal bl = l, br = r;
        rig.run (bl, br);
        ASSERT_EQ (rig.engine.inspect().bubble, 0.0f) << "block " << b;
        for (int i = 0; i < block; ++i)
            reference.next();
        ASSERT_EQ (rig.engine.inspect().bubbleRngState, reference.state) << "block " << b;
    }

    // The same generator, with gurgle up, bubbles within a couple of seconds.
    rig.set ("gurgle", 1.0f);
    // The loop stops at the first block that shows a bubble, within another 2 s.
    bool bubbled = false;
    for (int b = 0; b < 200 && !bubbled; ++b)
    {
        Signal bl = l, br = r;
        rig.run (bl, br);
        bubbled = rig.engine.inspect().bubble > 0.0f;
    }
    EXPECT_TRUE (bubbled);
}

TEST (GurrowEngineTest, PitchIsHeldWithinTwentyHertzAndTwoKilohertz)
{
    // The open pipe sends an impulse back once per pitch period.
    struct Case
    {
        double sampleRate;
        float deepres, liquid;
        int period;
    };
    // The period is rate over pitch: 48000 / 200 = 240, 48000 / 30 = 1600 and 44100 / 30 = 1470.
    // Liquid 0.5 raises 150 Hz one octave to 300 Hz (160 samples). Liquid 1 raises 1000 Hz two
    // octaves to 4 kHz, which is held at 2 kHz (24 samples). 5 Hz is held at 20 Hz (2400 samples).
    for (const Case& c : { Case { 48000.0, 200.0f, 0.0f, 240 },
                           Case { 48000.0, 30.0f, 0.0f, 1600 },
                           Case { 44100.0, 30.0f, 0.0f, 1470 },
                           Case { 48000.0, 150.0f, 0.5f, 160 },  // one octave up
                           Case { 48000.0, 1000.0f, 1.0f, 24 },  // 4 kHz asked, 2 kHz given
                           Case { 48000.0, 5000.0f, 0.0f, 24 },  // beyond the range
                           Case { 48000.0, 5.0f, 0.0f, 2400 } }) // below 20 Hz
    {
        SCOPED_TRACE (testing::Message() << c.deepres << " Hz, liquid " << c.liquid << " at " << c.sampleRate);
        Rig rig (c.sampleRate);
        bareResonator (rig);
        rig.setRaw ("deepres", c.deepres);
        rig.setRaw ("liquid", c.liquid);

        Signal l = impulse (4000), r (l.size(), 0.0f);
        rig.run (l, r);
        // The search starts at index 2 to skip the direct pulse at 0.
        EXPECT_EQ (peakIndex (l, 2, 4000), c.period);
    }
}

TEST (GurrowEngineTest, MorphJuiceBlendsTheOpenAndTheClosedPipe)
{
    // One trip round a pipe scales a pulse by the loop gain and the loop's
    // low-pass step (cork 0: 16 kHz). The open pipe returns it upright after
    // a whole period; the closed pipe inverted after half a period, upright
    // again after two trips.
    const float loopGain = 0.985f - 0.3f * 0.4f;
    const float lowPassStep = 1.0f - std::exp (-2.0f * 3.14159265f * 16000.0f / 48000.0f);
    // With neck 0.4 the loop gain is 0.985 - 0.12 = 0.865, and the low-pass step is 1 - e^-2.094,
    // about 0.877, so one trip scales a pulse by about 0.758.
    const float trip = loopGain * lowPassStep;

    struct Case
    {
        float morph;
        float atHalfPeriod, atPeriod; // relative to the direct pulse
    };
    // morphjuice 0 is the open pipe alone, 1 is the closed pipe alone, and 0.5 is the mean of the
    // two responses.
    for (const Case& c : { Case { 0.0f, 0.0f, trip },
                           Case { 1.0f, -trip, trip * trip },
                           Case { 0.5f, -0.5f * trip, 0.5f * (trip + trip * trip) } })
    {
        SCOPED_TRACE (testing::Message() << "morphjuice " << c.morph);
        Rig rig (48000.0);
        bareResonator (rig);
        rig.setRaw ("neck", 0.4f);
        rig.setRaw ("morphjuice", c.morph);

        Signal l = impulse (1000), r (l.size(), 0.0f);
        rig.run (l, r);
        // At 200 Hz the half period is 120 samples and the full period is 240.
        EXPECT_NEAR (l[120] / l[0], c.atHalfPeriod, 0.02f);
        EXPECT_NEAR (l[240] / l[0], c.atPeriod, 0.02f);
    }
}

TEST (GurrowEngineTest, SpreadLengthensOnlyTheRightEchoWithinTheLine)
{
    struct Case
    {
        double sampleRate;
        float spread;
        int leftDelay, rightDelay;
    };
    // echotime 400 ms is 19200 samples at 48 kHz and 17640 at 44.1 kHz. Spread 1 makes the right
    // echo 1.25 times as long, 24000 and 22050 samples, still inside the 0.6 s line. Spread 0
    // leaves both echoes equal.
    for (const Case& c : { Case { 48000.0, 1.0f, 19200, 24000 },
                           Case { 44100.0, 1.0f, 17640, 22050 },
                           Case { 48000.0, 0.0f, 19200, 19200 } })
    {
        SCOPED_TRACE (testing::Message() << "spread " << c.spread << " at " << c.sampleRate);
        Rig rig (c.sampleRate);
        bareResonator (rig);
        rig.setRaw ("deepres", 1000.0f);
        rig.setRaw ("neck", 1.0f);
        rig.setRaw ("hollowecho", 1.0f);
        rig.setRaw ("echotime", 400.0f);
        rig.setRaw ("spread", c.spread);

        // 0.7 s covers the longest echo. The right window at 48 kHz runs to 36000 and is clamped
        // to the 33600-sample signal.
        const int length = static_cast<int> (c.sampleRate * 0.7);
        Signal l = impulse (length), r = impulse (length);
        rig.run (l, r);
        EXPECT_EQ (peakIndex (l, c.leftDelay / 2, c.leftDelay * 3 / 2), c.leftDelay);
        EXPECT_EQ (peakIndex (r, c.rightDelay / 2, c.rightDelay * 3 / 2), c.rightDelay);
    }
}

TEST (GurrowEngineTest, BothChannelsBlowTheSameWhiteNoise)
{
    // With the same input, no spread and no breath noise (the right channel
    // gets it inverted) the two channels are the same bottle.
    struct Case
    {
        float turbulence, spread;
        bool identical;
    };
    // Any turbulence or any spread makes the two channels differ.
    for (const Case& c : { Case { 0.0f, 0.0f, true }, Case { 0.5f, 0.0f, false }, Case { 0.0f, 0.5f, false } })
    {
        SCOPED_TRACE (testing::Message() << "turbulence " << c.turbulence << ", spread " << c.spread);
        Rig rig (48000.0);
        rig.set ("blow", 1.0f);
        rig.set ("gurgle", 0.5f);
        rig.set ("turbulence", c.turbulence);
        rig.set ("spread", c.spread);

        Signal l = testInput (24000), r = l;
        rig.run (l, r);
        // Vector equality compares every sample exactly.
        EXPECT_EQ (l == r, c.identical);
    }
}

TEST (GurrowEngineTest, EngineMeterFollowsTheLeftResonatorOnly)
{
    struct Case
    {
        const char* name;
        bool leftImpulse, rightImpulse;
        int length;
        bool expectLevel;
    };
    for (const Case& c : { Case { "left", true, false, 64, true },
                           Case { "right", false, true, 64, false },
                           Case { "empty block", true, true, 0, false } })
    {
        SCOPED_TRACE (c.name);
        Rig rig (48000.0);
        bareResonator (rig);
        Signal warm (1, 0.0f), warmR (1, 0.0f);
        rig.run (warm, warmR); // a block to publish something before the case's own

        Signal l (static_cast<size_t> (c.length), 0.0f), r = l;
        if (c.length > 0)
        {
            l[0] = c.leftImpulse ? 0.5f : 0.0f;
            r[0] = c.rightImpulse ? 0.5f : 0.0f;
        }
        rig.engine.process (l.data(), r.data(), c.length);

        const float meter = rig.engine.readout.engineMeter.load();
        // Only a left impulse moves the meter. A right-only impulse leaves it at 0, and so does an
        // empty block.
        if (c.expectLevel)
        {
            EXPECT_GT (meter, 0.1f);
            EXPECT_LE (meter, 0.6f * 1.016129f);
        }
        else
        {
            EXPECT_EQ (meter, 0.0f);
        }
    }
}

TEST (GurrowEngineTest, PressureButtonMakesTheBottleHowlOnItsOwn)
{
    for (const bool howl : { false, true })
    {
        SCOPED_TRACE (howl ? "pressure on" : "pressure off");
        Rig rig (48000.0);
        bareResonator (rig);
        // Neck 0 gives the largest loop gain in the formula above, 0.985, and morph 0.3 blends in
        // the closed pipe. Without the button the impulse dies away within the 2 s run.
        rig.setRaw ("neck", 0.0f);
        rig.setRaw ("morphjuice", 0.3f);
        rig.setRaw ("pressurebtn", howl ? 1.0f : 0.0f);

        Signal l = impulse (96000), r (l.size(), 0.0f);
        rig.run (l, r);
        const float meter = rig.engine.readout.engineMeter.load();
        if (howl)
            EXPECT_GT (meter, 0.1f);
        else
            EXPECT_LT (meter, 1.0e-3f);
        // Even a howling bottle stays within the clip limit at a 0 dB ceiling.
        EXPECT_LE (rig.engine.readout.outPeak.load(), 1.016129f);
    }
}

TEST (GurrowEngineTest, TracesShowTheLfoScaledByAirFlowAndTheSummedModulationWithinOne)
{
    for (const float airflow : { 0.0f, 0.5f })
    {
        SCOPED_TRACE (testing::Message() << "airflow " << airflow);
        Rig rig (48000.0);
        rig.set ("airflow", airflow);
        rig.set ("pulserate", 15.0f);
        rig.set ("swirl", 1.0f);
        rig.set ("turbulence", 1.0f);
        rig.set ("gurgle", 1.0f);

        Signal l = testInput (96000), r = l; // 375 trace points
        rig.run (l, r);

        const auto& ro = rig.engine.readout;
        float lfoMin = 0.0f, lfoMax = 0.0f, modMin = 0.0f, modMax = 0.0f;
        for (int i = 0; i < Readout::traceSize; ++i)
        {
            lfoMin = std::min (lfoMin, ro.lfoTrace[i].load());
            lfoMax = std::max (lfoMax, ro.lfoTrace[i].load());
            modMin = std::min (modMin, ro.modTrace[i].load());
            modMax = std::max (modMax, ro.modTrace[i].load());
        }
        // The LFO trace is the LFO scaled by airflow, so it stays within plus or minus airflow,
        // and at airflow 0 it is flat.
        EXPECT_GE (lfoMin, -airflow);
        EXPECT_LE (lfoMax, airflow);
        if (airflow > 0.0f)
        {
            // A swing wider than airflow shows the trace reaches both sides of zero.
            EXPECT_GT (lfoMax - lfoMin, airflow);
        }
        // Swirl, breath and bubbles together reach past 1: the trace holds there.
        EXPECT_GE (modMin, -1.0f);
        EXPECT_LE (modMax, 1.0f);
        EXPECT_TRUE (modMax == 1.0f || modMin == -1.0f);
    }
}

TEST (GurrowEngineTest, PanicKeepsTheModulationAndWritePositionsAndSilencesTheBottle)
{
    auto ringingBottle = [] (Rig& rig)
    {
        rig.applyPreset (6); // a long hollow echo
        rig.set ("blow", 0.0f);
        rig.set ("gurgle", 1.0f);
        Signal l = testInput (48000), r = l;
        rig.run (l, r);
    };

    Rig panicked (48000.0), control (48000.0);
    ringingBottle (panicked);
    ringingBottle (control);

    const auto before = panicked.engine.inspect();
    // The bubble and the echo write position must be nonzero before the panic for the checks after
    // it to mean anything.
    ASSERT_GT (before.bubble, 0.0f);
    ASSERT_NE (before.left.echoPos, 0);

    panicked.engine.resetPending.exchange (true);
    // An empty block with null buffers still serves the pending reset.
    panicked.engine.process (nullptr, nullptr, 0);

    const auto after = panicked.engine.inspect();
    // The panic leaves the LFO, breath and bubble generators where they were and clears only the
    // current bubble.
    EXPECT_EQ (after.lfoPhase, before.lfoPhase);
    EXPECT_EQ (after.breath, before.breath);
    EXPECT_EQ (after.breathTarget, before.breathTarget);
    EXPECT_EQ (after.breathCount, before.breathCount);
    EXPECT_EQ (after.bubbleRngState, before.bubbleRngState);
    EXPECT_EQ (after.bubble, 0.0f);
    for (const auto* lines : { &after.left, &after.right })
    {
        const auto& old = lines == &after.left ? before.left : before.right;
        // Write positions and echo lengths survive the panic.
        EXPECT_EQ (lines->openPos, old.openPos);
        EXPECT_EQ (lines->closedPos, old.closedPos);
        EXPECT_EQ (lines->echoPos, old.echoPos);
        EXPECT_EQ (lines->echoLength, old.echoLength);
    }

    // Silence in: the panicked bottle is silent at once, the other rings on.
    Signal l (4800, 0.0f), r = l;
    panicked.run (l, r);
    EXPECT_TRUE (allZero (l) && allZero (r));

    Signal cl (4800, 0.0f), cr = cl;
    control.run (cl, cr);
    EXPECT_FALSE (allZero (cl));
}

TEST (GurrowEngineTest, PrepareResizesTheLinesButTheModulationRunsOn)
{
    Rig rig (44100.0);
    rig.set ("gurgle", 1.0f);
    Signal l = testInput (44100), r = l;
    rig.run (l, r);
    const auto before = rig.engine.inspect();

    // A new rate resizes the lines to their 96 kHz lengths and puts the write positions back to 0,
    // while the modulation state carries on.
    rig.engine.prepare (96000.0, 512);
    const auto after = rig.engine.inspect();
    EXPECT_EQ (after.lfoPhase, before.lfoPhase);
    EXPECT_EQ (after.breath, before.breath);
    EXPECT_EQ (after.breathTarget, before.breathTarget);
    EXPECT_EQ (after.breathCount, before.breathCount);
    EXPECT_EQ (after.bubble, before.bubble);
    EXPECT_EQ (after.bubbleRngState, before.bubbleRngState);
    EXPECT_EQ (after.left.openLength, 6408);
    EXPECT_EQ (after.right.echoLength, 57600);
    EXPECT_EQ (after.left.echoPos, 0);
    EXPECT_EQ (after.right.openPos, 0);
}

TEST (GurrowEngineTest, NonFiniteInputSilencesThatSampleAndResetsLikeAPanic)
{
    // The engine that meets the bad sample must carry on exactly like one that
    // took a clean sample there and then a panic.
    struct Case
    {
        const char* name;
        bool onRight;
        float bad;
        float inputDb;
    };
    // In the third case, 3e38 times +24 dB (a gain of about 15.85) overflows a float to infinity.
    for (const Case& c : { Case { "NaN on the left", false, std::numeric_limits<float>::quiet_NaN(), 0.0f },
                           Case { "infinity on the right", true, std::numeric_limits<float>::infinity(), 0.0f },
                           Case { "finite, but infinite after +24 dB", false, 3.0e38f, 24.0f } })
    {
        SCOPED_TRACE (c.name);
        // The bad sample sits at k = 4000 in a 9600-sample run.
        const int length = 9600, k = 4000;
        Rig hit (48000.0), control (48000.0);
        for (Rig* rig : { &hit, &control })
        {
            rig->applyPreset (3);
            rig->set ("input", c.inputDb);
        }

        Signal l = testInput (length), r = l;
        // The control copies keep the clean input, so the control processes a clean sample at k.
        Signal cl = l, cr = r;
        (c.onRight ? r : l)[k] = c.bad;

        // hit runs in 512-sample blocks while the control runs in two blocks split after k, so
        // this also relies on the output not depending on block size.
        hit.run (l, r, 512);
        control.engine.process (cl.data(), cr.data(), k + 1);
        // The reset is requested between the sample at k and the rest of the input.
        control.engine.resetPending.exchange (true);
        control.engine.process (cl.data() + k + 1, cr.data() + k + 1, length - k - 1);

        // Both channels of the bad sample are zeroed, not only the channel that carried it.
        EXPECT_EQ (l[k], 0.0f);
        EXPECT_EQ (r[k], 0.0f);
        EXPECT_TRUE (std::equal (l.begin() + k + 1, l.end(), cl.begin() + k + 1));
        EXPECT_TRUE (std::equal (r.begin() + k + 1, r.end(), cr.begin() + k + 1));
        // The output after the bad sample is not silent, so the reset does not stop the engine.
        EXPECT_FALSE (allZero (Signal (l.begin() + k + 1, l.end())));
    }
}

TEST (GurrowEngineTest, NonFiniteParameterNeverReachesTheOutput)
{
    // Written raw into the tree, past the host parameter's range check. A NaN
    // ceiling makes every output non-finite, so every sample resets to
    // silence; elsewhere the clippers hold the damage to finite samples.
    struct Case
    {
        const char* id;
        bool silent;
    };
    for (const Case& c : { Case { "ceiling", true }, Case { "turbulence", false }, Case { "deepres", false } })
    {
        SCOPED_TRACE (c.id);
        Rig rig (48000.0);
        rig.set ("gurgle", 1.0f);
        rig.set ("ceiling", 0.0f);
        // setRaw gets past the range check, so the NaN reaches the engine.
        rig.setRaw (c.id, std::numeric_limits<float>::quiet_NaN());

        Signal l = testInput (2048), r = l;
        rig.run (l, r);
        for (const Signal* s : { &l, &r })
            for (const float x : *s)
                ASSERT_LE (std::abs (x), 1.016129f);
        if (c.silent)
        {
            EXPECT_TRUE (allZero (l) && allZero (r));
            // The reset on every sample also keeps bubbles at 0 and the meters at rest.
            EXPECT_EQ (rig.engine.inspect().bubble, 0.0f);
            EXPECT_EQ (rig.engine.readout.outPeak.load(), 0.0f);
            EXPECT_FALSE (rig.engine.readout.hot.load());
        }
    }
}

TEST (GurrowEngineTest, NonFiniteBreathRateDrawsANewTargetOnEverySample)
{
    // A NaN turbulence leaves no breath period to count down: the count stays
    // 0 and the breath generator draws again on the next sample.
    Rig rig (48000.0);
    rig.setRaw ("turbulence", std::numeric_limits<float>::quiet_NaN());

    dsp::Rng reference (77);
    for (int i = 0; i < 3; ++i)
    {
        Signal l (1, 0.1f), r = l;
        rig.run (l, r);
        const auto state = rig.engine.inspect();
        EXPECT_EQ (state.breathCount, 0) << "sample " << i;
        // The breath targets match the draws of an Rng seeded with 77, one draw per sample.
        EXPECT_EQ (state.breathTarget, reference.uniform (-1.0f, 1.0f)) << "sample " << i;
    }
}

TEST (GurrowEngineTest, OutputDoesNotDependOnTheBlockSize)
{
    for (const int preset : { 3, 8 }) // bubbles and breath; pressure and scream
    {
        SCOPED_TRACE (GurrowEngine::presets()[static_cast<size_t> (preset)].name);
        Signal reference;
        for (const int blockSize : { 512, 100, 1 })
        {
            Rig rig (48000.0);
            rig.applyPreset (preset);
            Signal l = testInput (48000), r = testInput (48000, 7);
            // The same input at block sizes 512, 100 and 1 must give identical output. The right
            // channel uses seed 7, so the channels differ.
            rig.run (l, r, blockSize);
            // Appending the right channel lets one equality check cover both channels.
            l.insert (l.end(), r.begin(), r.end());
            if (reference.empty())
                reference = l;
            else
                EXPECT_TRUE (l == reference) << "block size " << blockSize;
        }
    }
}
} // namespace
