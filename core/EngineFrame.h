#pragma once

#include "core/EngineBase.h"
#include "core/FloatMath.h"
#include "core/Lfo.h"
#include "core/Smoother.h"

#include <algorithm>
#include <cmath>
#include <cstring>

/** The slots of the eight common controls, the same in every effect: the last
    eight of its 28 parameters. Each engine's Param enum names its own slots
    through these, and the frame reads the three gains through them. */
namespace CommonParams
{
enum Slot : int
{
    mix = 20,
    spread,
    time,    ///< the effect's one time control (feedback time, release, echo time)
    damping, ///< its one damping or cut control
    input,   ///< dB, a gain once the frame has read it
    output,  ///< dB, a gain once the frame has read it
    ceiling, ///< dB, a gain once the frame has read it
    bypass,
    count ///< parameters per effect
};
} // namespace CommonParams

/** The block skeleton every engine shares, so that an engine only supplies
    its own work. CRTP: Engine derives from EngineFrame<Engine> and provides,
    all inline and called without virtual dispatch:

      void beginBlock();                         // per-block values; clears its own block levels
      void stage();                              // the chunk's front end (see below)
      void processChunk();                       // the chunk's samples: the recurrent part, the
                                                 // output stage and the non-finite guard, written
                                                 // back in place
      void traceValues (int i, float& lfo, float& mod) const; // sample i's, when a trace point is due
      void publishBlock();                       // exchanges its own levels into the readout

    A block: serve a pending panic, read the 28 targets, turn the three decibel
    controls into gains, then chunk by chunk: step the smoother through the
    chunk (row(i) keeps every sample's values), take the input peaks, let the
    engine stage the work that does not depend on its own output, let it
    process the chunk, then per sample the output peaks, scope and trace. Last
    the peaks and `hot` are published.

    Staging runs the maths-library calls of a chunk back to back, where their
    latencies overlap, instead of inside the sample-to-sample dependency
    chain. It changes no result: every value is computed from the same
    operands in the same order. An engine whose guard clears state mid-chunk
    stages the rest of the chunk again from the cleared state.

    Once a step of the smoother moves no value by a single bit, it stands
    still for good: the next step computes the same values from the same
    values. From there on, and into the next blocks while the targets stay
    the same bit for bit, the frame steps no more and every row of the chunk
    holds the same values (chunkSteady()). */
template<class Engine>
class EngineFrame : public EngineBase
{
public:
    static constexpr int numParams = CommonParams::count;
    static constexpr int inputGain = CommonParams::input;
    static constexpr int outputGain = CommonParams::output;
    static constexpr int ceilingGain = CommonParams::ceiling;

    /** Samples per chunk: small enough for the staged arrays to stay in the
        first-level cache, large enough to keep the calls back to back. */
    static constexpr int chunkSize = 64;

    void process (float* left, float* right, int numSamples) final
    {
        if (resetPending.exchange (false))
            reset();

        for (int i = 0; i < numParams; ++i)
            targets[i] = cache.values[static_cast<size_t> (i)]->load();

        // The smoother glides linear gains; -36 dB of output is silence.
        targets[inputGain] = dsp::dbToGain (targets[inputGain], -100.0f);
        targets[outputGain] = dsp::dbToGain (targets[outputGain], -36.0f);
        targets[ceilingGain] = dsp::dbToGain (targets[ceilingGain], -100.0f);

        // A 30 ms one-pole time constant per sample.
        const float smoothCoeff = 1.0f - std::exp (-1.0f / (sampleRate * 0.03f));

        // A smoother standing still stays so while its targets and its step
        // do not move; prepare() re-primes it, which starts it again.
        if (steady && !(smoother.primed && sameBits (targets, steadyTargets, numParams) &&
                        sameBits (&smoothCoeff, &steadyCoeff, 1)))
            steady = false;

        auto& engine = static_cast<Engine&> (*this);
        engine.beginBlock();

        float inPeak = 0.0f;
        float outPeak = 0.0f;
        int scopePos = readout.scopePos.load (std::memory_order_relaxed);

        for (int start = 0; start < numSamples; start += chunkSize)
        {
            const int count = std::min (chunkSize, numSamples - start);
            float* l = left + start;
            float* r = right + start;

            stepSmoother (count, smoothCoeff);

            for (int i = 0; i < count; ++i)
                inPeak = std::max (inPeak, std::max (std::abs (l[i]), std::abs (r[i])));

            chunkInput[0] = l;
            chunkInput[1] = r;
            chunkOutput[0] = l;
            chunkOutput[1] = r;
            chunkLength = count;
            engine.stage();
            engine.processChunk();

            for (int i = 0; i < count; ++i)
            {
                outPeak = std::max (outPeak, std::max (std::abs (l[i]), std::abs (r[i])));

                readout.scope[scopePos].store ((l[i] + r[i]) * 0.5f, std::memory_order_relaxed);
                scopePos = scopePos + 1 < Readout::scopeSize ? scopePos + 1 : 0;
                readout.scopePos.store (scopePos, std::memory_order_relaxed);

                const int c = traceCounter;
                traceCounter = c + 1;
                if (c >= 255)
                {
                    traceCounter = 0;
                    float lfoPoint = 0.0f;
                    float modPoint = 0.0f;
                    engine.traceValues (i, lfoPoint, modPoint);
                    const int t = readout.tracePos.load (std::memory_order_relaxed);
                    readout.lfoTrace[t].store (lfoPoint, std::memory_order_relaxed);
                    readout.modTrace[t].store (modPoint, std::memory_order_relaxed);
                    readout.tracePos.store ((t + 1) % Readout::traceSize, std::memory_order_relaxed);
                }
            }
        }

        engine.publishBlock();
        readout.inPeak.exchange (inPeak);
        readout.outPeak.exchange (outPeak);
        readout.hot.exchange (outPeak > 0.85f * smoother.v[ceilingGain]);
    }

protected:
    /** The toggles are read raw from here (on above 0.5); everything else
        from the smoothed values. */
    float targets[numParams] {};
    dsp::Smoother<numParams> smoother;
    dsp::Lfo lfo;

