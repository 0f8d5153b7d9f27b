// What bounds the Tamsel engine: its parts on front ends staged beforehand,
// the recurrent part as the engine runs it (stage by stage over each chunk)
// and sample by sample, once with the samples independent of each other and
// once chained, so that each sample starts only when the one before has its
// output: the chained time is the length of the dependent chain per stereo
// sample. clock/0 times chains of dependent integer additions (one cycle
// each) for the clock rate in the same run, which turns nanoseconds into
// cycles. Each case runs a block of 512 samples at 48 kHz with the preset's
// settled values, the output stage included.

#include "EngineBench.h"
#include "TamselBench.h"

#include "core/Shaping.h"
#include "core/TamselChannel.h"

#include <cstdint>
#include <vector>

namespace
{
constexpr int numParams = TamselEngine::numParams;
constexpr int chunkLength = TamselEngine::chunkSize;
constexpr int length = bench::blockSize;
constexpr int numBlocks = static_cast<int> (bench::sampleRate) / length;

/** A preset's settled values, a second of the benchmarks' input with each
    sample's LFO values, and the arrays of one chunk, as the engine keeps
    them. The recurrent part alone runs on one chunk staged beforehand, a
    quarter of a second in. */
struct Staging
{
    explicit Staging (int preset)
    {
        EngineRig<TamselEngine> rig (bench::sampleRate, bench::blockSize);
        rig.applyPreset (preset);
        const auto& defs = TamselEngine::paramDefs();
        float v[numParams];
        for (int p = 0; p < numParams; ++p)
            v[p] = rig.host.tree.getRawParameterValue (defs[static_cast<size_t> (p)].id)->load();
        v[TamselEngine::pInput] = dsp::dbToGain (v[TamselEngine::pInput], -100.0f);
        v[TamselEngine::pOutput] = dsp::dbToGain (v[TamselEngine::pOutput], -36.0f);
        v[TamselEngine::pCeiling] = dsp::dbToGain (v[TamselEngine::pCeiling], -100.0f);
        for (auto& row : rows)
            std::copy (v, v + numParams, row);

        shared = { static_cast<float> (bench::sampleRate),
                   v[TamselEngine::pScream] > 0.5f,
                   v[TamselEngine::pRespeak] > 0.5f };
        pinchSteps = dsp::exp2 (v[TamselEngine::pPinch] * -13.0f + 15.0f);
        for (auto& p : pinchAt)
            p = pinchSteps;

        const int total = numBlocks * length;
        bench::EffectBench<TamselEngine>::input (left, right, total, bench::sampleRate);
        lfoLeft.resize (static_cast<size_t> (total));
        lfoRight.resize (static_cast<size_t> (total));
        dsp::Lfo lfo;
        for (size_t i = 0; i < lfoLeft.size(); ++i)
        {
            const float j = lfo.advance (v[TamselEngine::pSpeed], v[TamselEngine::pJitter], shared.sampleRate);
            lfoLeft[i] = lfo.value (0.0f, v[TamselEngine::pShape], j);
            lfoRight[i] = lfo.value (0.5f * v[TamselEngine::pSpread], v[TamselEngine::pShape], j);
        }

        channels.prepare (static_cast<int> (shared.sampleRate * 0.5f));
        stage (fixedStart);
    }

    /** The chunk from sample start of the second on. */
    TamselEngine::Channel::Chunk chunk (int start) const
    {
        const auto at = static_cast<size_t> (start);
        return { &left[at], &right[at], rows, &lfoLeft[at], &lfoRight[at], pinchAt, true };
    }

    void stage (int start) { channels.front (chunk (start), 0, chunkLength, staged, shared); }

    static float output (float wet, float xin, const float* v)
    {
        return dsp::outputStage (wet, xin, v[TamselEngine::pMix], v[TamselEngine::pOutput], v[TamselEngine::pCeiling]);
    }

    /** The recurrent part of the chunk staged last, stage by stage, then the output stage. */
    float recurrent (int start)
    {
        float squeak = 0.0f, feedback = 0.0f;
        channels.processChunk (chunk (start), chunkLength, staged, shared, out, squeak, feedback);
        float sum = 0.0f;
        for (int i = 0; i < chunkLength; ++i)
            sum += output (out[i].wet[0], out[i].xin[0], rows[i]) + output (out[i].wet[1], out[i].xin[1], rows[i]);
        return sum;
    }

