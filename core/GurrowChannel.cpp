// One channel of the blown-bottle resonator. Every coefficient is worked out
// afresh on each sample from the smoothed parameters, in single precision and
// in the order written, so that renders repeat sample for sample.

#include "core/GurrowEngine.h"

#include "core/FloatMath.h"
#include "core/Shaping.h"

#include <algorithm>
#include <cmath>

void GurrowEngine::Channel::prepare (float sampleRate)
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

void GurrowEngine::Channel::clear()
{
    openLine.clear();
    closedLine.clear();
    echoLine.clear();
    clearState();
}

void GurrowEngine::Channel::clearState()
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

GurrowEngine::Inspection::Lines GurrowEngine::Channel::lines() const
{
    return { openLine.length(), closedLine.length(), echoLine.length(),
             openLine.writePos, closedLine.writePos, echoLine.writePos };
}

float GurrowEngine::Channel::process (
    float x, const float* v, float lfo, float noise, float bubble, bool scream, bool howl, float spread, float sr)
{
    const float xi = x * v[pInput];

    // Envelope of the gained input: 5 ms up, 150 ms down.
    const float a = std::abs (xi);
    const float envTime = a > env ? 0.005f : 0.15f;
    env = (a - env) * (1.0f - std::exp (-1.0f / (envTime * sr))) + env;

    // Pitch: the base resonance, up to two octaves higher with "liquid",
    // bent by the LFO, the breath and the bubbles; held within 20..2000 Hz.
    float pitch =
        (dsp::exp2 (v[pLiquid] + v[pLiquid]) * v[pDeepres]) *
        ((bubble * 0.3f) * v[pGurgle] + ((v[pTurbulence] * 0.04f) * noise + ((v[pSwirl] * 0.08f) * lfo + 1.0f)));
    pitch = pitch < 20.0f ? 20.0f : std::min (2000.0f, pitch);

    // Breath: white noise through the air band (500 Hz .. 8 kHz).
    const float white = rng.uniform (-1.0f, 1.0f);
    air.tick (white, dsp::svfG (500.0f * dsp::exp2 (4.0f * v[pAirspeed]), sr), 1.2f);
    const float airBand = air.band;

    // Excitation: the breath, blown by the input envelope, the bubbles and
    // the two buttons, pulsed by the LFO and the breath noise.
    const float screamGain = scream ? 2.0f : 1.0f;
    const float screamAdd = scream ? 0.03f : 0.0f;
    const float howlAdd = howl ? 0.04f : 0.0f;
    const float blowEnv = (bubble * v[pGurgle]) * 0.5f + (screamAdd + (4.0f * env + howlAdd));
    const float exc =
        screamGain *
        (airBand * ((((noise * v[pTurbulence]) * 0.5f) + 1.0f) * ((lfo * v[pAirflow] + 1.0f) * (blowEnv * v[pBlow]))));
    const float drive = 0.5f * xi + exc;

    // The two waveguides, one pitch period long (open) and half of it
    // (closed, inverted), each with the cork's low-pass in its loop. Above a
    // loop gain of 1 (the pressure button) they howl, held by the clipper.
    const float period = sr / pitch;
    const float loopGain = howl ? 1.03f : 0.985f - 0.3f * v[pNeck];
    const float loopCoeff = lowPassCoeff (16000.0f * dsp::exp2 (-4.0f * v[pCork]), sr);

    const float open = dsp::softClip (openLp.process (openLine.read (period), loopCoeff) * loopGain + drive);
    openLine.write (open);

    const float closed =
        dsp::softClip (drive - loopGain * closedLp.process (closedLine.read (0.5f * period), loopCoeff));
    closedLine.write (closed);

    const float res = ((closed - open) * v[pMorphjuice] + open) * 0.6f;
    level = std::abs (res);

    // Hollow body an octave below the pitch.
    hollow.tick (drive, dsp::svfG (0.5f * pitch, sr), 0.06f);
    const float hollowOut = (hollow.band * 0.06f) * v[pHollowbass];

    const float glassIn = exc * 3.0f + 0.1f * xi;

    const float p = (0.5f * pitch) / sr + subPhase;
    subPhase = p - std::floor (p);

    // What lies above 2 kHz in the input rings the glass.
    const float hi = xi - inLp.process (xi, 1.0f - std::exp (-12566.371f / sr));

    const float twoPitch = 2.0f * pitch;
    const float fLow = std::min (0.4f * sr, twoPitch * 2.76f);
    const float fMid = std::min (0.4f * sr, twoPitch * 5.4f);
    const float fHigh = std::min (0.4f * sr, twoPitch * 8.93f);
    const float fWhistle = std::min (9000.0f, 8.0f * pitch);

    whistleFilter.tick (glassIn, dsp::svfG (fWhistle, sr), 0.015f);
    const float whistleOut = dsp::softClip ((whistleFilter.band * 0.015f) * 20.0f) * v[pWhistle];

    // Sub tone an octave down, swelling with the input.
    const float sub = (std::min (env * 3.0f, 1.0f) * std::sin (dsp::twoPi * subPhase)) * v[pSubblow];

    const float glassEx = hi * v[pGlassres];
    glassLow.tick (glassEx, dsp::svfG (fLow, sr), 0.003f);
    glassMid.tick (glassEx, dsp::svfG (fMid, sr), 0.003f);
    glassHigh.tick (glassEx, dsp::svfG (fHigh, sr), 0.003f);
    const float glass = glassHigh.band * 0.003f + (glassMid.band * 0.003f + (glassLow.band * 0.003f + 0.0f));

    const float body = (((res + hollowOut * 6.0f) + whistleOut) + sub * 0.8f) + (glass * 30.0f) * v[pGlassres];

    const float od = dsp::softClip ((v[pOverdrive] * 10.0f + 1.0f) * body) / (v[pOverdrive] * 1.5f + 1.0f);

    // Cork: 20 kHz open down to 625 Hz fully corked.
    const float y = corkLp.process (od, lowPassCoeff (20000.0f * dsp::exp2 (-5.0f * v[pCork]), sr));

    // Hollow echo; spread lengthens it on the right by up to a quarter. The
    // line always keeps 0.2 of its damped output circulating.
    const float echoDelay = (((spread * 0.25f + 1.0f) * v[pEchotime]) * 0.001f) * sr;
    const float damp = lowPassCoeff ((1.0f - v[pEchodamp]) * 12000.0f + 500.0f, sr);
    const float echo = echoLp.process (echoLine.read (echoDelay), damp);
    echoLine.write ((v[pHollowecho] * 0.65f + 0.2f) * echo + y);
    const float wet = echo * v[pHollowecho] + y;

    return dsp::outputStage (dc.process (wet), xi, v[pMix], v[pOutput], v[pCeiling]);
}
