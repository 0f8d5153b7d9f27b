#pragma once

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

    /** One channel's signal chain, input gain to output stage. */
    class Channel
    {
    public:
        /** Message thread / prepare: a new feedback line of lengthSamples, all
            clear, write position 0. */
        void prepare (int lengthSamples);

        /** Clears the signal state and the delay contents. The delay length,
            the write position and the noise generator stay. */
        void clear();

        /** One sample: x as received, smoother the engine's smoothed parameters, lfo
            this channel's LFO value in [-1, 1]. Returns the final output
            sample, which is always finite. */
        template<class Smoother>
        float process (float x, const Smoother& smoother, float lfo, bool scream, bool respeak, float sampleRate);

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

    const Channel& channel (int index) const { return index == 0 ? left : right; }

    /** The LFO values the two channels got on the last sample. */
    float lfoValue (int index) const { return index == 0 ? lfoLeft : lfoRight; }

private:
    friend class EngineFrame<TamselEngine>;

    // Per-block and per-sample work, called by the frame's block skeleton.
    void beginBlock();
    void processSample (float& left, float& right);
    void traceValues (float& lfoPoint, float& modPoint) const;
    void publishBlock();

    Channel left, right;
    bool scream = false; // raw toggles, fixed for the block
    bool respeak = false;
    float lfoLeft = 0.0f;
    float lfoRight = 0.0f;
    float squeakPeak = 0.0f; // block maxima of the left channel
    float feedbackPeak = 0.0f;
};
