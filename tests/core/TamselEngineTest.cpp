/*
 * Tests TamselEngine by driving it through an EngineRig. Each test builds a rig, sets parameters,
 * fills left and right vectors with testSignal and runs them through the engine in place. It then
 * compares whole output vectors bit for bit, or reads the engine's inspect() state and its atomic
 * readout of meters and traces. A panic is requested by setting resetPending between process
 * calls. The fixture TamselFilterPath checks the engine sample for sample against a
 * formula-by-formula model built from the plain:: blocks.
 */
#include "PlainModel.h"
#include "core/TamselEngine.h"
#include "support/EngineRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Rig = EngineRig<TamselEngine>;

// Used as poisoned input samples and parameter values in the non-finite tests.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

/** A deterministic, busy test signal: two detuned sines and a little noise. */
std::vector<float> testSignal (int numSamples, float level = 0.6f, int seed = 7)
{
    // The generator is a 32-bit linear congruential one that wraps modulo 2^32 through unsigned
    // overflow, so a given seed gives the same sequence on every run.
    std::vector<float> x (static_cast<size_t> (numSamples));
    uint32_t state = static_cast<uint32_t> (seed);
    for (int i = 0; i < numSamples; ++i)
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 give [0, 1), shifted to [-0.5, 0.5). The three terms sum
        // to at most 1.0, so with level 0.6 no sample exceeds 0.6 in magnitude.
        const float noise = static_cast<float> (state >> 8) / 16777216.0f - 0.5f;
        const float t = static_cast<float> (i);
        x[static_cast<size_t> (i)] =
            level * (0.6f * std::sin (t * 0.031f) + 0.3f * std::sin (t * 0.0071f) + 0.2f * noise);
    }
    return x;
}

bool allFinite (const std::vector<float>& x)
{
    // isfinite is false for NaN and both infinities, so one poisoned sample fails the whole
    // vector.
    return std::all_of (x.begin(), x.end(), [] (float s) { return std::isfinite (s); });
}

bool allZero (const std::vector<float>& x)
{
    // Exact comparison: -0.0f also counts as zero, while any denormal residue does not.
    return std::all_of (x.begin(), x.end(), [] (float s) { return s == 0.0f; });
}

