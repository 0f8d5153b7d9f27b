#include "core/GurrowEngine.h"

#include "core/GurrowChannel.h"

#include <algorithm>
#include <cmath>

void GurrowEngine::prepare (double newSampleRate, int)
{
    sampleRate = static_cast<float> (newSampleRate);
    channels.prepare (sampleRate);
    smoother.primed = false;

    const float sr = sampleRate;
    shared.sampleRate = sr;
    shared.envAttackK = 1.0f - std::exp (-1.0f / (0.005f * sr));
    shared.envReleaseK = 1.0f - std::exp (-1.0f / (0.15f * sr));
    shared.inLpK = 1.0f - std::exp (-12566.371f / sr); // 2 kHz
    for (auto* c : { &breathK, &airG, &loopK, &corkK, &dampK })
        c->clear();
}

void GurrowEngine::reset()
{
    channels.clear();
    bubble = 0.0f;
}

GurrowEngine::Inspection GurrowEngine::inspect() const
{
    return { lfo.phase,   lastLfoL, lastLfoR,        breath,           breathTarget,
             breathCount, bubble,   bubbleRng.state, channels.lines(), channels.lines() };
}

void GurrowEngine::beginBlock()
{
    shared.scream = toggleOn (pScream);
    shared.howl = toggleOn (pPressurebtn);
    bubbleDecay = std::exp (-1.0f / (sampleRate * 0.045f)); // 45 ms
    meterMax = 0.0f;
}

void GurrowEngine::advanceBreath (const float* v)
{
    // A new random target every sampleRate / rate samples, approached by a
    // one-pole low-pass at twice the rate.
    const float sr = sampleRate;
    const float rate = v[pTurbulence] * 30.0f + 3.0f;
    const int c = breathCount;
    breathCount = c - 1;
    if (c < 2)
    {
        breathTarget = breathRng.uniform (-1.0f, 1.0f);
        // A non-finite rate (only a non-finite turbulence gives one) would make
        // the conversion undefined; it draws again on the next sample instead.
        const float interval = sr / std::max (rate, 0.1f);
        breathCount = interval < 2147483520.0f ? static_cast<int> (interval) : 0;
    }
    const float k = breathK.get (v[pTurbulence],
                                 [sr] (float t)
                                 {
                                     const float r = t * 30.0f + 3.0f;
                                     return lowPassCoeff (r + r, sr);
                                 });
    breath = k * (breathTarget - breath) + breath;
}

GurrowEngine::Tuning GurrowEngine::tuning (const float* v)
{
    const float sr = sampleRate;
    Tuning k;
    k.lift = lift.get (v[pLiquid], [] (float l) { return dsp::exp2 (l + l); });
    k.airG = airG.get (v[pAirspeed], [sr] (float s) { return dsp::svfG (500.0f * dsp::exp2 (4.0f * s), sr); });
    k.loopK = loopK.get (v[pCork], [sr] (float c) { return lowPassCoeff (16000.0f * dsp::exp2 (-4.0f * c), sr); });
    k.corkK = corkK.get (v[pCork], [sr] (float c) { return lowPassCoeff (20000.0f * dsp::exp2 (-5.0f * c), sr); });
    k.dampK = dampK.get (v[pEchodamp], [sr] (float d) { return lowPassCoeff ((1.0f - d) * 12000.0f + 500.0f, sr); });
    return k;
}

void GurrowEngine::stage()
{
    const int count = chunkLength;

    // What no panic or guard touches: the LFO, the breath noise, the
    // generators' draws and the controls' coefficients.
    float jitterMod[chunkSize];
    for (int i = 0; i < count; ++i)
    {
        const float* v = row (i);
        jitterMod[i] = lfo.advance (v[pPulserate], 0.5f * v[pTurbulence], sampleRate);
        lfoAt[0][i] = lfo.phaseAt (0.0f);
        lfoAt[1][i] = lfo.phaseAt (0.35f * v[pSpread]);

        advanceBreath (v);
        breathAt[i] = breath;

        // On average 7 x gurgle bubbles a second, each decaying over 45 ms.
        const float u = bubbleRng.unit();
        bubbleDue[i] = v[pGurgle] * 7.0f / sampleRate > u;

        whiteL[i] = channels.drawWhite (0);
        whiteR[i] = channels.drawWhite (1);
        tuningAt[i] = tuning (v);
    }
    lfoSines (jitterMod);

    stageFrom (0);
}

