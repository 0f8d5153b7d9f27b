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
    coeffs = Channel::Coefficients (sampleRate);
    limiterRelease = std::exp (-1.0f / (sampleRate * 0.06f));
    lowCutK.clear();
    compRelease.clear();
}

void VorskEngine::reset()
{
    left.clear();
    right.clear();
    detector = 0.0f;
    limiterGain = 1.0f;
}

void VorskEngine::beginBlock()
{
    scream = toggleOn (pScream);
    limiterOn = toggleOn (pLimiter);
    meterMin = 1.0f;
}

void VorskEngine::processSample (float& l, float& r)
{
    const auto& v = smoother.v;

    lfo.advance (v[pSpeed], 0.0f, sampleRate);
    const float sineL = lfo.value (0.0f, 0.0f, 0.0f);
    const float sineR = lfo.value (0.5f * v[pSpread], 0.0f, 0.0f);
    const float lfoL = vd::pulseShape (sineL, v[pPulse]);
    const float lfoR = vd::pulseShape (sineR, v[pPulse]);

    const float rate = sampleRate;
    coeffs.lowCutK =
        lowCutK.get (v[pLowcut], [rate] (float hz) { return 1.0f - dsp::onePolePole (std::max (hz, 1.0f), rate); });

    const auto swL = left.preSweep (l, smoother, lfoL, scream, coeffs);
    const auto swR = right.preSweep (r, smoother, lfoR, scream, coeffs);
    const float fcL = dsp::exp2 (swL.oct) * v[pCutoff];
    const float fcR = dsp::exp2 (swR.oct) * v[pCutoff];
    const float gL = dsp::svfG (fcL, rate);
    const float gR = dsp::svfG (fcR, rate);
    const float preL = left.preFilter (swL, gL, v[pBandpass]);
    const float preR = right.preFilter (swR, gR, v[pBandpass]);

    // Linked compressor; the left channel's LFO pumps the one threshold. The
    // detector attacks in 1 ms (the punch's fast attack pole) and releases
    // with "release".
    const float peak = std::max (std::abs (preL), std::abs (preR));
    const float c = peak > detector
                        ? coeffs.fastAttack
                        : compRelease.get (v[pRelease],
                                           [rate] (float ms)
                                           { return std::exp (-1.0f / ((std::max (ms, 0.01f) * 0.001f) * rate)); });
    detector = vd::detectorStep (detector, peak, c);
    const float level = vd::levelDb (detector);
    const float threshold = vd::thresholdDb (v[pSquash], v[pVorsk], v[pPressure], lfoL);
    const float slope = vd::slope (vd::ratio (v[pSquash], v[pVorsk]));
    const float gr = vd::gainReductionDb (level - threshold, slope);
    const float gain = dsp::dbToGain (vd::makeupDb (threshold, slope) - gr, -100.0f);

    float postL = left.post (preL * gain, smoother, scream, coeffs);
    float postR = right.post (preR * gain, smoother, scream, coeffs);

    if (limiterOn)
    {
        const float p = std::max (std::abs (postL), std::abs (postR));
        limiterGain = vd::limiterStep (limiterGain, vd::limiterTarget (p, v[pCeiling]), limiterRelease);
        postL = postL * limiterGain;
        postR = postR * limiterGain;
    }

    const float mixedL = dsp::mixAndGain (postL, l * v[pInput], v[pMix], v[pOutput]);
    const float mixedR = dsp::mixAndGain (postR, r * v[pInput], v[pMix], v[pOutput]);
    l = dsp::ceilingClip (mixedL, v[pCeiling]);
    r = dsp::ceilingClip (mixedR, v[pCeiling]);

    // The ceiling's clipper turns NaN into its positive limit, so the guard
    // also looks at what goes into it: a NaN or infinity in the wet or dry
    // signal would otherwise leave the channel state poisoned for good.
    if (dsp::isNonFinite (l) || dsp::isNonFinite (r) || dsp::isNonFinite (mixedL) || dsp::isNonFinite (mixedR))
    {
        reset();
        l = 0.0f;
        r = 0.0f;
    }

    // Without reduction the gain is exactly 1, which cannot lower the minimum.
    if (gr > 0.0f)
        meterMin = std::min (meterMin, vd::reductionGain (gr));

    lastLfoL = lfoL;
    lastGrDb = gr;
}

void VorskEngine::traceValues (float& lfoPoint, float& modPoint) const
{
    const auto& v = smoother.v;
    lfoPoint = v[pDepth] * lastLfoL;
    modPoint = std::clamp (v[pPressure] * lastLfoL + lastGrDb / -24.0f, -1.0f, 1.0f);
}

void VorskEngine::publishBlock() { readout.engineMeter.exchange (meterMin); }

template class EngineFrame<VorskEngine>;
