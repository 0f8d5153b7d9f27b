/*
 * Drives the shared engine frame through a small probe engine and checks what the frame does
 * around any engine. That covers the 30 ms one-pole smoothing of parameter targets, chunking of
 * uneven blocks, the trace and scope rings, peak levels and the hot flag, and serving a pending
 * reset. The probe passes its input through the output stage and records each sample's smoothed
 * row, so its values can be compared bit for bit with a plain smoother. The fixture binds the
 * probe's cache to a tree built from the Tamsel parameter list and prepares at 48 kHz, so
 * parameter ids and indices come from that list.
 */
#include "core/EngineFrame.h"
#include "core/ParamUtil.h"
#include "core/Shaping.h"
#include "core/TamselEngine.h"
#include "support/TreeHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
/** The smallest engine on the frame: passes the input through the output
    stage (wet = dry) and traces its smoothed "depth" and a counter. */
class ProbeEngine final : public EngineFrame<ProbeEngine>
{
public:
    void prepare (double rate, int) override
    {
        sampleRate = static_cast<float> (rate);
        // Clearing primed makes the next block start the smoother at its targets instead of
        // gliding from the old values.
        smoother.primed = false;
    }

    // reset only counts calls, so the tests can see when the frame served a pending panic.
    void reset() override { ++resets; }

    void beginBlock() { ++blocks; }

    void stage() {}

    void processChunk()
    {
        for (int i = 0; i < chunkLength; ++i)
        {
            const float* v = row (i);
            float& l = chunkOutput[0][i];
            float& r = chunkOutput[1][i];
            // On entry the chunk output holds the input, and it is overwritten in place. Wet and
            // dry are both the input times the input gain, and v[20] is passed as the mix.
            l = dsp::outputStage (l * v[inputGain], l * v[inputGain], v[20], v[outputGain], v[ceilingGain]);
            r = dsp::outputStage (r * v[inputGain], r * v[inputGain], v[20], v[outputGain], v[ceilingGain]);
            // countAt stores the running total, so traceValues can report it for whichever sample
            // of the chunk the frame asks about.
            countAt[i] = ++samples;
            // This copies numParams values per sample, so keepRows stays off except in the
            // smoothing test.
            if (keepRows)
                rowsSeen.emplace_back (v, v + numParams);
        }
    }

    /** The number of samples processed up to and including sample i. */
    void traceValues (int i, float& lfoPoint, float& modPoint) const
    {
        lfoPoint = static_cast<float> (countAt[i]);
        // The modulation point carries the smoothed value at index 7 of the row.
        modPoint = row (i)[7];
    }

    void publishBlock() {}

    float smoothed (int index) const { return smoother.v[index]; }

    int resets = 0;
    int blocks = 0;
    int samples = 0;
    int countAt[chunkSize] {};
    bool keepRows = false;
    std::vector<std::vector<float>> rowsSeen; ///< every sample's smoothed values while keepRows
};

class EngineFrameTest : public ::testing::Test
{
protected:
    EngineFrameTest()
    {
        // The cache is bound before prepare and against the same parameter list the tree was built
        // from, so indices such as pDepth match the ids.
        ParamUtil::bindCache (engine.cache, host.tree, TamselEngine::paramDefs(), {});
        engine.prepare (48000.0, 512);
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        ParamUtil::addParams (l, TamselEngine::paramDefs(), {}, {});
        return l;
    }