TEST (TamselEngine, FeedbackLineIsHalfASecondAndAtLeastEightSamples)
{
    struct Case
    {
        double rate;
        int length;
    };
    // Half the rate in samples, clamped below: 10 Hz gives 5, raised to 8; 20 Hz gives exactly 10.
    const Case cases[] = { { 44100.0, 22050 }, { 48000.0, 24000 }, { 10.0, 8 }, { 20.0, 10 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        Rig rig (c.rate);
        EXPECT_EQ (rig.engine.inspect().left.delayLength, c.length);
        EXPECT_EQ (rig.engine.inspect().right.delayLength, c.length);
    }
}

// Bit-for-bit equality across block sizes 1, 100 and 512 means no state, smoothing or readout may
// step per block. 3000 samples in 512-sample blocks leaves a last block of 440.
TEST (TamselEngine, OutputDoesNotDependOnTheBlockSize)
{
    for (int preset = 0; preset < static_cast<int> (TamselEngine::presets().size()); ++preset)
    {
        SCOPED_TRACE (TamselEngine::presets()[static_cast<size_t> (preset)].name);
        // Indexed by block-size case, then channel.
        std::vector<float> outputs[3][2];
        const int blockSizes[] = { 1, 100, 512 };
        for (int b = 0; b < 3; ++b)
        {
            Rig rig;
            rig.applyPreset (preset);
            auto& l = outputs[b][0];
            auto& r = outputs[b][1];
            l = testSignal (3000, 0.6f, 1);
            r = testSignal (3000, 0.6f, 2);
            rig.run (l, r, blockSizes[b]);
            // ASSERT aborts this preset at once, since comparing non-finite vectors would only add
            // noise to the report.
            ASSERT_TRUE (allFinite (l) && allFinite (r));
        }
        EXPECT_EQ (outputs[0][0], outputs[1][0]);
        EXPECT_EQ (outputs[0][1], outputs[1][1]);
        EXPECT_EQ (outputs[0][0], outputs[2][0]);
        EXPECT_EQ (outputs[0][1], outputs[2][1]);
    }
}

TEST (TamselEngine, ScreamAtExactlyOneHalfIsOff)
{
    auto render = [] (float screamRaw)
    {
        Rig rig;
        rig.applyPreset (0);
        rig.setRaw ("scream", screamRaw);
        auto l = testSignal (2048, 0.6f, 1);
        auto r = testSignal (2048, 0.6f, 2);
        rig.run (l, r);
        return l;
    };
    const auto off = render (0.0f);
    // At exactly 0.5 the stage must be bit-identical to fully off; just above it, the output must
    // change.
    EXPECT_EQ (render (0.5f), off);
    EXPECT_NE (render (0.5001f), off);
}

TEST (TamselEngine, PanicThenSilenceIsSilentUnlessTheLoopIsHotEnoughForNoise)
{
    struct Case
    {
        float feedback;
        bool silent;
    };
    // Loop gain = 1.3 x feedback: 0.73 gives 0.949, 0.74 gives 0.962.
    const Case cases[] = { { 0.73f, true }, { 0.74f, false }, { 1.0f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.feedback);
        Rig rig;
        rig.applyPreset (0);
        rig.setRaw ("feedback", c.feedback);
        auto l = testSignal (4096, 0.8f, 1);
        auto r = testSignal (4096, 0.8f, 2);
        rig.run (l, r);

        // Raises the panic flag, which the following run acts on.
        rig.engine.resetPending.exchange (true);
        std::vector<float> zl (4096, 0.0f), zr (4096, 0.0f);
        // Read before the silent run: 4096 samples at one trace point per 256 samples moves the
        // trace on by 16.
        const int tracePos = rig.engine.readout.tracePos.load();
        // (tracePos + 511) % 512 is the last point written, tracePos - 1 wrapped into the ring.
        const float lfoPoint = rig.engine.readout.lfoTrace[(tracePos + 511) % 512].load();
        rig.run (zl, zr);

        EXPECT_EQ (allZero (zl) && allZero (zr), c.silent);
        // The output peak meter must be exactly zero exactly when the output is silent.
        EXPECT_EQ (rig.engine.readout.outPeak.load() == 0.0f, c.silent);
        // The modulation runs on through the panic.
        EXPECT_EQ (rig.engine.readout.tracePos.load(), (tracePos + 16) % 512);
        // The last point of the silent run must differ from the one before the panic, so the LFO
        // did not restart or freeze.
        EXPECT_NE (rig.engine.readout.lfoTrace[(tracePos + 15) % 512].load(), lfoPoint);
    }
}

TEST (TamselEngine, TracesAreFlatWithoutDepthAndSquelch)
{
    Rig rig;
    rig.applyPreset (0);
    rig.set ("depth", 0.0f);
    rig.set ("squelch", 0.0f);
    auto l = testSignal (2048);
    auto r = testSignal (2048);
    rig.run (l, r);
    // 2048 samples at one point per 256 samples give exactly 8 trace points.
    ASSERT_EQ (rig.engine.readout.tracePos.load(), 8);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (rig.engine.readout.lfoTrace[i].load(), 0.0f);
        EXPECT_EQ (rig.engine.readout.modTrace[i].load(), 0.0f);
    }
}

