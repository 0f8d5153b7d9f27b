// Every output bit of the engines, pinned: each factory preset of each engine
// and each chain program plays 6 s of a busy stereo signal at 44.1 and 48 kHz
// in uneven blocks, with knobs moving, toggles flipping, a panic and a NaN and
// an infinity at the input during the first 4 s, then settling on the preset
// again. The samples, the block levels and the traces go into one 64-bit hash
// per case, compared with the hash the engines gave when the table was
// recorded. Any change that moves a single bit anywhere fails here; a change
// meant to keep the sound must keep every row.

#include "MarvaneEffects.h"
#include "OutputHashes.h"
#include "chain/ChainPrograms.h"
#include "support/EngineRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
/** FNV-1a over 32-bit words. */
struct Hash
{
    uint64_t h = 14695981039346656037ull;

    void add (uint32_t word)
    {
        for (int b = 0; b < 4; ++b)
        {
            h ^= (word >> (8 * b)) & 0xffu;
            h *= 1099511628211ull;
        }
    }

    void add (float x)
    {
        uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        add (bits);
    }
};

/** One engine with its own parameter tree, driven through the tree's raw
    values (the parameter model's ranges and rounding play no part), so the
    hashes depend on the engines alone. */
struct Stage
{
    virtual ~Stage() = default;
    virtual EngineBase& engine() = 0;
    virtual const std::vector<ParamDef>& defs() const = 0;
    virtual const std::vector<FactoryPreset>& presets() const = 0;
    virtual std::atomic<float>& raw (const char* id) = 0;

    /** Every parameter at its default, then the preset's values. */
    void applyPreset (int index)
    {
        for (const auto& def : defs())
            raw (def.id).store (def.defaultValue);
        for (const auto& [id, value] : presets()[static_cast<size_t> (index)].values)
            raw (id).store (value);
    }
};

template<class E>
struct StageOf final : Stage
{
    explicit StageOf (double rate)
        : rig (rate, 512)
    {
    }

    EngineBase& engine() override { return rig.engine; }
    const std::vector<ParamDef>& defs() const override { return E::paramDefs(); }
    const std::vector<FactoryPreset>& presets() const override { return E::presets(); }
    std::atomic<float>& raw (const char* id) override { return *rig.host.tree.getRawParameterValue (id); }

    EngineRig<E> rig;
};

/** The effects in list order; the chain counts as the one after them. */
constexpr int numEffects = static_cast<int> (std::size (Effects::all));
constexpr int chain = numEffects;

/** A stage of the effect at that place in the list. */
std::unique_ptr<Stage> makeStage (int effect, double rate)
{
    std::unique_ptr<Stage> stage;
    int index = 0;
    Effects::forEach (
        [&] (auto e)
        {
            if (index++ == effect)
                stage = std::make_unique<StageOf<typename decltype (e)::Engine>> (rate);
        });
    return stage;
}

/** The place in the list of a chain stage's effect. */
int effectOf (const ProductDescriptor* stage)
{
    return static_cast<int> (std::find (std::begin (Effects::all), std::end (Effects::all), stage) -
                             std::begin (Effects::all));
}

/** A small deterministic generator for the signal and the knob moves. */
struct Lcg
{
    uint32_t s;

    float next01()
    {
        s = s * 1664525u + 1013904223u;
        return static_cast<float> (s >> 8) / 16777216.0f;
    }
};

/** Something for every effect to chew on, built without the maths library:
    two saws a fifth apart that restart their decay every quarter second, and
    noise; the right side detuned and with its own noise. */
struct Signal
{
    explicit Signal (double rate)
        : stepL (110.0f / static_cast<float> (rate))
        , stepR (111.3f / static_cast<float> (rate))
        , decay (1.0f / (0.25f * static_cast<float> (rate)))
    {
    }

    void fill (float* left, float* right, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            env = env <= 0.0f ? 1.0f : env - decay;
            phaseL = phaseL + stepL >= 1.0f ? phaseL + stepL - 1.0f : phaseL + stepL;
            phaseR = phaseR + stepR >= 1.0f ? phaseR + stepR - 1.0f : phaseR + stepR;
            fifth = fifth + 1.5f * stepL >= 1.0f ? fifth + 1.5f * stepL - 1.0f : fifth + 1.5f * stepL;
            const float nl = noise.next01() - 0.5f;
            const float nr = noise.next01() - 0.5f;
            left[i] = env * (0.5f * (2.0f * phaseL - 1.0f) + 0.25f * (2.0f * fifth - 1.0f)) + 0.05f * nl;
            right[i] = env * (0.45f * (2.0f * phaseR - 1.0f) + 0.3f * (2.0f * fifth - 1.0f)) + 0.05f * nr;
        }
    }

    float stepL, stepR, decay;
    float phaseL = 0.0f, phaseR = 0.3f, fifth = 0.6f, env = 0.0f;
    Lcg noise { 2718u };
};

