// An engine's output does not depend on how the host cuts the audio into
// blocks: one sample at a time, odd sizes and whole blocks give the same
// bits, readout included, also when a NaN or an infinity arrives in the middle
// of a block and the engine clears its state there (the work staged ahead for
// the rest of the block must then come from the cleared state).

#include "support/Deliverable.h"
#include "support/EngineRig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{
template<class Engine>
class BlockSize : public ::testing::Test
{
};

TYPED_TEST_SUITE (BlockSize, EffectEngines, EffectNames);

struct Render
{
    std::vector<float> left, right, lfoTrace, modTrace;
};

/** 3000 samples of a busy signal with non-finite samples at the given places,
    processed in blocks cut at `cut` samples each (0: all at once). */
template<class Engine>
Render render (int cut, int preset)
{
    EngineRig<Engine> rig (48000.0, 512);
    rig.applyPreset (preset);
    Render out;
    out.left.resize (3000);
    out.right.resize (3000);
    uint32_t noise = 99u;
    for (size_t i = 0; i < out.left.size(); ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        const float n = static_cast<float> (noise >> 8) / 16777216.0f - 0.5f;
        out.left[i] = 0.8f * n + 0.3f * static_cast<float> ((i / 40) % 2);
        out.right[i] = 0.5f * n - 0.2f * static_cast<float> ((i / 25) % 2);
    }
    // Inside staging chunks, not on their edges, on either side.
    out.left[70] = std::numeric_limits<float>::quiet_NaN();
    out.right[1000] = std::numeric_limits<float>::infinity();
    out.left[1001] = -std::numeric_limits<float>::infinity();
    out.right[2222] = std::numeric_limits<float>::quiet_NaN();
    out.left[1500] = out.right[1500] = std::numeric_limits<float>::quiet_NaN(); // both at once

    juce::ScopedNoDenormals noDenormals;
    const int total = static_cast<int> (out.left.size());
    for (int start = 0; start < total;)
    {
        const int n = cut == 0 ? total : std::min (cut, total - start);
        rig.engine.process (out.left.data() + start, out.right.data() + start, n);
        start += n;
    }
    for (size_t t = 0; t < Readout::traceSize; ++t)
    {
        out.lfoTrace.push_back (rig.engine.readout.lfoTrace[t].load());
        out.modTrace.push_back (rig.engine.readout.modTrace[t].load());
    }
    return out;
}

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

TYPED_TEST (BlockSize, AnyCutGivesTheSameBitsAcrossMidBlockResets)
{
    for (const int preset : { 0, 1, static_cast<int> (TypeParam::presets().size()) - 1 })
    {
        const auto whole = render<TypeParam> (0, preset);
        for (const int cut : { 1, 63, 64, 65, 100, 1000 })
        {
            SCOPED_TRACE (::testing::Message() << "preset " << preset << ", blocks of " << cut);
            const auto cutUp = render<TypeParam> (cut, preset);
            EXPECT_TRUE (sameBits (cutUp.left, whole.left));
            EXPECT_TRUE (sameBits (cutUp.right, whole.right));
            EXPECT_TRUE (sameBits (cutUp.lfoTrace, whole.lfoTrace));
            EXPECT_TRUE (sameBits (cutUp.modTrace, whole.modTrace));
        }
    }
}
} // namespace