TEST (TamselEngine, SpreadOffsetsTheRightLfoByHalfACycleAtFull)
{
    for (const float spread : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (spread);
        Rig rig;
        rig.setRaw ("spread", spread);
        rig.setRaw ("shape", 0.0f);  // sine
        rig.setRaw ("jitter", 0.0f); // no drift added to the value
        rig.setRaw ("speed", 3.0f);
        float l = 0.0f, r = 0.0f;
        // The engine runs one sample at a time on silence, and every 997th sample its LFO values
        // are checked over 20000 samples.
        for (int i = 0; i < 20000; ++i)
        {
            // The buffers are rezeroed each time because process overwrites them in place.
            l = r = 0.0f;
            rig.engine.process (&l, &r, 1);
            if (i % 997 == 0)
            {
                const float lfoL = rig.engine.inspect().lfoLeft;
                const float lfoR = rig.engine.inspect().lfoRight;
                if (spread == 0.0f)
                    ASSERT_EQ (lfoR, lfoL);
                else
                    ASSERT_NEAR (lfoR, -lfoL, 2.0e-5f);
            }
        }
    }

    // With no spread, identical inputs give identical channels.
    Rig rig;
    // Left and right get the same input here, so any channel difference would have to come from
    // the right LFO.
    rig.applyPreset (0);
    rig.set ("spread", 0.0f);
    auto l = testSignal (4096);
    auto r = l;
    rig.run (l, r);
    EXPECT_EQ (l, r);
}

/** The engine with every optional stage off, checked against the plain
    filter path written out here from the formulas. */
class TamselFilterPath : public ::testing::Test
{
protected:
    TamselFilterPath()
    {
        // Every optional stage and the feedback are off, mix is fully wet and all three gains are
        // 0 dB, leaving the envelope-swept two-filter path.
        const std::pair<const char*, float> settings[] = {
            { "warp", 0.0f },     { "mutation", 0.0f },  { "squeak", 0.0f },     { "twist", 0.0f },
            { "morph", 0.0f },    { "pinch", 0.0f },     { "scream", 0.0f },     { "respeak", 0.0f },
            { "feedback", 0.0f }, { "mix", 1.0f },       { "output", 0.0f },     { "input", 0.0f },
            { "ceiling", 0.0f },  { "bandpass", 0.0f },  { "depth", 0.0f },      { "squelch", 0.15f },
            { "drive", 0.4f },    { "cutoff1", 800.0f }, { "cutoff2", 2500.0f }, { "resonance", 0.6f },
        };
        for (const auto& [id, value] : settings)
            rig.setRaw (id, value);
    }

    // Reads the value the rig's parameter tree holds, so the model starts from the same float the
    // engine reads.
    float raw (const char* id) { return rig.host.tree.getRawParameterValue (id)->load(); }

