#include "core/VorskEngine.h"

#include "core/VorskChannel.h"
#include "core/VorskDynamics.h"

namespace vd = dsp::vorsk;

VorskEngine::VorskEngine() { prepareCoefficients(); }

void VorskEngine::prepare (double newSampleRate, int)
{
    sampleRate = static_cast<float> (newSampleRate);
    smoother.primed = false;
    prepareCoefficients();
    reset();
}

void VorskEngine::prepareCoefficients()
{
    shared.sampleRate = sampleRate;
    shared.co = Coefficients (sampleRate);
    limiterRelease = std::exp (-1.0f / (sampleRate * 0.06f));
    lowCutK.clear();
    compRelease.clear();
}

void VorskEngine::reset()
{
    channels.clear();
    detector = 0.0f;
    limiterGain = 1.0f;
}

VorskEngine::Inspection VorskEngine::inspect() const
{
    return { lfo.phase, lastLfoL, lastLfoR, detector, limiterGain };
}

void VorskEngine::beginBlock()
{
    shared.scream = toggleOn (pScream);
    limiterOn = toggleOn (pLimiter);
    meterMin = 1.0f;
}

void VorskEngine::stage()
{
    const int count = chunkLength;

    const float rate = sampleRate;
    for (int i = 0; i < count; ++i)
    {
        const float* v = row (i);
        lfo.advance (v[pSpeed], 0.0f, rate);
        lfoAt[0][i] = lfo.phaseAt (0.0f);
        lfoAt[1][i] = lfo.phaseAt (0.5f * v[pSpread]);
        lowCutAt[i] =
            lowCutK.get (v[pLowcut], [rate] (float hz) { return 1.0f - dsp::onePolePole (std::max (hz, 1.0f), rate); });
    }

    // The sines, then the pulse shaping (vd::pulseShape), its powers in a
    // loop of calls alone.
    const float noJitter[chunkSize] {};
    lfoSines (noJitter);
    float power[2][chunkSize];
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < count; ++i)
            power[c][i] = std::pow (std::abs (lfoAt[c][i]), vd::pulseExponent (row (i)[pPulse]));
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < count; ++i)
            lfoAt[c][i] = vd::withSignOf (lfoAt[c][i], power[c][i]);

    stageChannels (0);
}

void VorskEngine::processChunk()
{
    if (!processStaged())
        for (int i = 0; i < chunkLength; ++i)
            processSample (i, chunkOutput[0][i], chunkOutput[1][i]);
    lastLfoL = lfoAt[0][chunkLength - 1];
    lastLfoR = lfoAt[1][chunkLength - 1];
}

float VorskEngine::compressorGain (int i)
{
    const float* v = row (i);
    const float rate = sampleRate;
    const float preL = dsp::leftOf (staged[i]);
    const float preR = dsp::rightOf (staged[i]);

    // Linked compressor; the left channel's LFO pumps the one threshold. The
    // detector attacks in 1 ms (the punch's fast attack pole) and releases
    // with "release".
    const float peak = std::max (std::abs (preL), std::abs (preR));
    const float c = peak > detector
                        ? shared.co.fastAttack
                        : compRelease.get (v[pRelease],
                                           [rate] (float ms)
                                           { return std::exp (-1.0f / ((std::max (ms, 0.01f) * 0.001f) * rate)); });
    detector = vd::detectorStep (detector, peak, c);
    const float level = vd::levelDb (detector);
    const float threshold = vd::thresholdDb (v[pSquash], v[pVorsk], v[pPressure], lfoAt[0][i]);
    const float slope = vd::slope (vd::ratio (v[pSquash], v[pVorsk]));
    const float gr = vd::gainReductionDb (level - threshold, slope);
    grAt[i] = gr;
    return dsp::dbToGain (vd::makeupDb (threshold, slope) - gr, -100.0f);
}