/** A case: one engine's factory preset (effect: its place in the list), or
    a chain program (effect: chain), at one rate. */
struct Case
{
    int effect;
    int index;
    int rate;
};

std::string caseName (const Case& c)
{
    const std::string name = c.effect == chain ? "Chain" : Effects::all[c.effect]->stageName;
    return name + std::to_string (c.index) + "At" + std::to_string (c.rate);
}

/** The stages of a case in processing order, each at its preset. */
struct Setup
{
    Setup (const Case& c)
    {
        const double rate = c.rate;
        if (c.effect != chain)
        {
            owned.push_back (makeStage (c.effect, rate));
            presets.push_back (c.index);
            inOrder.push_back (owned.back().get());
            return;
        }

        const auto& program = chainPresets[c.index];
        for (int s = 0; s < numStages; ++s)
        {
            owned.push_back (makeStage (effectOf (chainStages[s]), rate));
            presets.push_back (program.stagePreset[s]);
        }
        for (const int s : orders[program.orderIndex])
            if (program.stageOn[s])
                inOrder.push_back (owned[static_cast<size_t> (s)].get());
    }

    void applyPresets()
    {
        for (size_t s = 0; s < owned.size(); ++s)
            owned[s]->applyPreset (presets[s]);
    }

    std::vector<std::unique_ptr<Stage>> owned; // by effect
    std::vector<int> presets;                  // by effect
    std::vector<Stage*> inOrder;               // the running stages in chain order
};

/** Three knobs anywhere in their range (a toggle to 0 or 1) on a random stage. */
void moveKnobs (Setup& setup, Lcg& choose)
{
    for (int k = 0; k < 3; ++k)
    {
        auto& stage = *setup.owned[static_cast<size_t> (choose.next01() * static_cast<float> (setup.owned.size()))];
        const auto& def = stage.defs()[static_cast<size_t> (choose.next01() * 27.0f)]; // never "bypass"
        const float u = choose.next01();
        const float value =
            def.kind == PKind::Toggle ? (u < 0.5f ? 0.0f : 1.0f) : def.minValue + (def.maxValue - def.minValue) * u;
        stage.raw (def.id).store (value);
    }
}

uint64_t render (const Case& c)
{
    // As in the processors: denormals flushed around the engines.
    juce::ScopedNoDenormals noDenormals;

    Setup setup (c);
    setup.applyPresets();
    Signal signal (c.rate);
    Lcg choose { 31u + static_cast<uint32_t> (c.index) };
    Hash hash;

    const int total = 6 * c.rate;
    const int busyUntil = 4 * c.rate;
    const int moveEvery = c.rate / 5;
    const int nanAt = c.rate * 3 / 2;     // left input
    const int infAt = c.rate * 5 / 2;     // right input
    const int panicAt = c.rate * 33 / 10; // the block that starts after it
    const int blockSizes[] { 512, 1, 37, 256, 1000, 7, 480, 2048, 64, 333, 129, 3 };

    std::vector<float> left (2048), right (2048);
    int done = 0, nextMove = moveEvery, blockIndex = 0;
    bool settled = false, panicked = false;
    while (done < total)
    {
        const int n = std::min (blockSizes[blockIndex++ % std::size (blockSizes)], total - done);
        signal.fill (left.data(), right.data(), n);
        if (nanAt >= done && nanAt < done + n)
            left[static_cast<size_t> (nanAt - done)] = std::numeric_limits<float>::quiet_NaN();
        if (infAt >= done && infAt < done + n)
            right[static_cast<size_t> (infAt - done)] = std::numeric_limits<float>::infinity();

        if (done < busyUntil && done >= nextMove)
        {
            moveKnobs (setup, choose);
            nextMove += moveEvery;
        }
        if (!settled && done >= busyUntil)
        {
            setup.applyPresets();
            settled = true;
        }
        if (!panicked && done >= panicAt)
        {
            for (auto* stage : setup.inOrder)
                stage->engine().resetPending.exchange (true);
            panicked = true;
        }

        for (auto* stage : setup.inOrder)
        {
            stage->engine().process (left.data(), right.data(), n);
            const auto& ro = stage->engine().readout;
            hash.add (ro.inPeak.load());
            hash.add (ro.outPeak.load());
            hash.add (ro.engineMeter.load());
            hash.add (ro.squeakPeak.load());
            hash.add (ro.feedbackPeak.load());
            hash.add (static_cast<uint32_t> (ro.hot.load()));
        }
        for (int i = 0; i < n; ++i)
        {
            hash.add (left[static_cast<size_t> (i)]);
            hash.add (right[static_cast<size_t> (i)]);
        }
        done += n;
    }

    for (auto* stage : setup.inOrder)
    {
        const auto& ro = stage->engine().readout;
        for (size_t t = 0; t < Readout::traceSize; ++t)
        {
            hash.add (ro.lfoTrace[t].load());
            hash.add (ro.modTrace[t].load());
        }
    }
    return hash.h;
}