    /** Expected output of one channel for input x with mix, gains and ceiling
        as given (in dB). */
    std::vector<float> expected (const std::vector<float>& x, float mix, float inDb, float outDb, float ceilDb)
    {
        // Must equal the rate the default-constructed Rig runs at, or every filter g would differ.
        const float rate = 48000.0f;
        const float inGain = ::exp10f (inDb * 0.05f);
        const float outGain = ::exp10f (outDb * 0.05f);
        // Unlike plain::gainsOf there is no silence floor here; the tests use only -6 to 6 dB.
        // Example: 6 dB gives about 1.995, and -6 dB gives about 0.501.
        const float ceiling = std::max (::exp10f (ceilDb * 0.05f), 0.05f);
        const float drive = raw ("drive"), squelch = raw ("squelch"), res = raw ("resonance");
        // Damping of each filter: with resonance 0.6, k1 = 2 x 0.418 = 0.836 and k2 = 2 x 0.49 =
        // 0.98, so the first filter rings more.
        const float k1 = (1.0f - 0.97f * res) * 2.0f;
        const float k2 = (res * -0.85f + 1.0f) * 2.0f;

        std::vector<float> y (x.size());
        // All model state starts at zero, matching a freshly built engine.
        float env = 0.0f, dcIn = 0.0f, dcOut = 0.0f;
        plain::Filter first, second;
        for (size_t i = 0; i < x.size(); ++i)
        {
            const float xin = x[i] * inGain;
            // The envelope follows the gained input, not the driven one.
            plain::follow (env, xin, 0.01f, 0.0005f);
            // With drive 0.4 the input is boosted 6.6 times into the clipper and the result
            // divided by 1.6.
            const float driven = plain::softClip ((drive * 14.0f + 1.0f) * xin) / (drive * 1.5f + 1.0f);
            // The envelope sweeps the cutoffs in octaves. With env 0.5 and squelch 0.15, oct =
            // 1.8, so f1 is about 800 x 3.48 = 2786 Hz. The second filter moves 0.8 as many
            // octaves, giving about 6783 Hz.
            const float oct = (env * squelch) * 24.0f;
            const float f1 = ::exp2f (oct) * raw ("cutoff1");
            const float f2 = ::exp2f (oct * 0.8f) * raw ("cutoff2");
            // Only the first filter's low-pass feeds the second, and only the second's low-pass is
            // used.
            first.tick (plain::softClip (driven * 0.8f) * 1.25f, plain::filterG (f1, rate), k1);
            second.tick (first.low, plain::filterG (f2, rate), k2);
            const float low2 = second.low;
            // A one-pole DC blocker, y = 0.995 y[n-1] + x - x[n-1], applied to the filtered
            // signal.
            const float w = dcOut * 0.995f + (low2 - dcIn);
            dcIn = low2;
            dcOut = w;
            // Mix is taken against the gained input xin, then the output gain, then the ceiling
            // clip, in the order of plain::mixAndGain and plain::ceilingClip.
            const float t = ((w - xin) * mix + xin) * outGain;
            y[i] = plain::softClip (t / ceiling) * ceiling;
        }
        return y;
    }

    Rig rig;
};

TEST_F (TamselFilterPath, AllStagesOffIsTheDrivenInputThroughTwoLowPasses)
{
    auto l = testSignal (6000, 0.9f, 3);
    auto r = testSignal (6000, 0.5f, 4);
    const auto wantL = expected (l, 1.0f, 0.0f, 0.0f, 0.0f);
    const auto wantR = expected (r, 1.0f, 0.0f, 0.0f, 0.0f);
    // Exact equality at block size 100 requires the engine to evaluate the same operations in the
    // same order as the model.
    rig.run (l, r, 100);
    EXPECT_EQ (l, wantL);
    EXPECT_EQ (r, wantR);
}

// With mix 0, (w - xin) x 0 + xin is exactly xin for finite w, so only input gain, output gain and
// ceiling shape the result. Only the left channel is compared.
TEST_F (TamselFilterPath, MixZeroIsTheDrySignalThroughTheCeilingClipper)
{
    rig.setRaw ("mix", 0.0f);
    rig.setRaw ("input", 6.0f);
    rig.setRaw ("output", -3.0f);
    rig.setRaw ("ceiling", -6.0f);
    auto l = testSignal (2000, 0.9f, 3);
    auto r = testSignal (2000, 0.9f, 4);
    const auto wantL = expected (l, 0.0f, 6.0f, -3.0f, -6.0f);
    rig.run (l, r);
    EXPECT_EQ (l, wantL);
}

