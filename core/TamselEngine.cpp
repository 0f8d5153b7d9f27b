#include "core/TamselEngine.h"

#include "core/TamselChannel.h"

#include <algorithm>
#include <cmath>

void TamselEngine::prepare (double newSampleRate, int)
{
    sampleRate = static_cast<float> (newSampleRate);
    shared.sampleRate = sampleRate;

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

TamselEngine::Inspection TamselEngine::inspect() const
{
    auto channelState = [] (const Channel& c)
    {
        const int n = c.delay.length();
        const float last = n > 0 ? c.delay.line[static_cast<size_t> ((c.delay.writePos + n - 1) % n)] : 0.0f;
        return Inspection::ChannelState { n, c.delay.writePos, last, c.pinchHeld, c.squeakOut, c.fbSig, c.env.e };
    };
    return { lfo.phase, lastLfoL, lastLfoR, channelState (left), channelState (right) };
}

void TamselEngine::beginBlock()
{
    shared = { sampleRate, toggleOn (pScream), toggleOn (pRespeak) };
    squeakPeak = 0.0f;
    feedbackPeak = 0.0f;
}

void TamselEngine::stage (const float* l, const float* r, int count)
{
    chunkLeft = l;
    chunkRight = r;
    chunkCount = count;

    for (int i = 0; i < count; ++i)
    {
        const float* v = row (i);
        const float jitterMod = lfo.advance (v[pSpeed], v[pJitter], sampleRate);
        lfoL[i] = lfo.value (0.0f, v[pShape], jitterMod);
        lfoR[i] = lfo.value (0.5f * v[pSpread], v[pShape], jitterMod);

        // The quantiser's steps depend on "pinch" alone: worked out again
        // only when its smoothed value moves.
        const float pinch = v[pPinch];
        if (pinch > 0.001f)
            pinchAt[i] = pinchSteps.get (pinch, [] (float p) { return dsp::exp2 (p * -13.0f + 15.0f); });
    }

    stageChannel (left, stagedL, l, lfoL, 0);
    stageChannel (right, stagedR, r, lfoR, 0);
}

void TamselEngine::stageChannel (
    Channel& channel, Channel::Staged* staged, const float* x, const float* lfoValues, int from)
{
    channel.front ({ x, chunkRows(), lfoValues }, from, chunkCount, staged, shared);
}

float TamselEngine::finish (int i,
                            Channel& channel,
                            Channel::Staged* staged,
                            const float* x,
                            const float* lfoValues,
                            const Channel::Input& in,
                            float wet)
{
    const float* v = in.v;
    const float xin = in.x * v[pInput];

    // A non-finite signal clears the channel. The gained input counts too:
    // otherwise the envelope would keep a NaN or an infinity for good and pin
    // both filters to their top cutoff.
    if (dsp::isNonFinite (wet) || dsp::isNonFinite (xin))
    {
        channel.clear();
        wet = 0.0f;
        staged[i].env = 0.0f; // what the trace sees after this sample
        stageChannel (channel, staged, x, lfoValues, i + 1);
    }

    // The ceiling clipper turns a NaN into its positive limit, so a NaN in the
    // mix would come out as a full-scale click: such a sample is silent, as is
    // one that the gains or the ceiling make non-finite.
    const float mixed = dsp::mixAndGain (wet, xin, v[pMix], v[pOutput]);
    const float out = dsp::ceilingClip (mixed, v[pCeiling]);
    return dsp::isNonFinite (mixed) || dsp::isNonFinite (out) ? 0.0f : out;
}

void TamselEngine::processSample (int i, float& l, float& r)
{
    const float* v = row (i);
    const Channel::Input inL { l, v, lfoL[i], pinchAt[i] };
    const Channel::Input inR { r, v, lfoR[i], pinchAt[i] };

    const float wetL = left.process (inL, stagedL[i], shared);
    const float wetR = right.process (inR, stagedR[i], shared);
    l = finish (i, left, stagedL, chunkLeft, lfoL, inL, wetL);
    r = finish (i, right, stagedR, chunkRight, lfoR, inR, wetR);
    lastLfoL = lfoL[i];
    lastLfoR = lfoR[i];

    // The meters follow the left channel only.
    squeakPeak = std::max (squeakPeak, std::abs (left.squeakOut));
    feedbackPeak = std::max (feedbackPeak, std::abs (left.fbSig));
}

void TamselEngine::traceValues (int i, float& lfoPoint, float& modPoint) const
{
    // The LFO at its depth, and the filter sweep (LFO plus envelope squelch)
    // in units of 6 octaves.
    const float* v = row (i);
    lfoPoint = lfoL[i] * v[pDepth];
    modPoint = std::clamp (v[pSweep] * (lfoL[i] * v[pDepth]) + (stagedL[i].env * v[pSquelch]) * 4.0f, -1.0f, 1.0f);
}

void TamselEngine::publishBlock()
{
    readout.squeakPeak.exchange (squeakPeak);
    readout.feedbackPeak.exchange (feedbackPeak);
}

template class EngineFrame<TamselEngine>;