struct Row
{
    Case c;
    uint64_t hash;
};

// The chain programs' rows; each effect's are in its own file.
// clang-format off
const RecordedHash chainTable[] {
    { 0, 44100, 0xb307cb61b0a80eedull },
    { 0, 48000, 0x7ebfc2eeefd63248ull },
    { 1, 44100, 0xc79a9d43ae04c4adull },
    { 1, 48000, 0xa0a7b25b90001f8dull },
    { 2, 44100, 0x62c6df28d0fe61f7ull },
    { 2, 48000, 0xc13108140de46b35ull },
    { 3, 44100, 0xea99e0a6e34de535ull },
    { 3, 48000, 0x8059b79292695542ull },
    { 4, 44100, 0x06fdaeb696a18421ull },
    { 4, 48000, 0x7b776daeb1d486c7ull },
    { 5, 44100, 0xd592f539883f805eull },
    { 5, 48000, 0x3d62c1795062c251ull },
    { 6, 44100, 0xd06cafc49f8e313cull },
    { 6, 48000, 0x8a3a3345ad1f8e16ull },
};
// clang-format on

/** Each effect's recorded rows, then the chain's, by place in the list. */
std::vector<std::vector<RecordedHash>> recordedByEffect()
{
    std::vector<std::vector<RecordedHash>> recorded;
    Effects::forEach ([&recorded] (auto e) { recorded.push_back (recordedHashes<typename decltype (e)::Engine>()); });
    recorded.emplace_back (std::begin (chainTable), std::end (chainTable));
    return recorded;
}

/** A row for every factory preset of every effect and every chain program
    at both rates, with its recorded hash, or 0 where none is recorded. */
std::vector<Row> rows()
{
    const auto recorded = recordedByEffect();
    std::vector<Row> all;
    for (int effect = 0; effect <= numEffects; ++effect)
    {
        const int count =
            effect == chain ? numChainPrograms : static_cast<int> (Effects::all[effect]->presets().size());
        for (int index = 0; index < count; ++index)
            for (const int rate : { 44100, 48000 })
            {
                Row row { { effect, index, rate }, 0 };
                for (const auto& r : recorded[static_cast<size_t> (effect)])
                    if (r.index == index && r.rate == rate)
                        row.hash = r.hash;
                all.push_back (row);
            }
    }
    return all;
}

void PrintTo (const Row& row, std::ostream* os) { *os << caseName (row.c); }

class OutputHash : public ::testing::TestWithParam<Row>
{
};

TEST_P (OutputHash, EveryBitAsRecorded)
{
    const auto& row = GetParam();
    const uint64_t got = render (row.c);
    std::ostringstream line;
    line << "        { " << row.c.index << ", " << row.c.rate << ", 0x" << std::hex << std::setw (16)
         << std::setfill ('0') << got << "ull },";
    EXPECT_EQ (got, row.hash) << "recorded row for this output:\n" << line.str();
}

INSTANTIATE_TEST_SUITE_P (EveryPresetAndProgram,
                          OutputHash,
                          ::testing::ValuesIn (rows()),
                          [] (const ::testing::TestParamInfo<Row>& info) { return caseName (info.param.c); });
} // namespace