/** Non-finite input and parameters: the host must only ever get finite samples. */
TEST (TamselEngine, NonFiniteInputSampleIsSilentAndLeavesACleanChannel)
{
    // k is the index of the poisoned sample.
    const int n = 3000, k = 1234;
    const auto l0 = testSignal (n, 0.6f, 1);
    const auto r0 = testSignal (n, 0.6f, 2);

    // Warp off: the bad sample stops in the soft clippers and only the
    // envelope takes it. Warp on: it also runs through the phaser.
    for (const float warp : { 0.0f, 0.2f })
    {
        // A panic just before sample k and silence at k: a clean restart at k.
        Rig clean;
        // The reference rig processes up to k, panics, and then runs the rest with sample k
        // zeroed.
        clean.applyPreset (0);
        clean.setRaw ("warp", warp);
        auto cl = l0, cr = r0;
        cl[k] = cr[k] = 0.0f;
        clean.engine.process (cl.data(), cr.data(), k);
        clean.engine.resetPending.exchange (true);
        clean.engine.process (cl.data() + k, cr.data() + k, n - k);

        for (const float bad : { nan, inf, -inf })
        {
            SCOPED_TRACE (::testing::Message() << bad << " with warp " << warp);
            Rig rig;
            rig.applyPreset (0);
            rig.setRaw ("warp", warp);
            auto l = l0, r = r0;
            l[k] = r[k] = bad;
            rig.engine.process (l.data(), r.data(), k);
            rig.engine.process (l.data() + k, r.data() + k, n - k);
            // Equality with the reference over the whole buffer means a bad sample acts as a panic
            // plus one silent sample.
            EXPECT_EQ (l[k], 0.0f);
            EXPECT_EQ (r[k], 0.0f);
            EXPECT_EQ (l, cl);
            EXPECT_EQ (r, cr);
            const auto& readout = rig.engine.readout;
            // The last trace point must stay finite even though the envelope saw the bad sample.
            EXPECT_TRUE (std::isfinite (readout.modTrace[(readout.tracePos.load() + 511) % 512].load()));
        }
    }
}

TEST (TamselEngine, NonFiniteSampleInOneChannelLeavesTheOtherAlone)
{
    for (const bool warpOn : { false, true }) // with warp the NaN also reaches the DC blocker
    {
        SCOPED_TRACE (warpOn);
        auto render = [warpOn] (bool poison)
        {
            Rig rig;
            rig.applyPreset (0);
            rig.setRaw ("warp", warpOn ? 0.5f : 0.0f);
            auto l = testSignal (2048, 0.6f, 1);
            auto r = testSignal (2048, 0.6f, 2);
            if (poison)
                l[700] = nan;
            rig.run (l, r);
            return std::make_pair (l, r);
        };
        const auto [plainL, plainR] = render (false);
        const auto [l, r] = render (true);
        // The right channel must be bit-identical and the left unchanged before sample 700, so
        // recovery touches only the poisoned channel from that sample on.
        EXPECT_EQ (r, plainR);
        EXPECT_EQ (l[700], 0.0f);
        EXPECT_TRUE (allFinite (l));
        EXPECT_EQ (std::vector<float> (l.begin(), l.begin() + 700),
                   std::vector<float> (plainL.begin(), plainL.begin() + 700));
    }
}

TEST (TamselEngine, NonFiniteParameterNeverReachesTheOutput)
{
    const auto& defs = TamselEngine::paramDefs();
    // Every parameter before pBypass in turn, with all stages active so a bad value reaches every
    // path that reads it.
    for (int p = 0; p < TamselEngine::pBypass; ++p)
    {
        for (const float bad : { nan, inf, -inf })
        {
            SCOPED_TRACE (::testing::Message() << defs[static_cast<size_t> (p)].id << " = " << bad);
            Rig rig;
            for (const char* id : { "warp", "mutation", "squeak", "twist", "morph", "pinch" })
                rig.setRaw (id, 0.5f); // every stage on
            rig.setRaw ("scream", 1.0f);
            rig.setRaw ("respeak", 1.0f);
            rig.setRaw ("feedback", 0.8f);
            rig.setRaw (defs[static_cast<size_t> (p)].id, bad);
            auto l = testSignal (1024, 0.6f, 1);
            auto r = testSignal (1024, 0.6f, 2);
            rig.run (l, r);
            ASSERT_TRUE (allFinite (l) && allFinite (r));
            EXPECT_TRUE (std::isfinite (rig.engine.readout.outPeak.load()));
        }
    }

    // A NaN ceiling silences the output instead of handing NaN to the host.
    Rig rig;
    rig.applyPreset (0);
    rig.setRaw ("ceiling", nan);
    auto l = testSignal (1024);
    auto r = testSignal (1024);
    rig.run (l, r);
    EXPECT_TRUE (allZero (l) && allZero (r));
    // The NaN ceiling must not set the hot indicator either.
    EXPECT_FALSE (rig.engine.readout.hot.load());
}

