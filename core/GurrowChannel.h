#pragma once

// The steps of GurrowEngine::Channel. They live in a header so that the
// engine's per-sample work inlines them. Every coefficient follows the
// smoothed parameters sample by sample, in single precision and in the order
// written, so that renders repeat sample for sample.

#include "core/FloatMath.h"
#include "core/GurrowEngine.h"
#include "core/Shaping.h"

#include <algorithm>
#include <cmath>

inline void GurrowEngine::Channel::prepare (float sampleRate)
{
    // The pipes reach down to 20 Hz (sampleRate / 20 samples) with room to spare.
    const int lineLength = std::max (static_cast<int> (sampleRate / 15.0f), 0) + 8;

    // 0.6 s: enough for the longest echo, 400 ms lengthened by a full spread.
    int echoLength = static_cast<int> (sampleRate * 0.6f);
    if (echoLength < 9)
        echoLength = 8;

    openLine.resize (lineLength);
    closedLine.resize (lineLength);
    echoLine.resize (echoLength);

    clearState();
}

inline void GurrowEngine::Channel::clear()
{
    openLine.clear();
    closedLine.clear();
    echoLine.clear();
    clearState();
}

inline void GurrowEngine::Channel::clearState()
{
    state = {};
    inLp = dsp::Pair {};
    air = {};
    hollow = {};
    whistleFilter = {};
    glassLow = {};
    glassMid = {};
    glassHigh = {};
    env = dsp::Pair {};
    subPhase = dsp::Pair {};
}

inline GurrowEngine::Channel::Positions GurrowEngine::Channel::positions() const
{
    return { openLine.writePos, closedLine.writePos, echoLine.writePos };
}

inline void GurrowEngine::Channel::restore (const Positions& p)
{
    openLine.writePos = p.open;
    closedLine.writePos = p.closed;
    echoLine.writePos = p.echo;
}

inline GurrowEngine::Channel::Lines GurrowEngine::Channel::lines() const
{
    return { openLine.length(), closedLine.length(), echoLine.length(),
             openLine.writePos, closedLine.writePos, echoLine.writePos };
}

