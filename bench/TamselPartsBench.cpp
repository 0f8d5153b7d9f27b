// What bounds the Tamsel engine: its parts on front ends staged beforehand,
// the recurrent part as the engine runs it (stage by stage over each chunk)
// and sample by sample, once with the samples independent of each other and
// once chained, so that each sample starts only when the one before has its
// output: the chained time is the length of the dependent chain per stereo
// sample. clock/0 times chains of dependent integer additions (one cycle
// each) for the clock rate in the same run, which turns nanoseconds into
// cycles. Each case runs a block of 512 samples at 48 kHz with the preset's
// settled values, the output stage included.

#include "BenchInputs.h"
#include "EngineBench.h"

#include "core/Shaping.h"
#include "core/TamselChannel.h"

#include <cstdint>
#include <vector>

namespace
{
constexpr int numParams = TamselEngine::numParams;
constexpr int chunkLength = TamselEngine::chunkSize;
constexpr int length = bench::blockSize;

/** A preset's settled values, a second of the benchmarks' input, each
    chunk's LFO values and the channels' front ends staged for a block. */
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
        bench::tamselInput (left, right, length, bench::sampleRate);

        dsp::Lfo lfo;
        for (int i = 0; i < length; ++i)
        {
            const float j = lfo.advance (v[TamselEngine::pSpeed], v[TamselEngine::pJitter], shared.sampleRate);
            lfoLeft[i] = lfo.value (0.0f, v[TamselEngine::pShape], j);
            lfoRight[i] = lfo.value (0.5f * v[TamselEngine::pSpread], v[TamselEngine::pShape], j);
        }

        for (int i = 0; i < length; ++i)
            pinchAt[i] = pinchSteps;
        channels.prepare (static_cast<int> (shared.sampleRate * 0.5f));
        stage();
    }

    TamselEngine::Channel::Chunk chunk (int start) const
    {
        return { left.data() + start, right.data() + start, rows + start,
                 lfoLeft + start,     lfoRight + start,     pinchAt + start };
    }

    void stage()
    {
        for (int start = 0; start < length; start += chunkLength)
            channels.front (chunk (start), 0, chunkLength, staged + start, shared);
    }

    static float output (float wet, float xin, const float* v)
    {
        return dsp::outputStage (wet, xin, v[TamselEngine::pMix], v[TamselEngine::pOutput], v[TamselEngine::pCeiling]);
    }

    /** The recurrent part stage by stage over each chunk, then the output stage. */
    float chunkStaged (int start)
    {
        float squeak = 0.0f, feedback = 0.0f;
        channels.processChunk (chunk (start), chunkLength, staged + start, shared, out, squeak, feedback);
        float sum = 0.0f;
        for (int i = 0; i < chunkLength; ++i)
        {
            const float* v = rows[start + i];
            sum += output (out[i].wet[0], out[i].xin[0], v) + output (out[i].wet[1], out[i].xin[1], v);
        }
        return sum;
    }

    /** The recurrent part of sample i and the output stage; `chained` makes
        the sample's input and feedback delay depend on the previous output. */
    dsp::Pair sample (int i, dsp::Pair previous, bool chained)
    {
        const float* v = rows[i];
        dsp::Pair x = dsp::pair (left[static_cast<size_t> (i)], right[static_cast<size_t> (i)]);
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

    TamselEngine::Channel channels;
    TamselEngine::Shared shared {};
    float rows[length][numParams] {};
    float pinchAt[length] {};
    TamselEngine::Channel::Out out[chunkLength] {};
    std::vector<float> left, right;
    float lfoLeft[length] {}, lfoRight[length] {};
    TamselEngine::Channel::Staged staged[length] {};
    float pinchSteps = 0.0f;
};

/** The front ends and the recurrent part, as the engine runs them. */
void whole (benchmark::State& state)
{
    Staging s (static_cast<int> (state.range (0)));
    state.SetLabel (TamselEngine::presets()[static_cast<size_t> (state.range (0))].name);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int start = 0; start < length; start += chunkLength)
        {
            s.channels.front (s.chunk (start), 0, chunkLength, s.staged + start, s.shared);
            sum += s.chunkStaged (start);
        }
        benchmark::DoNotOptimize (sum);
    }
    bench::setCounters (state);
}

/** The front ends alone. */
void front (benchmark::State& state)
{
    Staging s (static_cast<int> (state.range (0)));
    state.SetLabel (TamselEngine::presets()[static_cast<size_t> (state.range (0))].name);
    for (auto _ : state)
    {
        s.stage();
        benchmark::DoNotOptimize (s.staged);
    }
    bench::setCounters (state);
}

/** The recurrent part alone as the engine runs it, on front ends staged once. */
void recurrent (benchmark::State& state)
{
    Staging s (static_cast<int> (state.range (0)));
    state.SetLabel (TamselEngine::presets()[static_cast<size_t> (state.range (0))].name);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int start = 0; start < length; start += chunkLength)
            sum += s.chunkStaged (start);
        benchmark::DoNotOptimize (sum);
    }
    bench::setCounters (state);
}

/** The recurrent part sample by sample, each sample free or waiting for the one before. */
template<bool chained>
void sampleBySample (benchmark::State& state)
{
    Staging s (static_cast<int> (state.range (0)));
    state.SetLabel (TamselEngine::presets()[static_cast<size_t> (state.range (0))].name);
    dsp::Pair out {};
    for (auto _ : state)
    {
        for (int i = 0; i < length; ++i)
            out = s.sample (i, out, chained);
        benchmark::DoNotOptimize (out);
    }
    bench::setCounters (state);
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
