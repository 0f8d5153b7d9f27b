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
    openLine.resize (lineLength);
    closedLine.resize (lineLength);

    // 0.6 s: enough for the longest echo, 400 ms lengthened by a full spread.
    int echoLength = static_cast<int> (sampleRate * 0.6f);
    if (echoLength < 9)
        echoLength = 8;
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
    openLp = {};
    closedLp = {};
    corkLp = {};
    echoLp = {};
    inLp = {};
    air.clear();
    hollow.clear();
    whistleFilter.clear();
    glassLow.clear();
    glassMid.clear();
    glassHigh.clear();
    env = 0.0f;
    dc = {};
    subPhase = 0.0f;
    level = 0.0f;
}

inline GurrowEngine::Channel::Lines GurrowEngine::Channel::lines() const
{
    return { openLine.length(), closedLine.length(), echoLine.length(),
             openLine.writePos, closedLine.writePos, echoLine.writePos };
}

inline void GurrowEngine::Channel::front (const Chunk& c, int from, int to, Staged* staged, const Shared& shared)
{
    const float sr = shared.sampleRate;

    // Four passes, each sample in the order of the chain: the short
    // recurrences that the pitch needs; the filters' tangents and the sub
    // tone's sine, back to back; then the breath excitation and the filters
    // it rings.
    float xi[chunkSize], pitch[chunkSize], hi[chunkSize], subAngle[chunkSize], blow[chunkSize];
    for (int i = from; i < to; ++i)
    {
        const float* v = c.v[i];
        const float noise = c.invertBreath ? -c.breath[i] : c.breath[i];
        xi[i] = c.x[i] * v[pInput];

        // Envelope of the gained input: 5 ms up, 150 ms down.
        const float a = std::abs (xi[i]);
        env = (a - env) * (a > env ? shared.envAttackK : shared.envReleaseK) + env;

        // Pitch: the base resonance, up to two octaves higher with "liquid",
        // bent by the LFO, the breath and the bubbles; held within 20..2000 Hz.
        float f = (c.k[i].lift * v[pDeepres]) *
                  ((c.bubble[i] * 0.3f) * v[pGurgle] +
                   ((v[pTurbulence] * 0.04f) * noise + ((v[pSwirl] * 0.08f) * c.lfo[i] + 1.0f)));
        f = f < 20.0f ? 20.0f : std::min (2000.0f, f);
        pitch[i] = f;

        const float p = (0.5f * f) / sr + subPhase;
        subPhase = p - std::floor (p);
        subAngle[i] = dsp::twoPi * subPhase;

        // What lies above 2 kHz in the input rings the glass.
        hi[i] = xi[i] - inLp.process (xi[i], shared.inLpK);

        // The sub tone swells with the input.
        blow[i] = env;
    }

    // Hollow body an octave below the pitch, the whistle at eight times it,
    // the glass modes at 5.52, 10.8 and 17.86 times it.
    dsp::Svf::Coefficients hollowK[chunkSize], whistleK[chunkSize], lowK[chunkSize], midK[chunkSize], highK[chunkSize];
    float subSine[chunkSize];
    for (int i = from; i < to; ++i)
    {
        const float f = pitch[i];
        const float twoPitch = 2.0f * f;
        const float fLow = std::min (0.4f * sr, twoPitch * 2.76f);
        const float fMid = std::min (0.4f * sr, twoPitch * 5.4f);
        const float fHigh = std::min (0.4f * sr, twoPitch * 8.93f);
        const float fWhistle = std::min (9000.0f, 8.0f * f);
        hollowK[i] = dsp::Svf::coefficients (dsp::svfG (0.5f * f, sr), 0.06f);
        whistleK[i] = dsp::Svf::coefficients (dsp::svfG (fWhistle, sr), 0.015f);
        lowK[i] = dsp::Svf::coefficients (dsp::svfG (fLow, sr), 0.003f);
        midK[i] = dsp::Svf::coefficients (dsp::svfG (fMid, sr), 0.003f);
        highK[i] = dsp::Svf::coefficients (dsp::svfG (fHigh, sr), 0.003f);
        subSine[i] = std::sin (subAngle[i]);
    }

    const float screamGain = shared.scream ? 2.0f : 1.0f;
    const float screamAdd = shared.scream ? 0.03f : 0.0f;
    const float howlAdd = shared.howl ? 0.04f : 0.0f;
    for (int i = from; i < to; ++i)
    {
        const float* v = c.v[i];
        const float noise = c.invertBreath ? -c.breath[i] : c.breath[i];
        Staged& st = staged[i];

        // Breath: white noise through the air band (500 Hz .. 8 kHz).
        air.tick (c.white[i], c.k[i].airG, 1.2f);
        const float airBand = air.band;

        // Excitation: the breath, blown by the input envelope, the bubbles and
        // the two buttons, pulsed by the LFO and the breath noise.
        const float blowEnv = (c.bubble[i] * v[pGurgle]) * 0.5f + (screamAdd + (4.0f * blow[i] + howlAdd));
        const float exc = screamGain * (airBand * ((((noise * v[pTurbulence]) * 0.5f) + 1.0f) *
                                                   ((c.lfo[i] * v[pAirflow] + 1.0f) * (blowEnv * v[pBlow]))));
        st.drive = 0.5f * xi[i] + exc;
        st.period = sr / pitch[i];

        hollow.tick (st.drive, hollowK[i]);
        st.hollowPart = ((hollow.band * 0.06f) * v[pHollowbass]) * 6.0f;

        const float glassIn = exc * 3.0f + 0.1f * xi[i];
        whistleFilter.tick (glassIn, whistleK[i]);
        st.whistlePart = dsp::softClip ((whistleFilter.band * 0.015f) * 20.0f) * v[pWhistle];

        st.subPart = ((std::min (blow[i] * 3.0f, 1.0f) * subSine[i]) * v[pSubblow]) * 0.8f;

        const float glassEx = hi[i] * v[pGlassres];
        glassLow.tick (glassEx, lowK[i]);
        glassMid.tick (glassEx, midK[i]);
        glassHigh.tick (glassEx, highK[i]);
        const float glass = glassHigh.band * 0.003f + (glassMid.band * 0.003f + (glassLow.band * 0.003f + 0.0f));
        st.glassPart = (glass * 30.0f) * v[pGlassres];
    }
}

