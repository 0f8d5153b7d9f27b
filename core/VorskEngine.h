#pragma once

#include "core/CachedCoefficient.h"
#include "core/EngineFrame.h"
#include "core/EnvFollower.h"
#include "core/OnePole.h"
#include "core/ParamDef.h"
#include "core/StereoPair.h"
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
        pMix = CommonParams::mix,
        pSpread = CommonParams::spread,
        pRelease = CommonParams::time,
        pLowcut = CommonParams::damping,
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

    /** Values fixed by the sample rate, computed once per prepare: the steps
        (1 - pole) of the sub-octave's and the bass boost's one-pole
        low-passes, and the transient envelopes' poles. */
    struct Coefficients
    {
        explicit Coefficients (float sampleRate);

        float subTrackK;               // 150 Hz
        float subLpK;                  // 90 Hz
        float bassK;                   // 100 Hz
        float fastAttack, fastRelease; // 1 ms / 40 ms
        float slowAttack, slowRelease; // 25 ms / 250 ms
    };

    /** What a channel is handed per block: the rate, the scream mode and the
        rate's coefficients. */
    struct Shared
    {
        float sampleRate;
        bool scream;
        Coefficients co;
    };

    /** The signal chain of both channels, side by side (dsp::Pair: lane 0
        left, lane 1 right), split around the linked compressor. front() is
        the first half (input gain, low cut, pre-drive, sub-octave, bass
        boost, swept filter): it never depends on anything after it, so the
        engine stages it a chunk ahead. process() is the second half on the
        compressed samples (punch, saturation, juice, morph, clip, DC
        blocker). Defined in core/VorskChannel.h. */
    class Channel
    {
    public:
        /** A chunk's inputs to front(), one entry per sample: each channel's
            input as received and pulse-shaped LFO value, v the smoothed
            values, lowCutK the low cut's one-pole steps. */
        struct Chunk
        {
            const float* left;
            const float* right;
            const Row* v;
            const float* lfoLeft;
            const float* lfoRight;
            const float* lowCutK;
        };

        /** Samples from .. to - 1 of the chunk: the first half of both
            channels, written to staged. */
        void front (const Chunk& chunk, int from, int to, dsp::Pair* staged, const Shared& shared);

        /** One sample's inputs to process(): x the compressed samples, v the
            smoothed values. */
        struct Input
        {
            dsp::Pair x;
            const float* v;
        };

        /** Punch, saturation, juice, morph, clip and the DC blocker. */
        dsp::Pair process (const Input& in, const Shared& shared);

        /** Every state back to 0, the sub-octave signs to +1. */
        void clear() { *this = Channel {}; }

        dsp::Pair lowCutLp {};   // the low cut is the input minus this
        dsp::Pair subTrack {};   // 150 Hz low-pass of the driven signal
        dsp::Pair subLp {};      // 90 Hz low-pass of the sub-octave square
        dsp::Pair bassLp {};     // 100 Hz low-pass for the bass boost
        dsp::Pair subEnv {};     // level of subTrack
        dsp::Pair squelchEnv {}; // level entering the filter
        dsp::Pair punchFast {};  // transient shaper envelopes
        dsp::Pair punchSlow {};
        dsp::SvfPair filter;
        dsp::DcPair dc;
        dsp::Pair subPrev {};                  // previous subTrack value
        dsp::Pair subSign = dsp::splat (1.0f); // flips on each upward zero crossing of subTrack
    };

    VorskEngine();

    void prepare (double sampleRate, int blockSize) override;
    void reset() override;

    /** A copy of the state that tests and diagnostics look at. */
    struct Inspection
    {
        float lfoPhase;
        float lfoLeft, lfoRight; ///< the shaped LFO values the channels got on the last sample
        float detector;          ///< the compressor's linked peak detector
        float limiterGain;
    };

    Inspection inspect() const;

private:
    friend class EngineFrame<VorskEngine>;

    // Called by the frame's block skeleton.
    void beginBlock();
    void stage();
    void processChunk();
    void traceValues (int i, float& lfoPoint, float& modPoint) const;
    void publishBlock();

    /** Sample i of the chunk, in place. */
    void processSample (int i, float& left, float& right);

    /** The whole chunk stage by stage; false when a sample turns out
        non-finite, the state then being as before, and the chunk has to run
        sample by sample instead. */
    bool processStaged();

    /** Sample i's compressor gain (its reduction in dB to grAt), the
        detector moved on. */
    float compressorGain (int i);

    /** Sample i's limiter (while on) and output stage, from the second
        halves' signals and the channels' inputs as received; mixed gets what
        went into the ceiling's clipper. */
    dsp::Pair limitAndMix (int i, dsp::Pair post, float inL, float inR, dsp::Pair& mixed);

    /** The guard: a non-finite output, or a non-finite signal into the
        ceiling's clipper. */
    static bool isBad (dsp::Pair out, dsp::Pair mixed);

    void prepareCoefficients();

    /** Runs both channels' first halves from sample `from` to the chunk's end. */
    void stageChannels (int from)
    {
        channels.front ({ chunkInput[0], chunkInput[1], chunkRows(), lfoAt[0], lfoAt[1], lowCutAt },
                        from,
                        chunkLength,
                        staged,
                        shared);
    }

    Channel channels;         // both, side by side
    float detector = 0.0f;    // the compressor's linked peak detector
    float limiterGain = 1.0f; // held while the limiter is off

    Shared shared { 44100.0f, false, Coefficients { 44100.0f } };
    float limiterRelease = 0.0f; // 60 ms pole
    dsp::CachedCoefficient lowCutK, compRelease;

    // The chunk being processed: its low-cut steps and staged first halves.
    float lowCutAt[chunkSize] {};
    dsp::Pair staged[chunkSize] {};

    // Per block: the limiter switch and the smallest reduction so far.
    bool limiterOn = false;
    float meterMin = 1.0f;

    // Each sample's gain reduction in dB, for the traces.
    float grAt[chunkSize] {};

    // The last sample's LFO values, for inspection.
    float lastLfoL = 0.0f;
    float lastLfoR = 0.0f;
};
