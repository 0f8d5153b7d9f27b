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
        pMix = CommonParams::mix,
        pSpread = CommonParams::spread,
        pFbtime = CommonParams::time,
        pDamp = CommonParams::damping,
        pInput = CommonParams::input,
        pOutput = CommonParams::output,
        pCeiling = CommonParams::ceiling,
        pBypass = CommonParams::bypass,
        numParams = CommonParams::count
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
        the engine adds the output stage and the non-finite guard. In two
        steps: front() runs, for a chunk, the part that never depends on the
        channels' own output (the envelope, the feedback delay times, the
        cutoffs with their base-2 powers and tangents, the phaser coefficient,
        the ring modulator's sine), which the engine stages a chunk ahead;
        then the rest, from the feedback tap to the DC blocker, for both
        channels side by side (dsp::Pair: lane 0 left, lane 1 right), either
        sample by sample (process()) or stage by stage over the whole chunk
        (processChunk()), which gives the same bits when every feedback tap of
        the chunk reaches back before it. A channel clears on its own
        (clear (c)). Defined in core/TamselChannel.h. */
    class Channel
    {
    public:
        /** One sample's inputs to process(): x each channel's input as
            received, v the smoothed values and the quantiser's steps per
            unit (2^(15 - 13 pinch), read only while "pinch" is on). */
        struct Input
        {
            dsp::Pair x;
            const float* v;
            float pinchSteps;
        };

        /** What front() hands on: each channel's envelope and ring phase
            after this sample and its feedback delay in samples, the
            coefficients of the two filters and the resonator (a1..a3 per
            channel, the damping k shared), the phaser's all-pass coefficient
            and the ring modulator's sine. A stage that is off leaves its
            values unused. */
        struct Staged
        {
            dsp::Pair env, ringPhase, delay;
            dsp::SvfPairCoefficients filter1, filter2, squeak;
            float k1, k2, squeakK;
            dsp::Pair allpassA, ringSin;
        };

        /** A chunk's inputs, one entry per sample: each channel's input as
            received and LFO value, v the smoothed values, and the
            quantiser's steps (processChunk() only); steady when every
            sample's smoothed values are the same. */
        struct Chunk
        {
            const float* left;
            const float* right;
            const Row* v;
            const float* lfoLeft;
            const float* lfoRight;
            const float* pinchSteps;
            bool steady;
        };

        /** The state the recurrent part carries from one sample to the next,
            both channels side by side (the feedback lines aside). */
        struct State
        {
            dsp::SvfPair filter1;      ///< cutoff from "cutoff1"
            dsp::SvfPair filter2;      ///< fed with filter1's low-pass; cutoff from "cutoff2"
            dsp::SvfPair squeakFilter; ///< the squeak resonator
            dsp::Pair allpass[4] {};   ///< phaser stage states
            dsp::Pair phaserFb {};     ///< soft-clipped last phaser stage output
            dsp::Pair fbLowpass {};
            dsp::DcPair dc;         ///< before the output stage
            dsp::Pair pinchHeld {}; ///< value held by the pinch sample-and-hold
            dsp::Pair pinchCount {};
            dsp::Pair squeakOut {};                               ///< last resonator output (squeakPeak)
            dsp::Pair fbSig {};                                   ///< last feedback signal (feedbackPeak)
            dsp::Rng rng[2] { dsp::Rng { 99 }, dsp::Rng { 99 } }; ///< noise that keeps a hot feedback loop alive
        };

        /** What processChunk() hands back per sample: the DC-blocked
            signals, which may be non-finite, and the gained inputs. */
        struct Out
        {
            dsp::Pair wet, xin;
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

        /** The rest of one sample for both channels; returns the DC-blocked
            signals, which may be non-finite (the engine's guard decides). */
        dsp::Pair process (const Input& in, const Staged& st, const Shared& shared);

        /** Whether processChunk() may run the count samples: every feedback
            tap reaches back before the chunk (and not round into it), so that
            no sample reads what another sample of the chunk writes. */
        bool tapsBeforeChunk (const Staged* staged, int count) const;

        /** The count samples of the chunk, stage by stage: the same as
            process() sample after sample when tapsBeforeChunk(). Writes each
            sample's signals to out and the chunk's largest left squeak and
            feedback magnitudes to the two peaks; returns false as soon as a
            sample's signal or gained input is non-finite, the state then
            being that of the samples run so far, which the caller puts back
            from a copy of `state` and the write positions. */
        bool processChunk (const Chunk& chunk,
                           int count,
                           const Staged* staged,
                           const Shared& shared,
                           Out* out,
                           float& squeakPeak,
                           float& feedbackPeak);

        // The front end's state, both channels side by side.
        dsp::Pair env {};       ///< envelope of the gained input
        dsp::Pair ringPhase {}; ///< ring modulator phase, [0, 1)

        /** The resonator's last tangent per channel and the angle it was
            taken of. */
        dsp::CachedCoefficient squeakTangent[2];

        State state;
        dsp::DelayPair delay; ///< the channels' feedback lines; half a second

    private:
        // The recurrent part's stages, one sample each, in the order of the
        // chain; process() runs them one after the other, processChunk() each
        // over the whole chunk.
        dsp::Pair feed (const float* v, dsp::Pair xin, dsp::Pair tap, const Shared& shared);
        dsp::Pair filters (const float* v, dsp::Pair in1, const Staged& st);
        dsp::Pair warp (const float* v, dsp::Pair y, const Staged& st);
        dsp::Pair ringAndSqueak (const float* v, dsp::Pair y, const Staged& st, const Shared& shared);
        dsp::Pair twistAndMorph (const float* v, dsp::Pair y);
        dsp::Pair pinch (const float* v, dsp::Pair y, float steps);
        dsp::Pair close (dsp::Pair y);

        template<bool steady>
        bool runChunk (const Chunk& chunk,
                       int count,
                       const Staged* staged,
                       const Shared& shared,
                       Out* out,
                       float& squeakPeak,
                       float& feedbackPeak);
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

    /** The chunk's inputs to the channels. */
    Channel::Chunk chunk() const;

    /** The whole chunk stage by stage; false when it has to run sample by
        sample instead (taps inside the chunk, or a non-finite signal), the
        state then being as before. */
    bool processStaged();

    /** The guard of channel c's signal at sample i: a non-finite signal or
        gained input clears the channel, which passes its dry signal for
        this sample (the wet signal is then 0) and stages the rest of the
        chunk again from the cleared state. Returns the wet signal to hear. */
    float guard (int i, int c, float wet, float xin);

    /** The output stage of both channels' signals and gained inputs: silent
        where the mix or the clipped result is not finite. */
    static dsp::Pair output (dsp::Pair wet, dsp::Pair xin, const float* v);

    Channel channels; // both
    Shared shared { 44100.0f, false, false };

    // The chunk being processed: the quantiser's steps, the staged front ends
    // and what the channels hand to the output stage.
    float pinchAt[chunkSize] {};
    Channel::Staged staged[chunkSize] {};
    Channel::Out wetAt[chunkSize] {};
    float lastLfoL = 0.0f;
    float lastLfoR = 0.0f;

    dsp::CachedCoefficient pinchSteps;
    float squeakPeak = 0.0f; // block maxima of the left channel
    float feedbackPeak = 0.0f;
};
