#include "core/GurrowEngine.h"

#include "core/FloatMath.h"

#include <algorithm>
#include <cmath>

void GurrowEngine::prepare (double newSampleRate, int)
{
    sampleRate = static_cast<float> (newSampleRate);
    leftChannel.prepare (sampleRate);
    rightChannel.prepare (sampleRate);
    smoother.primed = false;
}

void GurrowEngine::reset()
{
    leftChannel.clear();
    rightChannel.clear();
    bubble = 0.0f;
}

GurrowEngine::Inspection GurrowEngine::inspect() const
{
    return { lfo.phase, breath,          breathTarget,        breathCount,
             bubble,    bubbleRng.state, leftChannel.lines(), rightChannel.lines() };
}

void GurrowEngine::beginBlock()
{
    scream = toggleOn (pScream);
    howl = toggleOn (pPressurebtn);
    bubbleDecay = std::exp (-1.0f / (sampleRate * 0.045f)); // 45 ms
    meterMax = 0.0f;
}

void GurrowEngine::advanceBreath()
{
    // A new random target every sampleRate / rate samples, approached by a
    // one-pole low-pass at twice the rate.
    const float rate = smoother.v[pTurbulence] * 30.0f + 3.0f;
    const int c = breathCount;
    breathCount = c - 1;
    if (c < 2)
    {
        breathTarget = breathRng.uniform (-1.0f, 1.0f);
        // A non-finite rate (only a non-finite turbulence gives one) would make
        // the conversion undefined; it draws again on the next sample instead.
        const float interval = sampleRate / std::max (rate, 0.1f);
        breathCount = interval < 2147483520.0f ? static_cast<int> (interval) : 0;
    }
    breath = lowPassCoeff (rate + rate, sampleRate) * (breathTarget - breath) + breath;
}

void GurrowEngine::advanceBubble()
{
    // On average 7 x gurgle bubbles a second, each decaying over 45 ms.
    const float u = bubbleRng.unit();
    if (smoother.v[pGurgle] * 7.0f / sampleRate > u)
        bubble = 1.0f;
    bubble = bubble * bubbleDecay;
}

void GurrowEngine::processSample (float& left, float& right)
{
    const auto& v = smoother.v;

    const float jitterMod = lfo.advance (v[pPulserate], 0.5f * v[pTurbulence], sampleRate);
    const float lfoL = lfo.value (0.0f, 0.0f, jitterMod);
    const float lfoR = lfo.value (0.35f * v[pSpread], 0.0f, jitterMod);
    lfoLeft = lfoL;

    advanceBreath();
    advanceBubble();

    const float inL = left;
    const float inR = right;
    left = leftChannel.process (inL, v, lfoL, breath, bubble, scream, howl, 0.0f, sampleRate);
    right = rightChannel.process (inR, v, lfoR, -breath, bubble, scream, howl, v[pSpread], sampleRate);

    // The soft clippers turn NaN into their limit, so a non-finite input
    // would come out as a finite click and leave the filters poisoned; it
    // resets the engine like a non-finite output does.
    if (dsp::isNonFinite (left) || dsp::isNonFinite (right) || dsp::isNonFinite (inL * v[pInput]) ||
        dsp::isNonFinite (inR * v[pInput]))
    {
        reset();
        left = 0.0f;
        right = 0.0f;
    }

    meterMax = std::max (meterMax, leftChannel.level);
}

void GurrowEngine::traceValues (float& lfoPoint, float& modPoint) const
{
    const auto& v = smoother.v;
    lfoPoint = v[pAirflow] * lfoLeft;
    modPoint = std::clamp (v[pGurgle] * bubble + (v[pSwirl] * lfoLeft + v[pTurbulence] * breath), -1.0f, 1.0f);
}

void GurrowEngine::publishBlock() { readout.engineMeter.exchange (meterMax); }

template class EngineFrame<GurrowEngine>;