inline void GurrowEngine::Channel::front (const Chunk& c, int from, int to, Staged* staged, const Shared& shared)
{
    using dsp::Pair;
    using dsp::splat;
    using dsp::SvfPairCoefficients;
    const float sr = shared.sampleRate;

    // Three passes, each sample in the order of the chain: the short
    // recurrences that the pitch needs; the filters' tangents and the sub
    // tone's sine, back to back; then the breath excitation and the filters
    // it rings.
    Pair xi[chunkSize], pitch[chunkSize], hi[chunkSize], subAngle[chunkSize], blow[chunkSize];
    for (int i = from; i < to; ++i)
    {
        const float* v = c.v[i];
        const Pair noise = dsp::pair (c.breath[i], -c.breath[i]);
        xi[i] = dsp::pair (c.left[i], c.right[i]) * v[pInput];

        // Envelope of the gained input: 5 ms up, 150 ms down.
        dsp::follow (env, xi[i], shared.envAttackK, shared.envReleaseK);

        // Pitch: the base resonance, up to two octaves higher with "liquid",
        // bent by the LFO, the breath and the bubbles; held within 20..2000 Hz.
        const Pair lfo = dsp::pair (c.lfoLeft[i], c.lfoRight[i]);
        Pair f =
            (c.k[i].lift * v[pDeepres]) * ((c.bubble[i] * 0.3f) * v[pGurgle] +
                                           ((v[pTurbulence] * 0.04f) * noise + ((v[pSwirl] * 0.08f) * lfo + 1.0f)));
        f = f < 20.0f ? splat (20.0f) : dsp::min (splat (2000.0f), f);
        pitch[i] = f;

        const Pair p = (0.5f * f) / sr + subPhase;
        subPhase = p - dsp::perLane (p, [] (float w) { return std::floor (w); });
        subAngle[i] = dsp::twoPi * subPhase;

        // What lies above 2 kHz in the input rings the glass.
        hi[i] = xi[i] - dsp::onePole (inLp, xi[i], splat (shared.inLpK));

        // The sub tone swells with the input.
        blow[i] = env;
    }

    // Hollow body an octave below the pitch, the whistle at eight times it,
    // the glass modes at 5.52, 10.8 and 17.86 times it: the angles first, then
    // the tangents and the sub tone's sines in a loop of calls alone, then the
    // coefficients.
    enum
    {
        hollowAt,
        whistleAt,
        lowAt,
        midAt,
        highAt,
        subAt,
        numCalls
    };
    Pair angle[numCalls][chunkSize];
    for (int i = from; i < to; ++i)
    {
        const Pair f = pitch[i];
        const Pair twoPitch = 2.0f * f;
        const Pair top = splat (0.4f * sr);
        angle[hollowAt][i] = dsp::svfGAngle (0.5f * f, sr);
        angle[whistleAt][i] = dsp::svfGAngle (dsp::min (splat (9000.0f), 8.0f * f), sr);
        angle[lowAt][i] = dsp::svfGAngle (dsp::min (top, twoPitch * 2.76f), sr);
        angle[midAt][i] = dsp::svfGAngle (dsp::min (top, twoPitch * 5.4f), sr);
        angle[highAt][i] = dsp::svfGAngle (dsp::min (top, twoPitch * 8.93f), sr);
        angle[subAt][i] = subAngle[i];
    }

    Pair value[numCalls][chunkSize];
    for (int k = hollowAt; k < subAt; ++k)
        for (int i = from; i < to; ++i)
            for (int lane = 0; lane < 2; ++lane)
                value[k][i][lane] = std::tan (angle[k][i][lane]);
    for (int i = from; i < to; ++i)
        for (int lane = 0; lane < 2; ++lane)
            value[subAt][i][lane] = std::sin (angle[subAt][i][lane]);

    SvfPairCoefficients hollowK[chunkSize], whistleK[chunkSize], lowK[chunkSize], midK[chunkSize], highK[chunkSize];
    for (int i = from; i < to; ++i)
    {
        hollowK[i] = SvfPairCoefficients (value[hollowAt][i], 0.06f);
        whistleK[i] = SvfPairCoefficients (value[whistleAt][i], 0.015f);
        lowK[i] = SvfPairCoefficients (value[lowAt][i], 0.003f);
        midK[i] = SvfPairCoefficients (value[midAt][i], 0.003f);
        highK[i] = SvfPairCoefficients (value[highAt][i], 0.003f);
    }
    const Pair* subSine = value[subAt];

    Pair glassIn[chunkSize];
    const float screamGain = shared.scream ? 2.0f : 1.0f;
    const float screamAdd = shared.scream ? 0.03f : 0.0f;
    const float howlAdd = shared.howl ? 0.04f : 0.0f;
    for (int i = from; i < to; ++i)
    {
        const float* v = c.v[i];
        const Pair noise = dsp::pair (c.breath[i], -c.breath[i]);
        const Pair lfo = dsp::pair (c.lfoLeft[i], c.lfoRight[i]);
        Staged& st = staged[i];

        // Breath: white noise through the air band (500 Hz .. 8 kHz), whose
        // coefficients both channels share.
        const auto airK = dsp::Svf::coefficients (c.k[i].airG, 1.2f);
        air.tick (dsp::pair (c.whiteLeft[i], c.whiteRight[i]),
                  splat (airK.a1),
                  splat (airK.a2),
                  splat (airK.a3),
                  splat (1.2f));

        // Excitation: the breath, blown by the input envelope, the bubbles and
        // the two buttons, pulsed by the LFO and the breath noise.
        const Pair blowEnv = (c.bubble[i] * v[pGurgle]) * 0.5f + (screamAdd + (4.0f * blow[i] + howlAdd));
        const Pair exc = screamGain * (air.band * ((((noise * v[pTurbulence]) * 0.5f) + 1.0f) *
                                                   ((lfo * v[pAirflow] + 1.0f) * (blowEnv * v[pBlow]))));
        st.drive = 0.5f * xi[i] + exc;
        st.period = sr / pitch[i];
        glassIn[i] = exc * 3.0f + 0.1f * xi[i];

        st.subPart = ((dsp::min (blow[i] * 3.0f, splat (1.0f)) * subSine[i]) * v[pSubblow]) * 0.8f;

        // Hollow echo; spread lengthens it on the right by up to a quarter.
        const Pair spread = dsp::pair (0.0f, v[pSpread]);
        st.echoDelay = (((spread * 0.25f + 1.0f) * v[pEchotime]) * 0.001f) * sr;
    }

    // The filters the excitation and the input ring, each over the chunk.
    for (int i = from; i < to; ++i)
    {
        Staged& st = staged[i];
        hollow.tick (st.drive, hollowK[i].a1, hollowK[i].a2, hollowK[i].a3, splat (0.06f));
        st.hollowPart = ((hollow.band * 0.06f) * c.v[i][pHollowbass]) * 6.0f;
    }
    for (int i = from; i < to; ++i)
    {
        whistleFilter.tick (glassIn[i], whistleK[i].a1, whistleK[i].a2, whistleK[i].a3, splat (0.015f));
        staged[i].whistlePart = dsp::softClip ((whistleFilter.band * 0.015f) * 20.0f) * c.v[i][pWhistle];
    }
    for (int i = from; i < to; ++i)
    {
        const float* v = c.v[i];
        const Pair glassEx = hi[i] * v[pGlassres];
        glassLow.tick (glassEx, lowK[i].a1, lowK[i].a2, lowK[i].a3, splat (0.003f));
        glassMid.tick (glassEx, midK[i].a1, midK[i].a2, midK[i].a3, splat (0.003f));
        glassHigh.tick (glassEx, highK[i].a1, highK[i].a2, highK[i].a3, splat (0.003f));
        const Pair glass = glassHigh.band * 0.003f + (glassMid.band * 0.003f + (glassLow.band * 0.003f + 0.0f));
        staged[i].glassPart = (glass * 30.0f) * v[pGlassres];
    }
}