    void setPlain (const char* id, float value)
    {
        auto* p = host.tree.getParameter (id);
        // Values are given in plain units and converted to the parameter's normalised range before
        // they are set.
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    void run (int numSamples, float value = 0.0f)
    {
        left.assign (static_cast<size_t> (numSamples), value);
        right.assign (static_cast<size_t> (numSamples), value);
        // The buffers are processed in place, so after run they hold the output.
        engine.process (left.data(), right.data(), numSamples);
    }

    TreeHost host { layout() };
    ProbeEngine engine;
    std::vector<float> left, right;
};

TEST_F (EngineFrameTest, FirstBlockStartsAtTheTargetsThenGlidesWithThirtyMilliseconds)
{
    setPlain ("depth", 0.2f);
    run (1);
    // The first block after prepare jumps straight to 0.2 instead of gliding up from 0.
    EXPECT_FLOAT_EQ (engine.smoothed (TamselEngine::pDepth), 0.2f);

    setPlain ("depth", 1.0f);
    // 0.03 s at 48 kHz is 1440 samples, one time constant, so about 1 - e^-1, or 63 %, of the 0.8
    // move should be done.
    run (static_cast<int> (0.03 * 48000.0)); // one time constant
    const float reached = (engine.smoothed (TamselEngine::pDepth) - 0.2f) / 0.8f;
    EXPECT_NEAR (reached, 1.0f - std::exp (-1.0f), 1.0e-3f);
}

TEST_F (EngineFrameTest, TracePointsFallEvery256SamplesAcrossBlocks)
{
    for (int block = 0; block < 10; ++block)
        run (100);

    // 1000 samples: points after samples 256, 512 and 768.
    EXPECT_EQ (engine.readout.tracePos.load(), 3);
    // Each point holds countAt at its sample, so points land on samples 256, 512 and 768 even
    // though the blocks are 100 long.
    EXPECT_EQ (engine.readout.lfoTrace[0].load(), 256.0f);
    EXPECT_EQ (engine.readout.lfoTrace[1].load(), 512.0f);
    EXPECT_EQ (engine.readout.lfoTrace[2].load(), 768.0f);
    EXPECT_EQ (engine.readout.scopePos.load(), 1000);

    // Both rings wrap: 131172 samples in all make 512 + 0 trace points and
    // leave the scope 131172 mod 4096 = 100 samples on.
    for (int block = 0; block < 1300; ++block)
        run (100);
    run (172);
    EXPECT_EQ (engine.readout.tracePos.load(), 0);
    // 131172 samples give floor(131172 / 256) = 512 points. That fills the 512-slot ring exactly,
    // so tracePos returns to 0, and the last slot holds 512 * 256 = 131072.
    EXPECT_EQ (engine.readout.lfoTrace[511].load(), 131072.0f);
    EXPECT_EQ (engine.readout.scopePos.load(), 100);
}

TEST_F (EngineFrameTest, EmptyBlockServesAPendingPanicAndPublishesZeroLevels)
{
    run (64, 0.5f);
    ASSERT_GT (engine.readout.outPeak.load(), 0.0f);

    // This sets the flag that the frame checks at the start of processing.
    engine.resetPending.exchange (true);
    // A zero-length block still serves the reset and republishes the levels as 0 with hot cleared.
    run (0);

    EXPECT_EQ (engine.resets, 1);
    EXPECT_FALSE (engine.resetPending.load());
    EXPECT_EQ (engine.readout.inPeak.load(), 0.0f);
    EXPECT_EQ (engine.readout.outPeak.load(), 0.0f);
    EXPECT_FALSE (engine.readout.hot.load());
}
TEST_F (EngineFrameTest, LowestOutputSettingIsDigitalSilence)
{
    struct Case
    {
        float outputDb;
        bool silent;
    };
    // -36 dB is the output floor, so its gain is exactly 0 and the output is exact zeros. 0.1 dB
    // above the floor is not silent.
    const Case cases[] = { { -36.0f, true }, { -35.9f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.outputDb);
        setPlain ("output", c.outputDb);
        setPlain ("mix", 1.0f);
        engine.prepare (48000.0, 512); // no glide from the previous case
        run (256, 0.5f);
        const bool allZero = std::all_of (left.begin(), left.end(), [] (float x) { return x == 0.0f; }) &&
                             std::all_of (right.begin(), right.end(), [] (float x) { return x == 0.0f; });
        EXPECT_EQ (allZero, c.silent);
        // outPeak is 0 only when every output sample was zero.
        EXPECT_EQ (engine.readout.outPeak.load() == 0.0f, c.silent);
    }
}

TEST_F (EngineFrameTest, HotWhenTheOutputPeakPassesMostOfTheCeiling)
{
    // A -6 dB ceiling (gain 0.501): 0.5 clips to about 0.39 (< 0.85 x 0.501),
    // 0.8 to about 0.47 (above).
    setPlain ("ceiling", -6.0f);
    setPlain ("mix", 1.0f);
    setPlain ("output", 0.0f);
    setPlain ("input", 0.0f);

    struct Case
    {
        float level;
        bool hot;
    };
    const Case cases[] = { { 0.5f, false }, { 0.8f, true }, { 0.0f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        run (64, c.level);
        const float peak = engine.readout.outPeak.load();
        // hot is set when the peak exceeds 0.85 of the smoothed ceiling gain.
        EXPECT_EQ (peak > 0.85f * engine.smoothed (TamselEngine::pCeiling), c.hot);
        EXPECT_EQ (engine.readout.hot.load(), c.hot);
        // No output can exceed the clip limit times the ceiling gain.
        EXPECT_LE (peak, 1.016129f * engine.smoothed (TamselEngine::pCeiling));
    }

    run (64, 0.8f);
    ASSERT_TRUE (engine.readout.hot.load());
    // An empty block publishes hot as false.
    run (0);
    EXPECT_FALSE (engine.readout.hot.load());
}

TEST_F (EngineFrameTest, ScopeTakesTheMeanOfBothFinalOutputs)
{
    setPlain ("mix", 1.0f);
    setPlain ("ceiling", 0.0f);
    setPlain ("output", 0.0f);
    left = { 0.2f, -0.4f, 0.6f };
    right = { 0.4f, 0.0f, -0.6f };
    engine.process (left.data(), right.data(), 3);
    // The scope stores, at each position from 0, the mean of the final left and right output
    // samples.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (engine.readout.scope[i].load(),
                   (left[static_cast<size_t> (i)] + right[static_cast<size_t> (i)]) * 0.5f);
    EXPECT_EQ (engine.readout.scopePos.load(), 3);
    // inPeak is the largest input magnitude over both channels, here 0.6.
    EXPECT_FLOAT_EQ (engine.readout.inPeak.load(), 0.6f);
}

TEST_F (EngineFrameTest, SmoothedValuesMatchPlainSteppingThroughSettlingMovesAndPriming)
{
    // The frame stops stepping once the smoother stands still; every sample's
    // values must still be what stepping on would give, bit for bit, through
    // settling for seconds, moves, a signed zero, a NaN and a new prepare.
    struct Step
    {
        const char* id;
        float raw;
        int samples;
        bool prepare;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Step steps[] = {
        { "depth", 0.3f, 96000, false },   { "depth", 0.9f, 48000, false },  { "cutoff1", 300.0f, 1, false },
        { "output", -6.0f, 70000, false }, { "depth", -0.0f, 30000, false }, { "depth", -0.0f, 5000, true },
        { "speed", nan, 20000, false },    { "speed", 2.0f, 40000, false },  { "depth", 0.4f, 3, true },
        { "depth", 0.4f, 60000, false },
    };

    engine.keepRows = true;
    // The reference is a plain smoother stepped once per every sample. The frame may stop stepping
    // once it is settled, so the test needs the two to stay equal bit for bit.
    dsp::Smoother<ProbeEngine::numParams> plain;
    const auto& defs = TamselEngine::paramDefs();
    int block = 0;
    for (const auto& s : steps)
    {
        SCOPED_TRACE (::testing::Message() << s.id << " " << s.raw);
        // store writes the raw value straight into the tree, so NaN and -0 reach the smoother
        // unchanged.
        host.tree.getRawParameterValue (s.id)->store (s.raw);
        if (s.prepare)
        {
            engine.prepare (48000.0, 512);
            // Both smoothers lose priming together, so both jump to their targets on the next
            // sample.
            plain.primed = false;
        }

        float targets[ProbeEngine::numParams];
        for (size_t p = 0; p < defs.size(); ++p)
            targets[p] = host.tree.getRawParameterValue (defs[p].id)->load();
        // Targets 24 to 26 are held as gains rather than dB. These floors must match the frame's
        // conversion for the bits to agree.
        targets[24] = dsp::dbToGain (targets[24], -100.0f);
        targets[25] = dsp::dbToGain (targets[25], -36.0f);
        targets[26] = dsp::dbToGain (targets[26], -100.0f);
        // This is the one-pole coefficient for 30 ms at 48 kHz: 1 - exp(-1/1440).
        const float coeff = 1.0f - std::exp (-1.0f / (48000.0f * 0.03f));

        // Blocks of uneven sizes, so that chunks end anywhere.
        for (int done = 0; done < s.samples; ++block)
        {
            // Block sizes run from 100 to 799: block 0 is 100, block 1 is 137 and block 19 is 100
            // + 703 % 700 = 103. The last block of a step is cut to what remains.
            const int n = std::min (s.samples - done, 100 + (block * 37) % 700);
            engine.rowsSeen.clear();
            run (n);
            // One row per sample confirms that processChunk saw every sample exactly once.
            ASSERT_EQ (engine.rowsSeen.size(), static_cast<size_t> (n));
            for (int i = 0; i < n; ++i)
            {
                plain.step (targets, coeff);
                ASSERT_EQ (std::memcmp (engine.rowsSeen[static_cast<size_t> (i)].data(), plain.v, sizeof plain.v), 0)
                    << "sample " << done + i;
            }
            done += n;
        }
    }
}
} // namespace
