#pragma once

#include "core/CachedCoefficient.h"
#include "core/DelayLine.h"
#include "core/EngineFrame.h"
#include "core/EnvFollower.h"
#include "core/ParamDef.h"
#include "core/Rng.h"
#include "core/Svf.h"

#include <vector>

/** The filter, resonator and feedback effect: two state-variable filters swept
    by the LFO and an envelope, a feedback delay loop, drive, phaser ("warp"),
    ring modulator ("mutation"), a band-pass resonator ("squeak") tuned above
    the first filter, asymmetric shaper ("twist"), sine fold ("morph") and a
    sample-hold quantiser ("pinch"). Two identical channels; the right one sees
    the LFO half a cycle later at full "spread".

    The parameter table's order is the engine's contract: the engine reads
    ParamDef i through entry i of its ParamCache. */
class TamselEngine final : public EngineFrame<TamselEngine>
{
public:
    /** Indices into paramDefs(). */
    enum Param : int
    {
        pCutoff1,
        pCutoff2,
        pResonance,
        pBandpass,
        pWarp,
        pMutation,
        pSpeed,
        pDepth,
        pShape,
        pSweep,
        pJitter,
        pSqueak,
        pFeedback,
        pDrive,
        pScream,
        pRespeak,
        pSquelch,
        pMorph,
        pTwist,
        pPinch,
        pMix,
        pSpread,
        pFbtime,
        pDamp,
        pInput,
        pOutput,
        pCeiling,
        pBypass,
        numParams
    };

    /** The 28 parameter definitions, in index order. */
    static const std::vector<ParamDef>& paramDefs();

    /** The factory presets; entry 1 is "Init" (every parameter at its default). */
    static const std::vector<FactoryPreset>& presets();

    /** What a channel is handed per block: the rate and the two modes. */
    struct Shared
    {
        float sampleRate;
        bool scream, respeak;
    };

    /** One channel's signal chain, input gain up to the DC blocker; the
        engine adds the output stage and the non-finite guard. Per sample, in
        two steps: front() runs the part that never depends on the channel's
        own output (the envelope, the cutoffs with their base-2 powers and
        tangents, the phaser coefficient, the ring modulator's sine), which
        the engine stages a chunk ahead; process() runs the rest, from the
        feedback tap to the DC blocker. Defined in core/TamselChannel.h. */
    class Channel
    {
    public:
        /** One sample's inputs: x as received, v the smoothed values, lfo this
            channel's LFO value in [-1, 1], and the quantiser's steps per unit
            (2^(15 - 13 pinch), read only while "pinch" is on). */
        struct Input
        {
            float x;
            const float* v;
            float lfo;
            float pinchSteps;
        };

        /** What front() hands to process(): the envelope after this sample,
            the coefficients of the two filters and the resonator, the
            phaser's all-pass coefficient and the ring modulator's sine. A
            stage that is off leaves its values unused. */
        struct Staged
        {
            float env;
            dsp::Svf::Coefficients filter1, filter2, squeak;
            float allpassA, ringSin;
        };

        /** A chunk's inputs to front(), one entry per sample: x as received,
            v the smoothed values, lfo this channel's LFO values. */
        struct Chunk
        {
            const float* x;
            const Row* v;
            const float* lfo;
        };

        /** Message thread / prepare: a new feedback line of lengthSamples, all
            clear, write position 0. */
        void prepare (int lengthSamples);

        /** Clears the signal state and the delay contents. The delay length,
            the write position and the noise generator stay. */
        void clear();

        /** Samples from .. to - 1 of the chunk: the part of the chain that
            never depends on the channel's own output, written to staged. */
        void front (const Chunk& chunk, int from, int to, Staged* staged, const Shared& shared);

        /** The rest of the sample; returns the DC-blocked signal, which may be
            non-finite (the engine's guard decides). */
        float process (const Input& in, const Staged& st, const Shared& shared);

        dsp::Svf filter1;      ///< cutoff from "cutoff1"
        dsp::Svf filter2;      ///< fed with filter1's low-pass; cutoff from "cutoff2"
        dsp::Svf squeakFilter; ///< the squeak resonator
        float allpass[4] {};   ///< phaser stage states
        float phaserFb = 0.0f; ///< soft-clipped last phaser stage output
        dsp::DelayLine delay;  ///< feedback line; half a second
        float fbLowpass = 0.0f;
        dsp::EnvFollower env;   ///< envelope of the gained input
        dsp::DcBlocker dc;      ///< before the output stage
        float pinchHeld = 0.0f; ///< value held by the pinch sample-and-hold
        float pinchCount = 0.0f;
        float ringPhase = 0.0f; ///< ring modulator phase, [0, 1)
        float squeakOut = 0.0f; ///< last resonator output (squeakPeak)
        float fbSig = 0.0f;     ///< last feedback signal (feedbackPeak)
        dsp::Rng rng { 99 };    ///< noise that keeps a hot feedback loop alive
    };

    void prepare (double sampleRate, int blockSize) override;
    void reset() override;

    /** A copy of the state that tests and diagnostics look at. */
    struct Inspection
    {
        struct ChannelState
        {
            int delayLength, writePos;
            float lastWritten; ///< the value last written into the feedback line
            float pinchHeld, squeakOut, fbSig, env;
        };

        float lfoPhase;
        float lfoLeft, lfoRight; ///< the LFO values the channels got on the last sample
        ChannelState left, right;
    };

    Inspection inspect() const;

private:
    friend class EngineFrame<TamselEngine>;

    // Called by the frame's block skeleton.
    void beginBlock();
    void stage (const float* left, const float* right, int count);
    void processSample (int i, float& left, float& right);
    void traceValues (int i, float& lfoPoint, float& modPoint) const;
    void publishBlock();

    /** Runs a channel's front end from sample `from` to the chunk's end. */
    void stageChannel (Channel& channel, Channel::Staged* staged, const float* x, const float* lfoValues, int from);

    /** The output stage and the guard: a non-finite signal clears the
        channel, which passes its dry signal for this sample and stages the
        rest of the chunk again from the cleared state. */
    float finish (int i,
                  Channel& channel,
                  Channel::Staged* staged,
                  const float* x,
                  const float* lfoValues,
                  const Channel::Input& in,
                  float wet);

    Channel left, right;
    Shared shared { 44100.0f, false, false };

    // The chunk being processed: its input, LFO values and staged front ends.
    const float* chunkLeft = nullptr;
    const float* chunkRight = nullptr;
    int chunkCount = 0;
    float lfoL[chunkSize] {};
    float lfoR[chunkSize] {};
    float pinchAt[chunkSize] {};
    Channel::Staged stagedL[chunkSize] {};
    Channel::Staged stagedR[chunkSize] {};
    float lastLfoL = 0.0f;
    float lastLfoR = 0.0f;

    dsp::CachedCoefficient pinchSteps;
    float squeakPeak = 0.0f; // block maxima of the left channel
    float feedbackPeak = 0.0f;
};
