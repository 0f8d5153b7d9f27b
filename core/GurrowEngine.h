#pragma once

#include "core/CachedCoefficient.h"
#include "core/DelayLine.h"
#include "core/EngineFrame.h"
#include "core/EnvFollower.h"
#include "core/OnePole.h"
#include "core/ParamDef.h"
#include "core/Rng.h"
#include "core/StereoPair.h"
#include "core/Svf.h"

#include <cstdint>
#include <vector>

/** The blown-bottle resonator effect: the input and a band-passed breath of
    white noise excite two waveguide pipes tuned to the bottle's pitch, an
    open one (all harmonics) and a closed one (odd harmonics), blended by
    "morphjuice". A hollow body band, a whistle, a sub tone and three glass
    modes join them, then overdrive, a cork low-pass and a hollow echo. The
    pitch wanders with the LFO ("swirl"), a slow random breath ("turbulence")
    and random bubbles ("gurgle").

    The LFO, the breath noise and the generators run on for the engine's
    whole life: neither prepare() nor reset() touches them, so a panic or a
    host re-initialisation does not restart the modulation.

    The parameter table's order is the engine's contract: the engine reads
    ParamDef i through entry i of its ParamCache. */
class GurrowEngine final : public EngineFrame<GurrowEngine>
{
public:
    /** Indices into paramDefs(). */
    enum Param : int
    {
        pBlow,
        pAirspeed,
        pNeck,
        pDeepres,
        pHollowbass,
        pWhistle,
        pPulserate,
        pAirflow,
        pSwirl,
        pTurbulence,
        pGurgle,
        pSubblow,
        pOverdrive,
        pGlassres,
        pScream,
        pPressurebtn,
        pCork,
        pMorphjuice,
        pLiquid,
        pHollowecho,
        pMix = CommonParams::mix,
        pSpread = CommonParams::spread,
        pEchotime = CommonParams::time,
        pEchodamp = CommonParams::damping,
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

    /** What a channel is handed per block: the rate, the two buttons and the
        rate's fixed one-pole steps. */
    struct Shared
    {
        float sampleRate;
        bool scream, howl;
        float envAttackK;  // 5 ms
        float envReleaseK; // 150 ms
        float inLpK;       // 2 kHz
    };

    /** Coefficients both channels share that follow one smoothed control
        each; worked out once per sample for both channels, and only when
        their control moves. */
    struct Tuning
    {
        float lift;  // 2^(2 liquid), the pitch's rise
        float airG;  // the air band's filter coefficient
        float loopK; // the pipes' cork low-pass step
        float corkK; // the output cork low-pass step
        float dampK; // the echo's damping step
    };

    /** The signal chain of both channels, side by side (dsp::Pair: lane 0
        left, lane 1 right): input envelope, pitch, breath excitation, the
        two pipes, body, whistle, sub, glass, overdrive, cork, echo and DC
        blocker; the engine adds the output stage and the guard. Per sample,
        in two steps: front() runs everything that never depends on the
        channels' own output (the envelope, the pitch, the excitation and
        every filter it feeds, with their tangents and the sub tone's sine),
        which the engine stages a chunk ahead; process() runs the two pipes
        and what follows them. Both channels seed their noise alike, so they
        draw the same white noise. Defined in core/GurrowChannel.h. */
    class Channel
    {
    public:
        /** One sample's inputs to process(): v the smoothed values, k the
            sample's shared coefficients. The right channel's echo is
            lengthened by the stereo spread. */
        struct Input
        {
            const float* v;
            const Tuning* k;
        };

        /** What front() hands on: the pipes' drive and period, the four
            parts that join the resonator in the body, scaled, and the echo's
            delay in samples. */
        struct Staged
        {
            dsp::Pair drive, period;
            dsp::Pair hollowPart, whistlePart, subPart, glassPart;
            dsp::Pair echoDelay;
        };

        /** The state the recurrent part carries from one sample to the next,
            both channels side by side (the lines aside). */
        struct State
        {
            dsp::Pair openLp {}; // loop low-passes of the two pipes
            dsp::Pair closedLp {};
            dsp::Pair corkLp {};
            dsp::Pair echoLp {}; // echo damping
            dsp::DcPair dc;
            dsp::Pair level {}; ///< magnitude of the last resonator outputs (the left one is the engine's meter)
        };

        /** Where the lines' write positions stand, to put them back. */
        struct Positions
        {
            int open, closed, echo;
        };

        /** A chunk's inputs to front(), one entry per sample: each channel's
            input as received, LFO value and white-noise draw, v the smoothed
            values, breath the engine's breath noise (the right channel takes
            it inverted), bubble the bubble envelope, k the shared
            coefficients. */
        struct Chunk
        {
            const float* left;
            const float* right;
            const Row* v;
            const float* lfoLeft;
            const float* lfoRight;
            const float* breath;
            const float* bubble;
            const float* whiteLeft;
            const float* whiteRight;
            const Tuning* k;
        };

        /** Sizes the lines for the rate (the pipes reach down to 20 Hz, the
            echo holds 0.6 s) and clears everything but the noise generators. */
        void prepare (float sampleRate);

        /** Zeroes the lines' contents and the filter states; lengths, write
            positions and the noise generators stay. */
        void clear();

        /** This sample's white noise of channel c (0 left, 1 right), -1..1. */
        float drawWhite (int c) { return rng[c].uniform (-1.0f, 1.0f); }

        /** Samples from .. to - 1 of the chunk: the part of the chain that
            never depends on the channels' own output, written to staged. */
        void front (const Chunk& chunk, int from, int to, Staged* staged, const Shared& shared);