void GurrowEngine::stageFrom (int from)
{
    for (int i = from; i < chunkLength; ++i)
    {
        if (bubbleDue[i])
            bubble = 1.0f;
        bubble = bubble * bubbleDecay;
        bubbleAt[i] = bubble;
    }

    const Channel::Chunk chunk { chunkInput[0], chunkInput[1], chunkRows(), lfoAt[0], lfoAt[1],
                                 breathAt,      bubbleAt,      whiteL,      whiteR,   tuningAt };
    channels.front (chunk, from, chunkLength, staged, shared);
}

void GurrowEngine::processChunk()
{
    if (!processStaged())
        for (int i = 0; i < chunkLength; ++i)
            processSample (i, chunkOutput[0][i], chunkOutput[1][i]);
    lastLfoL = lfoAt[0][chunkLength - 1];
    lastLfoR = lfoAt[1][chunkLength - 1];
}

bool GurrowEngine::processStaged()
{
    const int count = chunkLength;
    if (!channels.readsStayBehind (staged, count))
        return false;

    // A non-finite sample resets the engine there, and the rest of the chunk
    // must come from the cleared state: then the chunk runs again sample by
    // sample, from the state and write positions it started with. No read
    // reaches round into what the chunk wrote, and what it wrote before that
    // sample it writes again alike.
    const Channel::State saved = channels.state;
    const Channel::Positions positions = channels.positions();
    Channel::Input in[chunkSize];
    for (int i = 0; i < count; ++i)
        in[i] = { row (i), &tuningAt[i] };
    float meter = 0.0f;
    channels.processChunk (in, count, staged, shared, wetAt, meter);

    for (int i = 0; i < count; ++i)
        if (!output (row (i), wetAt[i], dsp::pair (chunkInput[0][i], chunkInput[1][i]), wetAt[i]))
        {
            channels.state = saved;
            channels.restore (positions);
            return false;
        }

    for (int i = 0; i < count; ++i)
    {
        chunkOutput[0][i] = dsp::leftOf (wetAt[i]);
        chunkOutput[1][i] = dsp::rightOf (wetAt[i]);
    }
    meterMax = std::max (meterMax, meter);
    return true;
}

bool GurrowEngine::output (const float* v, dsp::Pair wet, dsp::Pair in, dsp::Pair& out)
{
    const dsp::Pair xi = in * v[pInput];
    out = dsp::outputStage (wet, xi, v[pMix], v[pOutput], v[pCeiling]);
    return !(dsp::eitherNonFinite (out) || dsp::eitherNonFinite (xi));
}

void GurrowEngine::processSample (int i, float& left, float& right)
{
    const float* v = row (i);
    const dsp::Pair wet = channels.process ({ v, &tuningAt[i] }, staged[i], shared);
    dsp::Pair out;
    const bool finite = output (v, wet, dsp::pair (left, right), out);
    left = dsp::leftOf (out);
    right = dsp::rightOf (out);

    // A non-finite signal resets the engine; the rest of the chunk is staged
    // again from the cleared state.
    if (!finite)
    {
        reset();
        left = 0.0f;
        right = 0.0f;
        bubbleAt[i] = 0.0f; // what the trace sees after this sample
        stageFrom (i + 1);
    }

    meterMax = std::max (meterMax, dsp::leftOf (channels.state.level));
}

void GurrowEngine::traceValues (int i, float& lfoPoint, float& modPoint) const
{
    const float* v = row (i);
    lfoPoint = v[pAirflow] * lfoAt[0][i];
    modPoint =
        std::clamp (v[pGurgle] * bubbleAt[i] + (v[pSwirl] * lfoAt[0][i] + v[pTurbulence] * breathAt[i]), -1.0f, 1.0f);
}

void GurrowEngine::publishBlock() { readout.engineMeter.exchange (meterMax); }

template class EngineFrame<GurrowEngine>;
