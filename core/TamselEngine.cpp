#include "core/TamselEngine.h"

#include <algorithm>
#include <cmath>

void TamselEngine::prepare (double newSampleRate, int)
{
    sampleRate = static_cast<float> (newSampleRate);

    // Half a second of feedback line, never shorter than 8 samples.
    const int length = std::max (8, static_cast<int> (sampleRate * 0.5f));
    left.prepare (length);
    right.prepare (length);

    smoother.primed = false;
}

void TamselEngine::reset()
{
    left.clear();
    right.clear();
}

void TamselEngine::beginBlock()
{
    scream = toggleOn (pScream);
    respeak = toggleOn (pRespeak);
    squeakPeak = 0.0f;
    feedbackPeak = 0.0f;
}

void TamselEngine::processSample (float& l, float& r)
{
    const auto& v = smoother.v;

    const float jitterMod = lfo.advance (v[pSpeed], v[pJitter], sampleRate);
    lfoLeft = lfo.value (0.0f, v[pShape], jitterMod);
    lfoRight = lfo.value (0.5f * v[pSpread], v[pShape], jitterMod);

    l = left.process (l, smoother, lfoLeft, scream, respeak, sampleRate);
    r = right.process (r, smoother, lfoRight, scream, respeak, sampleRate);

    // The meters follow the left channel only.
    squeakPeak = std::max (squeakPeak, std::abs (left.squeakOut));
    feedbackPeak = std::max (feedbackPeak, std::abs (left.fbSig));
}

void TamselEngine::traceValues (float& lfoPoint, float& modPoint) const
{
    // The LFO at its depth, and the filter sweep (LFO plus envelope squelch)
    // in units of 6 octaves.
    const auto& v = smoother.v;
    lfoPoint = lfoLeft * v[pDepth];
    modPoint = std::clamp (v[pSweep] * (lfoLeft * v[pDepth]) + (left.env.e * v[pSquelch]) * 4.0f, -1.0f, 1.0f);
}

void TamselEngine::publishBlock()
{
    readout.squeakPeak.exchange (squeakPeak);
    readout.feedbackPeak.exchange (feedbackPeak);
}

template class EngineFrame<TamselEngine>;
