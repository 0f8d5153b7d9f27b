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
    channels.prepare (length);

    smoother.primed = false;
}

void TamselEngine::reset()
{
    channels.clear (0);
    channels.clear (1);
}

TamselEngine::Inspection TamselEngine::inspect() const
{
    auto channelState = [this] (int c)
    {
        const auto& line = channels.delay;
        const int n = line.length();
        const float last = n > 0 ? line.at ((line.writePos + n - 1) % n, c) : 0.0f;
        const auto& state = channels.state;
        return Inspection::ChannelState {
            n, line.writePos, last, state.pinchHeld[c], state.squeakOut[c], state.fbSig[c], channels.env[c]
        };
    };
    return { lfo.phase, lastLfoL, lastLfoR, channelState (0), channelState (1) };
}

void TamselEngine::beginBlock()
{
    shared = { sampleRate, toggleOn (pScream), toggleOn (pRespeak) };
    squeakPeak = 0.0f;
    feedbackPeak = 0.0f;
}

void TamselEngine::stage()
{
    const int count = chunkLength;

    // The LFO's phases, with the sample-and-hold values of each sample; then
    // the sines, where the shape takes them, in a loop of calls alone; then
    // the values.
    float jitterMod[chunkSize];
    dsp::Lfo::Held held[chunkSize];
    for (int i = 0; i < count; ++i)
    {
        const float* v = row (i);
        jitterMod[i] = lfo.advance (v[pSpeed], v[pJitter], sampleRate);
        lfoAt[0][i] = lfo.phaseAt (0.0f);
        lfoAt[1][i] = lfo.phaseAt (0.5f * v[pSpread]);
        held[i] = lfo.held();

        // The quantiser's steps depend on "pinch" alone: worked out again
        // only when its smoothed value moves.
        const float pinch = v[pPinch];
        if (pinch > 0.001f)
            pinchAt[i] = pinchSteps.get (pinch, [] (float p) { return dsp::exp2 (p * -13.0f + 15.0f); });
    }

    float sine[2][chunkSize];
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < count; ++i)
            sine[c][i] = dsp::Lfo::needsSine (row (i)[pShape]) ? std::sin (dsp::twoPi * lfoAt[c][i]) : 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < count; ++i)
            lfoAt[c][i] = dsp::Lfo::valueAt (lfoAt[c][i], row (i)[pShape], jitterMod[i], sine[c][i], held[i]);

    stageFrom (0);
}

TamselEngine::Channel::Chunk TamselEngine::chunk() const
{
    return { chunkInput[0], chunkInput[1], chunkRows(), lfoAt[0], lfoAt[1], pinchAt, chunkSteady() };
}

void TamselEngine::stageFrom (int from) { channels.front (chunk(), from, chunkLength, staged, shared); }

float TamselEngine::guard (int i, int c, float wet, float xin)
{
    // The gained input counts too: otherwise the envelope would keep a NaN
    // or an infinity for good and pin both filters to their top cutoff.
    if (!(dsp::isNonFinite (wet) || dsp::isNonFinite (xin)))
        return wet;

    channels.clear (c);

    // The rest of the chunk again: this channel from its cleared state
    // (which the trace sees after this sample), the other from where it
    // stood after this sample.
    const int other = 1 - c;
    staged[i].env[c] = 0.0f;
    staged[i].ringPhase[c] = 0.0f;
    channels.env[other] = staged[i].env[other];
    channels.ringPhase[other] = staged[i].ringPhase[other];
    stageFrom (i + 1);
    return 0.0f;
}

dsp::Pair TamselEngine::output (dsp::Pair wet, dsp::Pair xin, const float* v)
{
    // The ceiling clipper turns a NaN into its positive limit, so a NaN in the
    // mix would come out as a full-scale click: such a sample is silent, as is
    // one that the gains or the ceiling make non-finite.
    const dsp::Pair mixed = dsp::mixAndGain (wet, xin, v[pMix], v[pOutput]);
    const dsp::Pair out = dsp::ceilingClip (mixed, v[pCeiling]);
    return (dsp::nonFinite (mixed) | dsp::nonFinite (out)) ? dsp::splat (0.0f) : out;
}

void TamselEngine::processChunk()
{
    if (!processStaged())
        for (int i = 0; i < chunkLength; ++i)
            processSample (i, chunkOutput[0][i], chunkOutput[1][i]);
    lastLfoL = lfoAt[0][chunkLength - 1];
    lastLfoR = lfoAt[1][chunkLength - 1];
}

bool TamselEngine::processStaged()
{
    const int count = chunkLength;
    if (!channels.tapsBeforeChunk (staged, count))
        return false;

    // A non-finite sample clears its channel there, and the rest of the
    // chunk must come from the cleared state: then the chunk runs again
    // sample by sample, from the state it started with. The taps reach back
    // before the chunk, so what the chunk wrote into the lines is not read
    // before it is written again.
    const Channel::State saved = channels.state;
    const int savedPos = channels.delay.writePos;
    float squeak = 0.0f;
    float feedback = 0.0f;
    if (!channels.processChunk (chunk(), count, staged, shared, wetAt, squeak, feedback))
    {
        channels.state = saved;
        channels.delay.writePos = savedPos;
        return false;
    }

    // The meters follow the left channel only.
    squeakPeak = std::max (squeakPeak, squeak);
    feedbackPeak = std::max (feedbackPeak, feedback);
    for (int i = 0; i < count; ++i)
    {
        const dsp::Pair heard = output (wetAt[i].wet, wetAt[i].xin, row (i));
        chunkOutput[0][i] = dsp::leftOf (heard);
        chunkOutput[1][i] = dsp::rightOf (heard);
    }
    return true;
}

void TamselEngine::processSample (int i, float& l, float& r)
{
    const float* v = row (i);
    const Channel::Input in { dsp::pair (l, r), v, pinchAt[i] };
    const dsp::Pair wet = channels.process (in, staged[i], shared);
    const dsp::Pair xin = in.x * v[pInput];
    const float wetL = guard (i, 0, dsp::leftOf (wet), dsp::leftOf (xin));
    const float wetR = guard (i, 1, dsp::rightOf (wet), dsp::rightOf (xin));
    const dsp::Pair out = output (dsp::pair (wetL, wetR), xin, v);
    l = dsp::leftOf (out);
    r = dsp::rightOf (out);

    // The meters follow the left channel only.
    squeakPeak = std::max (squeakPeak, std::abs (dsp::leftOf (channels.state.squeakOut)));
    feedbackPeak = std::max (feedbackPeak, std::abs (dsp::leftOf (channels.state.fbSig)));
}

void TamselEngine::traceValues (int i, float& lfoPoint, float& modPoint) const
{
    // The LFO at its depth, and the filter sweep (LFO plus envelope squelch)
    // in units of 6 octaves.
    const float* v = row (i);
    const float lfoLeft = lfoAt[0][i];
    lfoPoint = lfoLeft * v[pDepth];
    modPoint = std::clamp (
        v[pSweep] * (lfoLeft * v[pDepth]) + (dsp::leftOf (staged[i].env) * v[pSquelch]) * 4.0f, -1.0f, 1.0f);
}

void TamselEngine::publishBlock()
{
    readout.squeakPeak.exchange (squeakPeak);
    readout.feedbackPeak.exchange (feedbackPeak);
}

template class EngineFrame<TamselEngine>;