inline float GurrowEngine::Channel::process (const Input& in, const Staged& st, const Shared& shared)
{
    const float* v = in.v;
    const float sr = shared.sampleRate;

    // The two waveguides, one pitch period long (open) and half of it
    // (closed, inverted), each with the cork's low-pass in its loop. Above a
    // loop gain of 1 (the pressure button) they howl, held by the clipper.
    const float loopGain = shared.howl ? 1.03f : 0.985f - 0.3f * v[pNeck];
    const float loopK = in.k->loopK;

    const float open = dsp::softClip (openLp.process (openLine.read (st.period), loopK) * loopGain + st.drive);
    openLine.write (open);

    const float closed =
        dsp::softClip (st.drive - loopGain * closedLp.process (closedLine.read (0.5f * st.period), loopK));
    closedLine.write (closed);

    const float res = ((closed - open) * v[pMorphjuice] + open) * 0.6f;
    level = std::abs (res);

    const float body = (((res + st.hollowPart) + st.whistlePart) + st.subPart) + st.glassPart;

    const float od = dsp::softClip ((v[pOverdrive] * 10.0f + 1.0f) * body) / (v[pOverdrive] * 1.5f + 1.0f);

    // Cork: 20 kHz open down to 625 Hz fully corked.
    const float y = corkLp.process (od, in.k->corkK);

    // Hollow echo; spread lengthens it on the right by up to a quarter. The
    // line always keeps 0.2 of its damped output circulating.
    const float echoDelay = (((in.spread * 0.25f + 1.0f) * v[pEchotime]) * 0.001f) * sr;
    const float echo = echoLp.process (echoLine.read (echoDelay), in.k->dampK);
    echoLine.write ((v[pHollowecho] * 0.65f + 0.2f) * echo + y);
    const float wet = echo * v[pHollowecho] + y;

    return dc.process (wet);
}
