#pragma once

#include "core/CachedCoefficient.h"
#include "core/EngineFrame.h"
#include "core/EnvFollower.h"
#include "core/OnePole.h"
#include "core/ParamDef.h"
#include "core/Svf.h"

#include <vector>

/** The crush effect: per channel a first half (low cut, asymmetric pre-drive,
    sub-octave, bass boost, swept filter), then a stereo-linked soft-knee
    compressor whose threshold the pulse-shaped LFO pumps, per channel a second
    half (punch, saturation, sine fold, Chebyshev morph, hard clip, DC blocker),
    an output limiter and the output stage.

    engineMeter is the block's smallest linear gain reduction of the compressor
    (1 = none).

    The parameter table's order is the engine's contract: the engine reads
    ParamDef i through entry i of its ParamCache. */
class VorskEngine final : public EngineFrame<VorskEngine>
{
public:
    /** Indices into paramDefs(). */
    enum Param : int
    {
        pSquash,
        pCutoff,
        pResonance,
        pZelpdrive,
        pSubdeep,
        pBandpass,
        pSpeed,
        pDepth,
        pPressure,
        pSqueeze,
        pPulse,
        pVorsk,
        pPunch,
        pSubbass,
        pScream,
        pLimiter,
        pSquelch,
        pJuice,
        pMorph,
        pClip,
        pMix,
        pSpread,
        pRelease,
        pLowcut,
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

    /** The per-channel signal chain, split around the linked compressor:
        pre (input gain, low cut, pre-drive, sub-octave, bass boost, swept
        filter) and post (punch, saturation, juice, morph, clip, DC blocker).
        pre runs in two steps, preSweep and preFilter, with the cutoff's
        base-2 power and the filter's tangent between them, so that the engine
        can put the two channels' maths-library calls side by side and let
        their latencies overlap. Every step reads the engine's smoothed values
        (sm.v) and changes only the channel's own state. Defined in
        core/VorskChannel.h. */
    class Channel
    {
    public:
        /** Values both channels share: fixed by the sample rate (computed
            once per prepare) or by a smoothed control (set by the engine
            once per sample). */
        struct Coefficients
        {
            explicit Coefficients (float sampleRate);

            float lowCutK = 0.0f;          // one-pole step (1 - pole) of the low cut, per sample
            float subTrackK;               // one-pole steps: 150 Hz,
            float subLpK;                  // 90 Hz
            float bassK;                   // and 100 Hz
            float fastAttack, fastRelease; // transient envelopes' poles: 1 ms / 40 ms
            float slowAttack, slowRelease; // 25 ms / 250 ms
        };

        /** What preSweep hands to the filter: its input, damping and the
            sweep in octaves above the "cutoff" control. */
        struct Sweep
        {
            float u, k, oct;
        };

        /** pre up to the filter; x is the input sample as received, lfo this
            channel's pulse-shaped LFO value. */
        template<class Smoother>
        Sweep preSweep (float x, const Smoother& sm, float lfo, bool scream, const Coefficients& co);

        /** pre's filter step with the coefficient g = svfG(2^oct * cutoff)
            and the low/band/high blend b; returns pre's output. */
        float preFilter (const Sweep& sw, float g, float b);

        /** Punch, saturation, juice, morph, clip and the DC blocker on the
            compressed sample. */
        template<class Smoother>
        float post (float x, const Smoother& sm, bool scream, const Coefficients& co);

        /** Every state back to 0, the sub-octave sign to +1. */
        void clear() { *this = Channel {}; }

        dsp::OnePole lowCutLp;       // the low cut is the input minus this
        dsp::OnePole subTrack;       // 150 Hz low-pass of the driven signal
        dsp::OnePole subLp;          // 90 Hz low-pass of the sub-octave square
        dsp::OnePole bassLp;         // 100 Hz low-pass for the bass boost
        dsp::EnvFollower subEnv;     // level of subTrack
        dsp::EnvFollower squelchEnv; // level entering the filter
        float punchFast = 0.0f;      // transient shaper envelopes
        float punchSlow = 0.0f;
        dsp::Svf filter;
        dsp::DcBlocker dc;
        float subPrev = 0.0f; // previous subTrack value
        float subSign = 1.0f; // flips on each upward zero crossing of subTrack
    };

    VorskEngine();

    void prepare (double sampleRate, int blockSize) override;
    void reset() override;

private:
    friend class EngineFrame<VorskEngine>;

    // Per-block and per-sample work, called by the frame's block skeleton.
    void beginBlock();
    void processSample (float& left, float& right);
    void traceValues (float& lfoPoint, float& modPoint) const;
    void publishBlock();

    void prepareCoefficients();

    Channel left, right;
    float detector = 0.0f;    // the compressor's linked peak detector
    float limiterGain = 1.0f; // held while the limiter is off

    Channel::Coefficients coeffs { 44100.0f };
    float limiterRelease = 0.0f; // 60 ms pole
    dsp::CachedCoefficient lowCutK, compRelease;

    // Per block: the raw toggles and the smallest reduction so far.
    bool scream = false;
    bool limiterOn = false;
    float meterMin = 1.0f;

    // The last sample's values, for the trace points.
    float lastLfoL = 0.0f;
    float lastGrDb = 0.0f;
};