inline dsp::Pair GurrowEngine::Channel::pipes (const Input& in, const Staged& st, const Shared& shared)
{
    using dsp::Pair;
    using dsp::splat;
    const float* v = in.v;
    State& s = state;

    // The two waveguides, one pitch period long (open) and half of it
    // (closed, inverted), each with the cork's low-pass in its loop. Above a
    // loop gain of 1 (the pressure button) they howl, held by the clipper.
    const float loopGain = shared.howl ? 1.03f : 0.985f - 0.3f * v[pNeck];
    const Pair loopK = splat (in.k->loopK);

    const Pair open = dsp::softClip (dsp::onePole (s.openLp, openLine.read (st.period), loopK) * loopGain + st.drive);
    openLine.write (open);

    const Pair closedTap = closedLine.read (0.5f * st.period);
    const Pair closed = dsp::softClip (st.drive - loopGain * dsp::onePole (s.closedLp, closedTap, loopK));
    closedLine.write (closed);

    const Pair res = ((closed - open) * v[pMorphjuice] + open) * 0.6f;
    s.level = dsp::abs (res);
    return res;
}

inline dsp::Pair GurrowEngine::Channel::body (const Input& in, const Staged& st, dsp::Pair res)
{
    using dsp::Pair;
    using dsp::splat;
    const float* v = in.v;
    State& s = state;

    const Pair body = (((res + st.hollowPart) + st.whistlePart) + st.subPart) + st.glassPart;

    const Pair od = dsp::softClip ((v[pOverdrive] * 10.0f + 1.0f) * body) / (v[pOverdrive] * 1.5f + 1.0f);

    // Cork: 20 kHz open down to 625 Hz fully corked.
    const Pair y = dsp::onePole (s.corkLp, od, splat (in.k->corkK));

    // Hollow echo. The line always keeps 0.2 of its damped output circulating.
    const Pair echo = dsp::onePole (s.echoLp, echoLine.read (st.echoDelay), splat (in.k->dampK));
    echoLine.write ((v[pHollowecho] * 0.65f + 0.2f) * echo + y);
    const Pair wet = echo * v[pHollowecho] + y;

    return s.dc.process (wet);
}

inline dsp::Pair GurrowEngine::Channel::process (const Input& in, const Staged& st, const Shared& shared)
{
    return body (in, st, pipes (in, st, shared));
}

inline bool GurrowEngine::Channel::readsStayBehind (const Staged* staged, int count) const
{
    // A read at d samples behind touches the two samples around d, plus one
    // for the rounding of the read position: within length - count - 6 it
    // stays clear of the positions the chunk writes after it.
    for (int c = 0; c < 2; ++c)
    {
        const float pipe = static_cast<float> (std::min (openLine.length(), closedLine.length()) - count - 6);
        const float echo = static_cast<float> (echoLine.length() - count - 6);
        for (int i = 0; i < count; ++i)
            if (!(staged[i].period[c] <= pipe && staged[i].echoDelay[c] <= echo)) // a NaN fails too
                return false;
    }
    return true;
}

inline void GurrowEngine::Channel::processChunk (
    const Input* in, int count, const Staged* staged, const Shared& shared, dsp::Pair* wet, float& meter)
{
    // The pipes over the whole chunk, then the rest: within each, what one
    // sample hands to the next is short (a low-pass, a line read back at
    // least a few samples), so the samples' longer chains overlap.
    for (int i = 0; i < count; ++i)
    {
        wet[i] = pipes (in[i], staged[i], shared);
        meter = std::max (meter, dsp::leftOf (state.level));
    }
    for (int i = 0; i < count; ++i)
        wet[i] = body (in[i], staged[i], wet[i]);
}