dsp::Pair VorskEngine::limitAndMix (int i, dsp::Pair post, float inL, float inR, dsp::Pair& mixed)
{
    const float* v = row (i);
    if (limiterOn)
    {
        const float p = std::max (std::abs (dsp::leftOf (post)), std::abs (dsp::rightOf (post)));
        limiterGain = vd::limiterStep (limiterGain, vd::limiterTarget (p, v[pCeiling]), limiterRelease);
        post = post * limiterGain;
    }

    mixed = dsp::mixAndGain (post, dsp::pair (inL, inR) * v[pInput], v[pMix], v[pOutput]);
    return dsp::ceilingClip (mixed, v[pCeiling]);
}

bool VorskEngine::isBad (dsp::Pair out, dsp::Pair mixed)
{
    // The ceiling's clipper turns NaN into its positive limit, so the guard
    // also looks at what goes into it: a NaN or infinity in the wet or dry
    // signal would otherwise leave the channel state poisoned for good.
    return dsp::eitherNonFinite (out) || dsp::eitherNonFinite (mixed);
}

bool VorskEngine::processStaged()
{
    // A non-finite sample resets the engine there, and the rest of the chunk
    // must come from the cleared state: then the chunk runs again sample by
    // sample, from the state it started with.
    const int count = chunkLength;
    const Channel saved = channels;
    const float savedDetector = detector;
    const float savedLimiterGain = limiterGain;

    // The compressor over the whole chunk, then the second halves, then the
    // limiter and the output stage: within each, what one sample hands to
    // the next is short, so the samples' longer chains overlap.
    float gain[chunkSize];
    for (int i = 0; i < count; ++i)
        gain[i] = compressorGain (i);
    dsp::Pair post[chunkSize];
    for (int i = 0; i < count; ++i)
        post[i] = channels.process ({ staged[i] * gain[i], row (i) }, shared);
    for (int i = 0; i < count; ++i)
    {
        dsp::Pair mixed;
        post[i] = limitAndMix (i, post[i], chunkInput[0][i], chunkInput[1][i], mixed);
        if (isBad (post[i], mixed))
        {
            channels = saved;
            detector = savedDetector;
            limiterGain = savedLimiterGain;
            return false;
        }
    }

    for (int i = 0; i < count; ++i)
    {
        chunkOutput[0][i] = dsp::leftOf (post[i]);
        chunkOutput[1][i] = dsp::rightOf (post[i]);
    }

    // Without reduction the gain is exactly 1, which cannot lower the minimum.
    for (int i = 0; i < count; ++i)
        if (grAt[i] > 0.0f)
            meterMin = std::min (meterMin, vd::reductionGain (grAt[i]));
    return true;
}

void VorskEngine::processSample (int i, float& l, float& r)
{
    const float gain = compressorGain (i);
    const dsp::Pair post = channels.process ({ staged[i] * gain, row (i) }, shared);
    dsp::Pair mixed;
    const dsp::Pair out = limitAndMix (i, post, l, r, mixed);
    l = dsp::leftOf (out);
    r = dsp::rightOf (out);

    // The rest of the chunk is staged again from the cleared channels.
    if (isBad (out, mixed))
    {
        reset();
        l = 0.0f;
        r = 0.0f;
        stageChannels (i + 1);
    }

    // Without reduction the gain is exactly 1, which cannot lower the minimum.
    const float gr = grAt[i];
    if (gr > 0.0f)
        meterMin = std::min (meterMin, vd::reductionGain (gr));
}

void VorskEngine::traceValues (int i, float& lfoPoint, float& modPoint) const
{
    const float* v = row (i);
    lfoPoint = v[pDepth] * lfoAt[0][i];
    modPoint = std::clamp (v[pPressure] * lfoAt[0][i] + grAt[i] / -24.0f, -1.0f, 1.0f);
}

void VorskEngine::publishBlock() { readout.engineMeter.exchange (meterMin); }

template class EngineFrame<VorskEngine>;