TEST (TamselEngine, PinchHoldsFortyOneSamplesInQuartersAfterAPanic)
{
    Rig rig;
    rig.applyPreset (0);
    rig.setRaw ("pinch", 1.0f);
    auto l = testSignal (512);
    auto r = testSignal (512);
    rig.run (l, r);
    rig.engine.resetPending.exchange (true);

    // What this stage hands on is what the feedback line receives.
    auto lastWritten = [&rig] { return rig.engine.inspect().left.lastWritten; };

    std::vector<float> written, captured;
    // 82 samples of constant 0.5 after the panic cover the first hold of 41 samples and the start
    // of the next.
    for (int i = 0; i < 41 + 41; ++i)
    {
        float x = 0.5f, y = 0.5f;
        rig.engine.process (&x, &y, 1);
        written.push_back (lastWritten());
        captured.push_back (rig.engine.inspect().left.pinchHeld);
    }

    // Held at 0 (cleared) until the first capture on the 41st sample...
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ (written[static_cast<size_t> (i)], 0.0f) << i;
    // ...then one value, in steps of 0.25, for 41 samples.
    const float held = written[40];
    EXPECT_NE (held, 0.0f);
    // Quantised to quarters: held x 4 must be a whole number within 1e-5.
    EXPECT_NEAR (held * 4.0f, std::round (held * 4.0f), 1.0e-5f);
    for (int i = 41; i < 81; ++i)
        ASSERT_NEAR (written[static_cast<size_t> (i)], held, 1.0e-6f) << i;
    EXPECT_EQ (captured[80], captured[40]);
    // Index 81 is 41 samples after the first capture at index 40, so the hold lasts 41 samples.
    EXPECT_NE (captured[81], captured[40]); // the next capture
}

TEST (TamselEngine, MetersFollowTheLeftChannel)
{
    Rig rig;
    rig.applyPreset (0);
    std::vector<float> l (2048, 0.0f);
    auto r = testSignal (2048, 0.8f);
    rig.run (l, r);
    // With the left input silent and the right busy, the squeak and feedback meters stay at zero.
    // The output peak still rises.
    EXPECT_EQ (rig.engine.readout.squeakPeak.load(), 0.0f);
    EXPECT_EQ (rig.engine.readout.feedbackPeak.load(), 0.0f);
    EXPECT_GT (rig.engine.readout.outPeak.load(), 0.0f);

    l = testSignal (2048, 0.8f);
    rig.run (l, r);
    EXPECT_GT (rig.engine.readout.squeakPeak.load(), 0.0f);
    EXPECT_GT (rig.engine.readout.feedbackPeak.load(), 0.0f);
    EXPECT_EQ (rig.engine.readout.engineMeter.load(), 0.0f);

    // Switched off, the resonator holds its last output and the meter keeps
    // showing it until a panic.
    rig.setRaw ("squeak", 0.0f);
    l = testSignal (24000, 0.8f); // the smoothed amount falls below 0.001
    r = l;
    rig.run (l, r);
    // The resonator's output as frozen after the amount smoothed away.
    const float held = std::abs (rig.engine.inspect().left.squeakOut);
    ASSERT_GT (held, 0.0f);
    l = testSignal (512, 0.8f, 9);
    rig.run (l, r);
    // After more input the meter still shows exactly the frozen value.
    EXPECT_EQ (rig.engine.readout.squeakPeak.load(), held);
    rig.engine.resetPending.exchange (true);
    rig.run (l, r);
    EXPECT_EQ (rig.engine.readout.squeakPeak.load(), 0.0f);
}
} // namespace
