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

inline GurrowEngine::Channel::Staged GurrowEngine::Channel::front (const Input& in, const Shared& shared)
{
    const float* v = in.v;
    const float sr = shared.sampleRate;
    const float xi = in.x * v[pInput];

    // Envelope of the gained input: 5 ms up, 150 ms down.
    const float a = std::abs (xi);
    env = (a - env) * (a > env ? shared.envAttackK : shared.envReleaseK) + env;

    // Pitch: the base resonance, up to two octaves higher with "liquid",
    // bent by the LFO, the breath and the bubbles; held within 20..2000 Hz.
    float pitch =
        (in.k->lift * v[pDeepres]) * ((in.bubble * 0.3f) * v[pGurgle] +
                                      ((v[pTurbulence] * 0.04f) * in.noise + ((v[pSwirl] * 0.08f) * in.lfo + 1.0f)));
    pitch = pitch < 20.0f ? 20.0f : std::min (2000.0f, pitch);

    // Breath: white noise through the air band (500 Hz .. 8 kHz).
    air.tick (in.white, in.k->airG, 1.2f);
    const float airBand = air.band;

    // Excitation: the breath, blown by the input envelope, the bubbles and
    // the two buttons, pulsed by the LFO and the breath noise.
    const float screamGain = shared.scream ? 2.0f : 1.0f;
    const float screamAdd = shared.scream ? 0.03f : 0.0f;
    const float howlAdd = shared.howl ? 0.04f : 0.0f;
    const float blowEnv = (in.bubble * v[pGurgle]) * 0.5f + (screamAdd + (4.0f * env + howlAdd));
    const float exc = screamGain * (airBand * ((((in.noise * v[pTurbulence]) * 0.5f) + 1.0f) *
                                               ((in.lfo * v[pAirflow] + 1.0f) * (blowEnv * v[pBlow]))));

    Staged st;
    st.drive = 0.5f * xi + exc;
    st.period = sr / pitch;

    // Hollow body an octave below the pitch.
    hollow.tick (st.drive, dsp::svfG (0.5f * pitch, sr), 0.06f);
    st.hollowPart = ((hollow.band * 0.06f) * v[pHollowbass]) * 6.0f;

    const float glassIn = exc * 3.0f + 0.1f * xi;

    const float p = (0.5f * pitch) / sr + subPhase;
    subPhase = p - std::floor (p);

    // What lies above 2 kHz in the input rings the glass.
    const float hi = xi - inLp.process (xi, shared.inLpK);

    const float twoPitch = 2.0f * pitch;
    const float fLow = std::min (0.4f * sr, twoPitch * 2.76f);
    const float fMid = std::min (0.4f * sr, twoPitch * 5.4f);
    const float fHigh = std::min (0.4f * sr, twoPitch * 8.93f);
    const float fWhistle = std::min (9000.0f, 8.0f * pitch);

    whistleFilter.tick (glassIn, dsp::svfG (fWhistle, sr), 0.015f);
    st.whistlePart = dsp::softClip ((whistleFilter.band * 0.015f) * 20.0f) * v[pWhistle];

    // Sub tone an octave down, swelling with the input.
    st.subPart = ((std::min (env * 3.0f, 1.0f) * std::sin (dsp::twoPi * subPhase)) * v[pSubblow]) * 0.8f;

    const float glassEx = hi * v[pGlassres];
    glassLow.tick (glassEx, dsp::svfG (fLow, sr), 0.003f);
    glassMid.tick (glassEx, dsp::svfG (fMid, sr), 0.003f);
    glassHigh.tick (glassEx, dsp::svfG (fHigh, sr), 0.003f);
    const float glass = glassHigh.band * 0.003f + (glassMid.band * 0.003f + (glassLow.band * 0.003f + 0.0f));
    st.glassPart = (glass * 30.0f) * v[pGlassres];

    return st;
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
