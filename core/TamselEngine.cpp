#include "core/TamselEngine.h"

#include "core/Shaping.h"

// Placeholder signal path until the real engine lands: the input through the
// output stage (mix, output gain, ceiling).

void TamselEngine::prepare (double newSampleRate, int)
{
    sampleRate = static_cast<float> (newSampleRate);
    smoother.primed = false;
}

void TamselEngine::reset() {}

void TamselEngine::beginBlock() {}

void TamselEngine::processSample (float& left, float& right)
{
    const auto& v = smoother.v;
    const float dryL = left * v[pInput];
    const float dryR = right * v[pInput];
    left = dsp::outputStage (dryL, dryL, v[pMix], v[pOutput], v[pCeiling]);
    right = dsp::outputStage (dryR, dryR, v[pMix], v[pOutput], v[pCeiling]);
}

void TamselEngine::traceValues (float& lfoPoint, float& modPoint) const
{
    lfoPoint = 0.0f;
    modPoint = 0.0f;
}

void TamselEngine::publishBlock() {}

template class EngineFrame<TamselEngine>;
