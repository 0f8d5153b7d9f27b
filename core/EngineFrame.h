#pragma once

#include "core/EngineBase.h"
#include "core/FloatMath.h"
#include "core/Lfo.h"
#include "core/Smoother.h"

#include <algorithm>
#include <cmath>

/** The block skeleton every engine shares, so that an engine only supplies
    its per-sample work. CRTP: Engine derives from EngineFrame<Engine> and
    provides, all inline and called without virtual dispatch:

      void beginBlock();                        // per-block values; clears its own block levels
      void processSample (float& l, float& r);  // advance the LFO, run the channels; writes final outputs
      void traceValues (float& lfo, float& mod) const; // when a trace point is due
      void publishBlock();                      // exchanges its own levels into the readout

    A block: serve a pending panic, read the 28 targets, turn the three decibel
    controls into gains, then per sample: smoother step, the engine's work,
    block peaks, scope, trace. Last the peaks and `hot` are published. */
template<class Engine>
class EngineFrame : public EngineBase
{
public:
    static constexpr int numParams = 28;
    static constexpr int inputGain = 24;
    static constexpr int outputGain = 25;
    static constexpr int ceilingGain = 26;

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

        auto& engine = static_cast<Engine&> (*this);
        engine.beginBlock();

        float inPeak = 0.0f;
        float outPeak = 0.0f;
        int scopePos = readout.scopePos.load (std::memory_order_relaxed);

        for (int i = 0; i < numSamples; ++i)
        {
            smoother.step (targets, smoothCoeff);

            inPeak = std::max (inPeak, std::max (std::abs (left[i]), std::abs (right[i])));
            engine.processSample (left[i], right[i]);
            outPeak = std::max (outPeak, std::max (std::abs (left[i]), std::abs (right[i])));

            readout.scope[scopePos].store ((left[i] + right[i]) * 0.5f, std::memory_order_relaxed);
            scopePos = (scopePos + 1) % Readout::scopeSize;
            readout.scopePos.store (scopePos, std::memory_order_relaxed);

            const int c = traceCounter;
            traceCounter = c + 1;
            if (c >= 255)
            {
                traceCounter = 0;
                float lfoPoint = 0.0f;
                float modPoint = 0.0f;
                engine.traceValues (lfoPoint, modPoint);
                const int t = readout.tracePos.load (std::memory_order_relaxed);
                readout.lfoTrace[t].store (lfoPoint, std::memory_order_relaxed);
                readout.modTrace[t].store (modPoint, std::memory_order_relaxed);
                readout.tracePos.store ((t + 1) % Readout::traceSize, std::memory_order_relaxed);
            }
        }

        engine.publishBlock();
        readout.inPeak.exchange (inPeak);
        readout.outPeak.exchange (outPeak);
        readout.hot.exchange (outPeak > 0.85f * smoother.v[ceilingGain]);
    }

protected:
    /** The toggles are read raw from here (on above 0.5); everything else
        from smoother.v. */
    float targets[numParams] {};
    dsp::Smoother<numParams> smoother;
    dsp::Lfo lfo;

    bool toggleOn (int index) const { return targets[index] > 0.5f; }
};
