#pragma once

#include "core/CachedCoefficient.h"
#include "core/DelayLine.h"
#include "core/EngineFrame.h"
#include "core/EnvFollower.h"
#include "core/ParamDef.h"
#include "core/Rng.h"
#include "core/StereoPair.h"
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

    /** The signal chain of both channels, input gain up to the DC blocker;
        the engine adds the output stage and the non-finite guard. Per
        sample, in two steps: front() runs, for one channel, the part that
        never depends on the channel's own output (the envelope, the cutoffs
        with their base-2 powers and tangents, the phaser coefficient, the
        ring modulator's sine), which the engine stages a chunk ahead;
        process() runs the rest for both channels side by side (dsp::Pair:
        lane 0 left, lane 1 right), from the feedback tap to the DC blocker.
        A channel clears on its own (clear (c)). Defined in
        core/TamselChannel.h. */
    class Channel
    {
    public:
        /** One sample's inputs to process(): x each channel's input as
            received, v the smoothed values, lfo each channel's LFO value in
            [-1, 1], and the quantiser's steps per unit (2^(15 - 13 pinch),
            read only while "pinch" is on). */
        struct Input
        {
            dsp::Pair x;
            const float* v;
            dsp::Pair lfo;
            float pinchSteps;
        };

        /** What front() hands to process(): each channel's envelope and ring
            phase after this sample, the coefficients of the two filters and
            the resonator (a1..a3 per channel, the damping k shared), the
            phaser's all-pass coefficient and the ring modulator's sine. A
            stage that is off leaves its values unused. */
        struct Staged
        {
            dsp::Pair env, ringPhase;
            dsp::SvfPairCoefficients filter1, filter2, squeak;
            float k1, k2, squeakK;
            dsp::Pair allpassA, ringSin;
        };

        /** A chunk's inputs to front(), one entry per sample: each channel's
            input as received and LFO value, v the smoothed values. */
        struct Chunk
        {
            const float* left;
            const float* right;
            const Row* v;
            const float* lfoLeft;
            const float* lfoRight;
        };

        /** Message thread / prepare: new feedback lines of lengthSamples, all
            clear, write positions 0. */
        void prepare (int lengthSamples);

        /** Clears channel c's signal state and delay contents (0 left, 1
            right). The delay length, the write position and the noise
            generator stay. */
        void clear (int c);

        /** Samples from .. to - 1 of the chunk: the part of the chain that
            never depends on the channels' own output, written to staged. */
        void front (const Chunk& chunk, int from, int to, Staged* staged, const Shared& shared);

        /** The rest of the sample for both channels; returns the DC-blocked
            signals, which may be non-finite (the engine's guard decides). */
        dsp::Pair process (const Input& in, const Staged& st, const Shared& shared);

        // The front end's state, both channels side by side.
        dsp::Pair env {};       ///< envelope of the gained input
        dsp::Pair ringPhase {}; ///< ring modulator phase, [0, 1)

        // Per channel: the feedback line and its noise.
        dsp::DelayLine delay[2];                              ///< feedback line; half a second
        dsp::Rng rng[2] { dsp::Rng { 99 }, dsp::Rng { 99 } }; ///< noise that keeps a hot feedback loop alive

        // Both channels side by side.
        dsp::SvfPair filter1;      ///< cutoff from "cutoff1"
        dsp::SvfPair filter2;      ///< fed with filter1's low-pass; cutoff from "cutoff2"
        dsp::SvfPair squeakFilter; ///< the squeak resonator
        dsp::Pair allpass[4] {};   ///< phaser stage states
        dsp::Pair phaserFb {};     ///< soft-clipped last phaser stage output
        dsp::Pair fbLowpass {};
        dsp::DcPair dc;         ///< before the output stage
        dsp::Pair pinchHeld {}; ///< value held by the pinch sample-and-hold
        dsp::Pair pinchCount {};
        dsp::Pair squeakOut {}; ///< last resonator output (squeakPeak)
        dsp::Pair fbSig {};     ///< last feedback signal (feedbackPeak)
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
    void stage();
    void processChunk();
    void traceValues (int i, float& lfoPoint, float& modPoint) const;
    void publishBlock();

    /** Sample i of the chunk, in place. */
    void processSample (int i, float& left, float& right);

    /** Runs both channels' front ends from sample `from` to the chunk's end. */
    void stageFrom (int from);

    /** The output stage and the guard: a non-finite signal clears the
        channel, which passes its dry signal for this sample and stages the
        rest of the chunk again from the cleared state. */
    float finish (int i, int c, float x, const float* v, float wet);

    Channel channels; // both
    Shared shared { 44100.0f, false, false };

    // The chunk being processed: the quantiser's steps and the staged front ends.
    float pinchAt[chunkSize] {};
    Channel::Staged staged[chunkSize] {};
    float lastLfoL = 0.0f;
    float lastLfoR = 0.0f;

    dsp::CachedCoefficient pinchSteps;
    float squeakPeak = 0.0f; // block maxima of the left channel
    float feedbackPeak = 0.0f;
};
