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
    const float lfoL = vd::pulseShape (lfo.value (0.0f, 0.0f, 0.0f), v[pPulse]);
    const float lfoR = vd::pulseShape (lfo.value (0.5f * v[pSpread], 0.0f, 0.0f), v[pPulse]);

    const float preL = left.pre (l, smoother, lfoL, scream, coeffs);
    const float preR = right.pre (r, smoother, lfoR, scream, coeffs);

    // Linked compressor; the left channel's LFO pumps the one threshold.
    const float peak = std::max (std::abs (preL), std::abs (preR));
    const float c = peak > detector ? coeffs.fastAttack
                                    : std::exp (-1.0f / ((std::max (v[pRelease], 0.01f) * 0.001f) * sampleRate));
    detector = vd::detectorStep (detector, peak, c);
    const float level = vd::levelDb (detector);
    const float threshold = vd::thresholdDb (v[pSquash], v[pVorsk], v[pPressure], lfoL);
    const float slope = vd::slope (vd::ratio (v[pSquash], v[pVorsk]));
    const float gr = vd::gainReductionDb (level - threshold, slope);
    const float gain = dsp::dbToGain (vd::makeupDb (threshold, slope) - gr, -100.0f);
    meterMin = std::min (meterMin, vd::reductionGain (gr));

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