    /** The recurrent part of sample i of the fixed chunk and the output
        stage; `chained` makes the sample's input and feedback delay depend
        on the previous output. */
    dsp::Pair sample (int i, dsp::Pair previous, bool chained)
    {
        const float* v = rows[i];
        const auto at = static_cast<size_t> (fixedStart + i);
        dsp::Pair x = dsp::pair (left[at], right[at]);
        const TamselEngine::Channel::Staged* st = &staged[i];
        TamselEngine::Channel::Staged copy;
        if (chained)
        {
            x = x + previous * 0.0f;
            copy = *st;
            copy.delay = copy.delay + previous * 0.0f;
            st = &copy;
        }
        const dsp::Pair wet = channels.process ({ x, v, pinchSteps }, *st, shared);
        const dsp::Pair xin = x * v[TamselEngine::pInput];
        return dsp::pair (output (wet[0], xin[0], v), output (wet[1], xin[1], v));
    }

    static constexpr int fixedStart = 12000;

    TamselEngine::Channel channels;
    TamselEngine::Shared shared {};
    float rows[chunkLength][numParams] {};
    float pinchAt[chunkLength] {};
    TamselEngine::Channel::Staged staged[chunkLength] {};
    TamselEngine::Channel::Out out[chunkLength] {};
    std::vector<float> left, right, lfoLeft, lfoRight;
    float pinchSteps = 0.0f;
};

/** Runs body (start of a chunk) over a block's chunks per iteration, the
    blocks going round the second. */
template<class Body>
void overBlocks (benchmark::State& state, Body&& body)
{
    state.SetLabel (TamselEngine::presets()[static_cast<size_t> (state.range (0))].name);
    juce::ScopedNoDenormals noDenormals; // as the processors run the engines
    int block = 0;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int start = block * length; start < (block + 1) * length; start += chunkLength)
            sum += body (start);
        benchmark::DoNotOptimize (sum);
        block = (block + 1) % numBlocks;
    }
    bench::setCounters (state);
}

/** The front ends and the recurrent part, as the engine runs them. */
void whole (benchmark::State& state)
{
    Staging s (static_cast<int> (state.range (0)));
    overBlocks (state,
                [&s] (int start)
                {
                    s.stage (start);
                    return s.recurrent (start);
                });
}

/** The front ends alone. */
void front (benchmark::State& state)
{
    Staging s (static_cast<int> (state.range (0)));
    overBlocks (state,
                [&s] (int start)
                {
                    s.stage (start);
                    return s.staged[0].env[0];
                });
}

/** The recurrent part alone as the engine runs it, on the fixed chunk's front ends. */
void recurrent (benchmark::State& state)
{
    Staging s (static_cast<int> (state.range (0)));
    overBlocks (state, [&s] (int) { return s.recurrent (Staging::fixedStart); });
}

/** The recurrent part sample by sample on the fixed chunk, each sample free
    or waiting for the one before. */
template<bool chained>
void sampleBySample (benchmark::State& state)
{
    Staging s (static_cast<int> (state.range (0)));
    dsp::Pair out {};
    overBlocks (state,
                [&] (int)
                {
                    for (int i = 0; i < chunkLength; ++i)
                        out = s.sample (i, out, chained);
                    return out[0];
                });
}

/** Chains of dependent one-cycle additions: GHz = additions per nanosecond. */
void clock (benchmark::State& state)
{
    constexpr int64_t adds = 4 * 4096;
    uint64_t x = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < adds / 4; ++i)
            asm volatile("add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0" : "+r"(x));
        benchmark::DoNotOptimize (x);
    }
    state.counters["GHz"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * adds * 1.0e-9, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (clock)->Arg (0);
BENCHMARK (whole)->DenseRange (0, 9)->Unit (benchmark::kMicrosecond);
BENCHMARK (front)->DenseRange (0, 9)->Unit (benchmark::kMicrosecond);
BENCHMARK (recurrent)->DenseRange (0, 9)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (sampleBySample, false)->Name ("perSample")->DenseRange (0, 9)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (sampleBySample, true)->Name ("chained")->DenseRange (0, 9)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv) { return bench::runAll (argc, argv); }
