/*
 * Checks the Vorsk engine at a fixed 48 kHz in three layers. Pure dynamics and shaper functions
 * are tested on worked values: threshold and ratio, the soft knee, dB conversions, the
 * pulse-shaped LFO, the limiter's one-sample attack and 60 ms release, the clip and morph curves,
 * and that each shaper's two-lane Pair form returns the same bits as its one-lane form. One
 * VorskEngine::Channel is then driven sample by sample to count its sub-octave sign flips. The
 * rest runs whole engines through EngineRig: silence, the per-block gain meter, sub-bass content
 * measured with a single-bin DFT, the traces, the limiter ceiling, block-size independence,
 * recovery after a non-finite sample and a NaN ceiling.
 */
#include "core/VorskEngine.h"
#include "core/VorskChannel.h"
#include "core/VorskDynamics.h"
#include "core/VorskShapers.h"
#include "support/EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace
{
namespace vd = dsp::vorsk;

// Every helper and rig in this file runs at this rate.
constexpr double rate = 48000.0;

// Sine from phase 0, computed in double and rounded to float sample by sample.
std::vector<float> sine (float hz, float amplitude, int numSamples)
{
    std::vector<float> x (static_cast<size_t> (numSamples));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = amplitude * static_cast<float> (std::sin (2.0 * M_PI * hz * static_cast<double> (i) / rate));
    return x;
}

/** Magnitude of one frequency in x[from..], by a single-bin DFT. */
double magnitudeAt (const std::vector<float>& x, double hz, size_t from)
{
    // Sums x times a unit phasor at hz, starting at sample from.
    std::complex<double> sum;
    for (size_t i = from; i < x.size(); ++i)
        sum += static_cast<double> (x[i]) * std::polar (1.0, -2.0 * M_PI * hz * static_cast<double> (i) / rate);
    // The factor 2 over the sample count makes a sine of amplitude A over whole periods come out
    // as about A; from must be below x.size(), else the count is 0.
    return 2.0 * std::abs (sum) / static_cast<double> (x.size() - from);
}

//==============================================================================
TEST (VorskDynamics, ThresholdAndRatioFollowSquashVorskAndThePumpingLfo)
{
    struct Case
    {
        float squash, vorsk, pressure, lfo, thresholdDb, ratio;
    };
    // The expected thresholds move by 12 dB × pressure × lfo, e.g. −3 + 12·1·1 = 9 and −15.75 +
    // 12·0.5·(−0.5) = −18.75; the ratio ignores pressure and the LFO.
    const Case cases[] = {
        { 0.4f, 0.35f, 0.3f, 0.0f, -15.75f, 8.4f }, // the defaults, LFO at its centre
        { 0.0f, 0.0f, 0.0f, 1.0f, -3.0f, 1.0f },    // at rest
        { 1.0f, 1.0f, 0.0f, 0.0f, -36.0f, 21.0f },  // fully squashed
        { 0.0f, 0.0f, 1.0f, 1.0f, 9.0f, 1.0f },     // pumped up by 12 dB
        { 0.0f, 0.0f, 1.0f, -1.0f, -15.0f, 1.0f },  // and down by 12 dB
        { 0.4f, 0.35f, 0.5f, -0.5f, -18.75f, 8.4f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "squash " << c.squash << " vorsk " << c.vorsk << " pressure " << c.pressure
                                         << " lfo " << c.lfo);
        EXPECT_NEAR (vd::thresholdDb (c.squash, c.vorsk, c.pressure, c.lfo), c.thresholdDb, 1.0e-5f);
        EXPECT_NEAR (vd::ratio (c.squash, c.vorsk), c.ratio, 1.0e-5f);
    }
}

TEST (VorskDynamics, SoftKneeMeetsBothStraightPartsWithoutAStep)
{
    // above and below are the nearest floats just outside the knee's edges at ±3 dB.
    const float slope = vd::slope (8.4f);
    const float above = std::nextafter (3.0f, 10.0f);
    const float below = std::nextafter (-3.0f, -10.0f);

    struct Case
    {
        float overDb, grDb;
    };
    // Inside the knee the expected values fit slope·(over + 3)²/12: 0 at −3, 0.75·slope at 0 and
    // 3·slope at +3, where it equals the straight part's over·slope.
    const Case cases[] = {
        { -10.0f, 0.0f },         { below, 0.0f },
        { -3.0f, 0.0f },          { 0.0f, 0.75f * slope }, // half of the knee's 1.5 dB at its centre
        { 3.0f, 3.0f * slope },                            // the knee formula's last point
        { above, above * slope },                          // the straight part's first point
        { 10.0f, 10.0f * slope },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "over " << c.overDb);
        EXPECT_NEAR (vd::gainReductionDb (c.overDb, slope), c.grDb, 1.0e-5f);
    }
}

