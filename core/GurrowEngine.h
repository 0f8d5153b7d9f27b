#pragma once

#include "core/DelayLine.h"
#include "core/EngineFrame.h"
#include "core/EnvFollower.h"
#include "core/OnePole.h"
#include "core/ParamDef.h"
#include "core/Rng.h"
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
        pMix,
        pSpread,
        pEchotime,
        pEchodamp,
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

    /** Sizes the three lines of each channel for the rate and clears all
        signal state; the modulation sources run on. */
    void prepare (double sampleRate, int blockSize) override;

    /** Panic: zeroes the lines' contents (lengths and write positions stay),
        the filters and the bubble envelope. */
    void reset() override;

    /** The state that outlives blocks, panics and preparation, copied out
        for tests and diagnostics. */
    struct Inspection
    {
        struct Lines
        {
            int openLength, closedLength, echoLength;
            int openPos, closedPos, echoPos;
        };

        float lfoPhase;
        float breath;       ///< smoothed breath noise, about -1..1
        float breathTarget; ///< the breath's current random target
        int breathCount;    ///< samples left until the next target
        float bubble;       ///< bubble envelope, 0..1
        int32_t bubbleRngState;
        Lines left, right;
    };

    Inspection inspect() const;

private:
    friend class EngineFrame<GurrowEngine>;

    /** One channel's signal chain, run once per sample: input envelope,
        pitch, breath excitation, the two pipes, body, whistle, sub, glass,
        overdrive, cork, echo, DC blocker and the output stage. Both channels
        seed their noise alike, so they draw the same white noise. */
    class Channel
    {
    public:
        /** Sizes the lines for the rate (the pipes reach down to 20 Hz, the
            echo holds 0.6 s) and clears everything but the noise generator. */
        void prepare (float sampleRate);

        /** Zeroes the lines' contents and the filter states; lengths, write
            positions and the noise generator stay. */
        void clear();

        /** One sample. lfo is this channel's LFO value (-1..1), noise the
            breath noise (inverted for the right channel), spread 0 on the
            left and the stereo spread on the right (it lengthens the echo). */
        float process (float x,
                       const float* v,
                       float lfo,
                       float noise,
                       float bubble,
                       bool scream,
                       bool howl,
                       float spread,
                       float sampleRate);

        Inspection::Lines lines() const;

        float level = 0.0f; ///< magnitude of the last resonator output (the engine's meter)

    private:
        void clearState();

        dsp::DelayLine openLine;   // open pipe: all harmonics
        dsp::DelayLine closedLine; // closed pipe: inverted at half the length, odd harmonics
        dsp::DelayLine echoLine;
        dsp::OnePole openLp; // loop low-passes of the two pipes
        dsp::OnePole closedLp;
        dsp::OnePole corkLp;
        dsp::OnePole echoLp; // echo damping
        dsp::OnePole inLp;   // 2 kHz low-pass of the gained input
        dsp::Svf air;        // band of the breath noise
        dsp::Svf hollow;     // body resonance at half the pitch
        dsp::Svf whistleFilter;
        dsp::Svf glassLow, glassMid, glassHigh; // glass modes at 5.52, 10.8 and 17.86 times the pitch
        float env = 0.0f;                       // envelope of the gained input
        dsp::DcBlocker dc;
        float subPhase = 0.0f; // [0, 1)
        dsp::Rng rng { 4242 }; // white noise; runs on for the channel's life
    };

    /** The step 1 - e^(-2 pi fc / sampleRate) of a one-pole low-pass at
        cutoffHz, held at 1 Hz or above. */
    static float lowPassCoeff (float cutoffHz, float sampleRate)
    {
        return 1.0f - dsp::onePolePole (std::max (cutoffHz, 1.0f), sampleRate);
    }

    // Per-block and per-sample work, called by the frame's block skeleton.
    void beginBlock();
    void processSample (float& left, float& right);
    void traceValues (float& lfoPoint, float& modPoint) const;
    void publishBlock();

    void advanceBreath();
    void advanceBubble();

    Channel leftChannel, rightChannel;

    dsp::Rng breathRng { 77 };
    float breath = 0.0f;
    float breathTarget = 0.0f;
    int breathCount = 0; // 0: the very first sample draws a target

    dsp::Rng bubbleRng { 31337 };
    float bubble = 0.0f;

    // Per block.
    bool scream = false;
    bool howl = false;
    float bubbleDecay = 0.0f;
    float meterMax = 0.0f;

    // The last sample's left LFO value, for the traces.
    float lfoLeft = 0.0f;
};