    bool toggleOn (int index) const { return targets[index] > 0.5f; }

    /** The smoothed values of sample i of the current chunk. */
    const float* row (int i) const { return rows[i]; }

    /** True when every row of the current chunk holds the same values. */
    bool chunkSteady() const { return rowsSteady; }

    using Row = float[numParams];

    // The chunk being processed, for the engine's stage() and processChunk():
    // each channel's input as received (the same buffers as the output, so
    // valid until processChunk() writes a sample back), the output buffers,
    // the number of samples, and each channel's LFO value per sample, which
    // the engine's stage() writes.
    const float* chunkInput[2] {};
    float* chunkOutput[2] {};
    int chunkLength = 0;
    float lfoAt[2][chunkSize] {};

    /** The chunk's LFO sines (shape 0, as Vorsk and Gurrow use it): lfoAt
        holds each channel's phase on the way in and its value on the way
        out; the sines run back to back in a loop of calls alone. */
    void lfoSines (const float* jitterMod)
    {
        float sine[2][chunkSize];
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < chunkLength; ++i)
                sine[c][i] = std::sin (dsp::twoPi * lfoAt[c][i]);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < chunkLength; ++i)
                lfoAt[c][i] = lfo.valueAt (lfoAt[c][i], 0.0f, jitterMod[i], sine[c][i]);
    }

    /** Every sample's smoothed values of the current chunk. */
    const Row* chunkRows() const { return rows; }

private:
    static bool sameBits (const float* a, const float* b, int n)
    {
        return std::memcmp (a, b, sizeof (float) * static_cast<size_t> (n)) == 0;
    }

    /** The smoother through the chunk's count samples, each sample's values
        into its row; nothing to do once it stands still and the rows hold
        its values. */
    void stepSmoother (int count, float coeff)
    {
        if (steady)
        {
            if (!rowsSteady)
            {
                for (auto& row : rows)
                    std::memcpy (row, smoother.v, sizeof row);
                rowsSteady = true;
            }
            return;
        }

        // Only a step of a primed smoother can stand still: the first one
        // after priming jumps to the targets.
        const bool wasPrimed = smoother.primed;
        float before[numParams];
        std::memcpy (before, smoother.v, sizeof before);
        for (int i = 0; i < count; ++i)
        {
            smoother.step (targets, coeff);
            std::memcpy (rows[i], smoother.v, sizeof rows[i]);
        }
        rowsSteady = false;

        const float* previous = count >= 2 ? rows[count - 2] : before;
        if ((count >= 2 || wasPrimed) && sameBits (smoother.v, previous, numParams))
        {
            steady = true;
            std::memcpy (steadyTargets, targets, sizeof steadyTargets);
            steadyCoeff = coeff;
        }
    }

    float rows[chunkSize][numParams] {};

    // The smoother standing still, with the targets and step it stands
    // still for; and whether every row holds its values.
    bool steady = false;
    bool rowsSteady = false;
    float steadyTargets[numParams] {};
    float steadyCoeff = 0.0f;
};