TEST (VorskDynamics, LevelMakeupAndReductionGains)
{
    // Zero and negative input give the −90 dB floor as well.
    EXPECT_EQ (vd::levelDb (0.0f), -90.0f);
    EXPECT_EQ (vd::levelDb (-0.5f), -90.0f);
    EXPECT_EQ (vd::levelDb (1.0e-6f), -90.0f); // -120 dB is floored
    EXPECT_NEAR (vd::levelDb (0.5f), -6.0206f, 1.0e-4f);

    const float slope = vd::slope (8.4f);
    EXPECT_EQ (vd::makeupDb (0.0f, slope), 0.0f);
    // Makeup is 0.3 × slope × the gap between −3 dB and the threshold: a threshold of −15.75
    // leaves 12.75 dB.
    EXPECT_NEAR (vd::makeupDb (-15.75f, slope), (12.75f * slope) * 0.3f, 1.0e-5f);

    // reductionGain turns dB of reduction into a gain, 6.0206 dB into 0.5; at 100 dB exactly 0 is
    // expected.
    EXPECT_EQ (vd::reductionGain (0.0f), 1.0f);
    EXPECT_NEAR (vd::reductionGain (6.0206f), 0.5f, 1.0e-5f);
    EXPECT_EQ (vd::reductionGain (100.0f), 0.0f);
}

TEST (VorskDynamics, PulseBendsTheSineTowardsASquare)
{
    struct Case
    {
        float lfo, pulse, shaped, tolerance;
    };
    // Pulse 1 turns a tiny ±0.01 into about ±0.69; 0 and ±1 stay where they are at any pulse.
    const Case cases[] = {
        { 0.01f, 0.0f, 0.01f, 0.0f }, // pulse 0 keeps the sine
        { -0.3f, 0.0f, -0.3f, 0.0f }, { 0.01f, 1.0f, 0.69f, 0.005f }, { -0.01f, 1.0f, -0.69f, 0.005f },
        { 0.0f, 1.0f, 0.0f, 0.0f },   { 1.0f, 1.0f, 1.0f, 0.0f },     { -1.0f, 0.5f, -1.0f, 0.0f },
        { 0.25f, 0.5f, 0.5f, 0.03f }, // 0.25^0.54
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "lfo " << c.lfo << " pulse " << c.pulse);
        EXPECT_NEAR (vd::pulseShape (c.lfo, c.pulse), c.shaped, c.tolerance);
    }
}

TEST (VorskDynamics, LimiterDropsInOneSampleAndRecoversWithSixtyMilliseconds)
{
    // A −6 dB ceiling is about 0.501; the release pole is one 60 ms time constant at 48000 Hz,
    // that is 2880 samples.
    const float ceiling = dsp::dbToGain (-6.0f, -100.0f);
    const float releasePole = std::exp (-1.0f / (static_cast<float> (rate) * 0.06f));

    // The target is the ceiling over the peak when the peak is above it, else 1: 0.4 lies below
    // 0.501.
    const float target = vd::limiterTarget (1.0f, ceiling);
    EXPECT_NEAR (target, 0.501f, 1.0e-3f);
    EXPECT_EQ (vd::limiterTarget (0.4f, ceiling), 1.0f);

    // The gain drops straight to the target in one step.
    float gain = vd::limiterStep (1.0f, target, releasePole);
    EXPECT_EQ (gain, target);

    const float dip = 1.0f - gain;
    // After 2880 release steps towards 1, the remaining dip must be e^−1 of what it was.
    for (int i = 0; i < static_cast<int> (rate * 0.06); ++i)
        gain = vd::limiterStep (gain, 1.0f, releasePole);
    EXPECT_NEAR ((1.0f - gain) / dip, std::exp (-1.0f), 1.0e-3f);
}

