#include "core/EngineFrame.h"
#include "core/ParamUtil.h"
#include "core/Shaping.h"
#include "core/TamselEngine.h"
#include "support/TreeHost.h"

#include <gtest/gtest.h>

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
        smoother.primed = false;
    }

    void reset() override { ++resets; }

    void beginBlock() { ++blocks; }

    void processSample (float& l, float& r)
    {
        const auto& v = smoother.v;
        l = dsp::outputStage (l * v[inputGain], l * v[inputGain], v[20], v[outputGain], v[ceilingGain]);
        r = dsp::outputStage (r * v[inputGain], r * v[inputGain], v[20], v[outputGain], v[ceilingGain]);
        ++samples;
    }

    void traceValues (float& lfoPoint, float& modPoint) const
    {
        lfoPoint = static_cast<float> (samples);
        modPoint = smoother.v[7];
    }

    void publishBlock() {}

    float smoothed (int index) const { return smoother.v[index]; }

    int resets = 0;
    int blocks = 0;
    int samples = 0;
};

class EngineFrameTest : public ::testing::Test
{
protected:
    EngineFrameTest()
    {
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
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    void run (int numSamples, float value = 0.0f)
    {
        left.assign (static_cast<size_t> (numSamples), value);
        right.assign (static_cast<size_t> (numSamples), value);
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
    EXPECT_FLOAT_EQ (engine.smoothed (TamselEngine::pDepth), 0.2f);

    setPlain ("depth", 1.0f);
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
    EXPECT_EQ (engine.readout.lfoTrace[0].load(), 256.0f);
    EXPECT_EQ (engine.readout.lfoTrace[1].load(), 512.0f);
    EXPECT_EQ (engine.readout.lfoTrace[2].load(), 768.0f);
    EXPECT_EQ (engine.readout.scopePos.load(), 1000);
}

TEST_F (EngineFrameTest, EmptyBlockServesAPendingPanicAndPublishesZeroLevels)
{
    run (64, 0.5f);
    ASSERT_GT (engine.readout.outPeak.load(), 0.0f);

    engine.resetPending.exchange (true);
    run (0);

    EXPECT_EQ (engine.resets, 1);
    EXPECT_FALSE (engine.resetPending.load());
    EXPECT_EQ (engine.readout.inPeak.load(), 0.0f);
    EXPECT_EQ (engine.readout.outPeak.load(), 0.0f);
    EXPECT_FALSE (engine.readout.hot.load());
}
} // namespace