        /** The pipes and the rest of the chain; returns the DC-blocked signals. */
        dsp::Pair process (const Input& in, const Staged& st, const Shared& shared);

        /** Whether no read of the count samples reaches round its line into
            what the chunk writes, so that the chunk can run again from its
            start once it has run (see processChunk()). */
        bool readsStayBehind (const Staged* staged, int count) const;

        /** The count samples of the chunk, stage by stage (the pipes over the
            whole chunk, then the rest): the same as process() sample after
            sample. Writes each sample's DC-blocked signals to wet and the
            largest left resonator level to meter. */
        void processChunk (
            const Input* in, int count, const Staged* staged, const Shared& shared, dsp::Pair* wet, float& meter);

        Positions positions() const;
        void restore (const Positions& p);

        struct Lines
        {
            int openLength, closedLength, echoLength;
            int openPos, closedPos, echoPos;
        };

        /** The lines, the same for both channels. */
        Lines lines() const;

        State state;

    private:
        void clearState();

        // The recurrent part's two stages, one sample each: the pipes, which
        // return the resonator's signal, and the rest of the chain after them.
        dsp::Pair pipes (const Input& in, const Staged& st, const Shared& shared);
        dsp::Pair body (const Input& in, const Staged& st, dsp::Pair res);

        dsp::DelayPair openLine;   // open pipe: all harmonics
        dsp::DelayPair closedLine; // closed pipe: inverted at half the length, odd harmonics
        dsp::DelayPair echoLine;
        dsp::Pair inLp {};   // 2 kHz low-pass of the gained input
        dsp::SvfPair air;    // band of the breath noise
        dsp::SvfPair hollow; // body resonance at half the pitch
        dsp::SvfPair whistleFilter;
        dsp::SvfPair glassLow, glassMid, glassHigh;               // glass modes at 5.52, 10.8 and 17.86 times the pitch
        dsp::Pair env {};                                         // envelope of the gained input
        dsp::Pair subPhase {};                                    // [0, 1)
        dsp::Rng rng[2] { dsp::Rng { 4242 }, dsp::Rng { 4242 } }; // white noise; runs on for the channels' life
    };

    /** Sizes the three lines of each channel for the rate and clears all
        signal state; the modulation sources run on. */
    void prepare (double sampleRate, int blockSize) override;

    /** Panic: zeroes the lines' contents (lengths and write positions stay),
        the filters and the bubble envelope. */
    void reset() override;

    /** A copy of the state that tests and diagnostics look at: what
        outlives blocks, panics and preparation. */
    struct Inspection
    {
        using Lines = Channel::Lines;

        float lfoPhase;
        float lfoLeft, lfoRight; ///< the LFO values the channels got on the last sample
        float breath;            ///< smoothed breath noise, about -1..1
        float breathTarget;      ///< the breath's current random target
        int breathCount;         ///< samples left until the next target
        float bubble;            ///< bubble envelope, 0..1
        int32_t bubbleRngState;
        Lines left, right;
    };

    Inspection inspect() const;

private:
    friend class EngineFrame<GurrowEngine>;

    /** The step 1 - e^(-2 pi fc / sampleRate) of a one-pole low-pass at
        cutoffHz, held at 1 Hz or above. */
    static float lowPassCoeff (float cutoffHz, float sampleRate)
    {
        return 1.0f - dsp::onePolePole (std::max (cutoffHz, 1.0f), sampleRate);
    }

    // Called by the frame's block skeleton.
    void beginBlock();
    void stage();
    void processChunk();
    void traceValues (int i, float& lfoPoint, float& modPoint) const;
    void publishBlock();

    /** Sample i of the chunk, in place. */
    void processSample (int i, float& left, float& right);

    /** The output stage for both channels: the wet signal mixed with the
        input (as received) at its gain, the output gain and the ceiling's
        soft clip, into out. False where the result or the gained input is
        not finite: the soft clippers turn NaN into their limit, so a
        non-finite input would otherwise come out as a finite click and
        leave the filters poisoned. */
    static bool output (const float* v, dsp::Pair wet, dsp::Pair in, dsp::Pair& out);

    void advanceBreath (const float* v);
    Tuning tuning (const float* v);

    /** The bubble envelope and both channels' front ends from sample `from`
        to the chunk's end. */
    void stageFrom (int from);

    /** The whole chunk stage by stage; false when it has to run sample by
        sample instead (a read reaching round a line, or a non-finite
        sample), the state then being as before. */
    bool processStaged();

    Channel channels; // both, side by side

    dsp::Rng breathRng { 77 };
    float breath = 0.0f;
    float breathTarget = 0.0f;
    int breathCount = 0; // 0: the very first sample draws a target

    dsp::Rng bubbleRng { 31337 };
    float bubble = 0.0f;

    Shared shared { 44100.0f, false, false, 0.0f, 0.0f, 0.0f };
    dsp::CachedCoefficient breathK, lift, airG, loopK, corkK, dampK;

    // Per block.
    float bubbleDecay = 0.0f;
    float meterMax = 0.0f;

    // The chunk being processed: its modulation, coefficients and staged
    // front ends. A bubble is due on a sample whose draw says so.
    float breathAt[chunkSize] {};
    bool bubbleDue[chunkSize] {};
    float bubbleAt[chunkSize] {};
    float whiteL[chunkSize] {};
    float whiteR[chunkSize] {};
    Tuning tuningAt[chunkSize] {};
    Channel::Staged staged[chunkSize] {};
    dsp::Pair wetAt[chunkSize] {};

    // The last sample's LFO values, for inspection.
    float lastLfoL = 0.0f;
    float lastLfoR = 0.0f;
};