TEST (VorskShapers, ClipStageStaysWithinThreeSevenths)
{
    // At amount 1 the expected values fit a gain of 3 capped at ±3/7, so only inputs above 1/7 in
    // size reach the cap.
    float largest = 0.0f;
    for (float y : { -1000.0f, -1.0f, -0.2f, -0.1f, 0.0f, 0.1f, 0.2f, 1.0f, 1000.0f })
        largest = std::max (largest, std::abs (vd::hardClip (y, 1.0f)));
    EXPECT_FLOAT_EQ (largest, 3.0f / 7.0f);
    EXPECT_FLOAT_EQ (vd::hardClip (0.1f, 1.0f), 0.3f); // below the clip level only the gain acts
}

TEST (VorskShapers, MorphMovesEightyPercentToTheChebyshevCurve)
{
    // Morph at amount 1 moves 80 % from x towards 4x³ − 3x: 0.5 + (−1 − 0.5)·0.8 = −0.7; at x = 2
    // the expected target is 1, giving 1.2.
    EXPECT_FLOAT_EQ (vd::morph (1.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ (vd::morph (-1.0f, 1.0f), -1.0f);
    EXPECT_FLOAT_EQ (vd::morph (0.5f, 1.0f), -0.7f); // T3(0.5) = -1
    EXPECT_FLOAT_EQ (vd::morph (2.0f, 1.0f), 2.0f + (1.0f - 2.0f) * 0.8f);
}

TEST (VorskShapers, PreDriveKeepsSilenceAtZero)
{
    // Each drive amount must map 0 to exactly 0 despite the offset.
    for (float drive : { 0.0f, 0.3f, 0.7f, 1.0f })
    {
        SCOPED_TRACE (drive);
        EXPECT_EQ (vd::preDrive (0.0f, drive), 0.0f);
    }
    // At drive 0 preDrive is plain softClip.
    EXPECT_EQ (vd::preDrive (0.5f, 0.0f), dsp::softClip (0.5f));
    // The offset makes the curve asymmetric.
    EXPECT_NE (vd::preDrive (0.2f, 0.7f), -vd::preDrive (-0.2f, 0.7f));
}

TEST (VorskShapers, BothChannelsAtOnceGiveEachChannelTheSameBits)
{
    // The engine runs the shapers on both channels at once: each lane must
    // come out as the one-channel form, NaN and infinities included.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    using Shaper = std::function<float (float, float)>;
    using PairShaper = std::function<dsp::Pair (dsp::Pair, float)>;
    const struct
    {
        const char* name;
        Shaper one;
        PairShaper both;
    } shapers[] = {
        { "preDrive", [] (float y, float a) { return vd::preDrive (y, a); },
          [] (dsp::Pair y, float a) { return vd::preDrive (y, a); } },
        { "saturate", [] (float y, float a) { return vd::saturate (y, a, false); },
          [] (dsp::Pair y, float a) { return vd::saturate (y, a, false); } },
        { "saturate scream", [] (float y, float a) { return vd::saturate (y, a, true); },
          [] (dsp::Pair y, float a) { return vd::saturate (y, a, true); } },
        { "juice", [] (float y, float a) { return vd::juice (y, a); },
          [] (dsp::Pair y, float a) { return vd::juice (y, a); } },
        { "morph", [] (float y, float a) { return vd::morph (y, a); },
          [] (dsp::Pair y, float a) { return vd::morph (y, a); } },
        { "hardClip", [] (float y, float a) { return vd::hardClip (y, a); },
          [] (dsp::Pair y, float a) { return vd::hardClip (y, a); } },
    };
    // Inputs cover signed zeros, small, large, huge and non-finite values; the right lane takes
    // the input five places on, so the two lanes differ.
    const float inputs[] = { 0.0f, -0.0f, 0.013f, -0.4f, 0.99f, 1.0f, -1.7f, 4.5f, -30.0f, 1.0e30f, nan, inf, -inf };
    const float amounts[] = { 0.0f, 0.002f, 0.35f, 1.0f };
    // Comparing bit patterns makes NaN equal NaN and tells +0 from −0, which float == would not.
    auto bits = [] (float x)
    {
        uint32_t b;
        std::memcpy (&b, &x, sizeof b);
        return b;
    };
    for (const auto& s : shapers)
        for (const float a : amounts)
            for (size_t k = 0; k < std::size (inputs); ++k)
            {
                const float l = inputs[k];
                const float r = inputs[(k + 5) % std::size (inputs)];
                SCOPED_TRACE (::testing::Message() << s.name << " amount " << a << " in " << l << ", " << r);
                const dsp::Pair both = s.both (dsp::pair (l, r), a);
                EXPECT_EQ (bits (dsp::leftOf (both)), bits (s.one (l, a)));
                EXPECT_EQ (bits (dsp::rightOf (both)), bits (s.one (r, a)));
            }
}

//==============================================================================
class VorskEngineTest : public ::testing::Test
{
protected:
    // Default settings at 48000 Hz for the fixture's tests.
    EngineRig<VorskEngine> rig { rate };
};

// A fresh rig per preset; 4800 samples of silence (0.1 s) must stay exactly 0 and leave the meter
// at 1, no gain reduction.
TEST_F (VorskEngineTest, SilenceInGivesSilenceOutInEveryPreset)
{
    for (int preset = 0; preset < static_cast<int> (VorskEngine::presets().size()); ++preset)
    {
        SCOPED_TRACE (VorskEngine::presets()[static_cast<size_t> (preset)].name);
        EngineRig<VorskEngine> fresh { rate };
        fresh.applyPreset (preset);
        std::vector<float> left (4800, 0.0f), right (4800, 0.0f);
        fresh.run (left, right);

        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_TRUE (left[i] == 0.0f && right[i] == 0.0f) << "sample " << i;
        EXPECT_EQ (fresh.engine.readout.outPeak.load(), 0.0f);
        EXPECT_EQ (fresh.engine.readout.engineMeter.load(), 1.0f);
    }
}

TEST_F (VorskEngineTest, EngineMeterIsTheBlockMinimumOfTheCompressorGain)
{
    std::vector<float> none;
    // Before any block the meter reads 0.
    EXPECT_EQ (rig.engine.readout.engineMeter.load(), 0.0f);
    rig.engine.process (none.data(), none.data(), 0);
    EXPECT_EQ (rig.engine.readout.engineMeter.load(), 1.0f); // an empty block: no reduction

    // A loud sine at the defaults (threshold -15.75 dB) is squashed.
    auto left = sine (200.0f, 0.9f, 4800);
    auto right = left;
    rig.run (left, right);
    const float loud = rig.engine.readout.engineMeter.load();
    // A 0.9 sine at 200 Hz is reduced below half gain but not to nothing.
    EXPECT_LT (loud, 0.5f);
    EXPECT_GT (loud, 0.0f);

    // An empty block sets the meter back to 1, so it reports each block on its own.
    rig.engine.process (none.data(), none.data(), 0);
    EXPECT_EQ (rig.engine.readout.engineMeter.load(), 1.0f);

    // A quiet one stays below the knee.
    EngineRig<VorskEngine> quiet { rate };
    // Amplitude 0.01, about −40 dB, stays well below the −15.75 dB threshold.
    left = sine (200.0f, 0.01f, 4800);
    right = left;
    quiet.run (left, right);
    EXPECT_EQ (quiet.engine.readout.engineMeter.load(), 1.0f);
}

TEST_F (VorskEngineTest, SubDeepAddsTheOctaveBelow)
{
    struct Case
    {
        float subdeep;
        double least, most; // 50 Hz magnitude relative to 100 Hz
    };
    const Case cases[] = { { 0.0f, 0.0, 0.01 }, { 1.0f, 0.3, 10.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.subdeep);
        EngineRig<VorskEngine> r { rate };
        r.set ("subdeep", c.subdeep);
        // Pressure 0 keeps the threshold from pumping.
        r.set ("pressure", 0.0f);
        auto left = sine (100.0f, 0.3f, 72000);
        auto right = left;
        r.run (left, right);

        // 72000 samples are 1.5 s; from 24000 on, 48000 samples hold 50 periods of 50 Hz and 100
        // of 100 Hz, so neither bin leaks.
        const size_t settled = 24000; // the last second: whole periods of 50 and 100 Hz
        const double ratio = magnitudeAt (left, 50.0, settled) / magnitudeAt (left, 100.0, settled);
        EXPECT_GE (ratio, c.least);
        EXPECT_LE (ratio, c.most);
    }
}

TEST (VorskChannel, SubOctaveFlipsOncePerInputPeriod)
{
    // One channel on its own, every control at its default, "subdeep" at 1.
    dsp::Smoother<VorskEngine::numParams> sm;
    // Smoother values set directly to the defaults, so the channel sees settled values from the
    // first sample.
    for (int i = 0; i < VorskEngine::numParams; ++i)
        sm.v[i] = VorskEngine::paramDefs()[static_cast<size_t> (i)].defaultValue;
    sm.v[VorskEngine::pInput] = 1.0f; // 0 dB
    sm.v[VorskEngine::pSubdeep] = 1.0f;

    VorskEngine::Channel channel; // both channels, given the same input
    const VorskEngine::Shared shared { static_cast<float> (rate),
                                       false,
                                       VorskEngine::Coefficients (static_cast<float> (rate)) };
    // Low-cut coefficient from the one-pole pole of the low-cut setting at this rate.
    const float lowCutK = 1.0f - dsp::onePolePole (sm.v[VorskEngine::pLowcut], static_cast<float> (rate));

    const auto input = sine (100.0f, 0.5f, 48000);
    int flips = 0;
    float sign = dsp::leftOf (channel.subSign);
    for (float x : input)
    {
        const float lfo = 0.0f;
        dsp::Pair staged;
        // One sample per call, the same x for both lanes and the LFO held at 0.
        channel.front ({ &x, &x, &sm.v, &lfo, &lfo, &lowCutK }, 0, 1, &staged, shared);
        flips += dsp::leftOf (channel.subSign) != sign ? 1 : 0;
        sign = dsp::leftOf (channel.subSign);
    }
    // 48000 samples of 100 Hz are 100 periods, so about 100 flips, one per input period: a 50 Hz
    // square.
    EXPECT_NEAR (flips, 100, 1);
}

TEST (VorskEngineTraces, TraceTheShapedLfoAndThePumpedThreshold)
{
    // Depth 0.5, pressure 1 and speed 5 over 25600 samples of silence.
    EngineRig<VorskEngine> r { rate };
    r.set ("depth", 0.5f);
    r.set ("pressure", 1.0f);
    r.set ("speed", 5.0f);
    std::vector<float> left (25600, 0.0f), right (25600, 0.0f);
    r.run (left, right);

    // In silence nothing is reduced: the modulation trace is the LFO itself.
    int moving = 0;
    for (int i = 0; i < 100; ++i)
    {
        const float lfoPoint = r.engine.readout.lfoTrace[i].load();
        // With nothing reduced the LFO trace is exactly the depth, 0.5, times the modulation
        // trace.
        ASSERT_EQ (lfoPoint, 0.5f * r.engine.readout.modTrace[i].load()) << "point " << i;
        moving += std::abs (lfoPoint) > 0.25f ? 1 : 0;
    }
    // More than 10 of the first 100 points beyond ±0.25 show the LFO moving.
    EXPECT_GT (moving, 10);

    // A loud signal pulls the threshold trace down by 1 per 24 dB of reduction.
    EngineRig<VorskEngine> loud { rate };
    loud.set ("squash", 1.0f);
    loud.set ("pressure", 0.0f);
    left = sine (200.0f, 0.9f, 25600);
    right = left;
    loud.run (left, right);
    // Below −0.1 means more than 2.4 dB of reduction at that point.
    EXPECT_LT (loud.engine.readout.modTrace[99].load(), -0.1f);
}

TEST (VorskEngineLimiter, KeepsTheSignalIntoTheCeilingClipBelowTheCeiling)
{
    // With the limiter the ceiling's clipper sees at most the ceiling, so the
    // output stays within softClip(1) of it; without, it runs up to the clamp.
    const float ceiling = dsp::dbToGain (-6.0f, -100.0f);
    struct Case
    {
        bool limiter;
        float least, most;
    };
    // With the limiter the peak must lie between half the ceiling and softClip(1)·ceiling plus a
    // tiny margin; without, between softClip(1.5)·ceiling and 2 % over the ceiling.
    const Case cases[] = { { true, 0.5f * ceiling, dsp::softClip (1.0f) * ceiling * 1.0001f },
                           { false, dsp::softClip (1.5f) * ceiling, 1.02f * ceiling } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.limiter);
        EngineRig<VorskEngine> r { rate };
        r.set ("limiter", c.limiter ? 1.0f : 0.0f);
        r.set ("ceiling", -6.0f);
        // +12 dB input pushes the 0.9 sine far past −6 dB; squash and vorsk at 0 give ratio 1.
        r.set ("input", 12.0f);
        r.set ("squash", 0.0f);
        r.set ("vorsk", 0.0f);
        r.set ("clip", 0.0f);
        auto left = sine (150.0f, 0.9f, 9600);
        auto right = left;
        r.run (left, right);
        const float peak = r.engine.readout.outPeak.load();
        EXPECT_GE (peak, c.least);
        EXPECT_LE (peak, c.most);
    }
}

TEST_F (VorskEngineTest, OutputDoesNotDependOnTheBlockSize)
{
    // Four presets at block sizes 1, 100 and 512; 6000 is not a multiple of 512, so the last block
    // is short.
    for (int preset : { 0, 4, 6, 7 })
    {
        SCOPED_TRACE (VorskEngine::presets()[static_cast<size_t> (preset)].name);
        std::vector<std::vector<float>> outputs;
        std::vector<float> traces;
        for (int blockSize : { 1, 100, 512 })
        {
            EngineRig<VorskEngine> r { rate };
            r.applyPreset (preset);
            auto left = sine (110.0f, 0.7f, 6000);
            auto right = sine (165.0f, 0.5f, 6000);
            r.run (left, right, blockSize);
            // Right is appended to left so one comparison covers both channels; mod trace point 20
            // must match too.
            left.insert (left.end(), right.begin(), right.end());
            outputs.push_back (left);
            traces.push_back (r.engine.readout.modTrace[20].load());
        }
        EXPECT_EQ (outputs[0], outputs[1]);
        EXPECT_EQ (outputs[0], outputs[2]);
        EXPECT_EQ (traces[0], traces[1]);
        EXPECT_EQ (traces[0], traces[2]);
    }
}

TEST (VorskEngineNonFinite, NonFiniteSampleResetsTheEngineAndGivesZero)
{
    struct Case
    {
        bool onLeft;
        float value;
    };
    const Case cases[] = { { true, std::numeric_limits<float>::infinity() },
                           { false, -std::numeric_limits<float>::infinity() },
                           { false, std::numeric_limits<float>::quiet_NaN() } };
    // An 80 Hz sine of 2400 samples with the bad sample at 1200.
    const int n = 2400;
    const size_t bad = 1200;
    const auto input = sine (80.0f, 0.8f, n);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.onLeft ? "left " : "right ") << c.value);

        // One engine meets the bad sample; the other sees 0 there and is reset
        // by hand: from then on the two must agree exactly.
        EngineRig<VorskEngine> faulty { rate };
        auto left = input;
        auto right = input;
        (c.onLeft ? left : right)[bad] = c.value;
        faulty.run (left, right);

        EngineRig<VorskEngine> reference { rate };
        auto refLeft = input;
        auto refRight = input;
        (c.onLeft ? refLeft : refRight)[bad] = 0.0f;
        // The reference processes up to and including the zeroed sample, is reset, then processes
        // the rest.
        const int head = static_cast<int> (bad) + 1;
        reference.engine.process (refLeft.data(), refRight.data(), head);
        reference.engine.reset();
        reference.engine.process (refLeft.data() + head, refRight.data() + head, n - head);

        // The bad sample itself comes out as 0 on both channels.
        EXPECT_EQ (left[bad], 0.0f);
        EXPECT_EQ (right[bad], 0.0f);
        for (size_t i = bad + 1; i < left.size(); ++i)
        {
            ASSERT_EQ (left[i], refLeft[i]) << "sample " << i;
            ASSERT_EQ (right[i], refRight[i]) << "sample " << i;
        }
        // The last output is non-zero, so the engine did not stay silent after the reset.
        EXPECT_NE (left.back(), 0.0f);
    }
}

TEST_F (VorskEngineTest, NaNCeilingSilencesTheOutputInsteadOfPassingNaN)
{
    // A NaN ceiling must give silence, a zero output peak and no hot flag.
    rig.setRaw ("ceiling", std::numeric_limits<float>::quiet_NaN());
    auto left = sine (80.0f, 0.8f, 1024);
    auto right = left;
    rig.run (left, right);

    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_TRUE (left[i] == 0.0f && right[i] == 0.0f) << "sample " << i;
    EXPECT_EQ (rig.engine.readout.outPeak.load(), 0.0f);
    EXPECT_FALSE (rig.engine.readout.hot.load());
}
} // namespace
