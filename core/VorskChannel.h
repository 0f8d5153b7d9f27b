#pragma once

// The steps of VorskEngine::Channel. They live in a header so that the
// engine's per-sample work inlines them.

#include "core/FloatMath.h"
#include "core/Shaping.h"
#include "core/VorskEngine.h"
#include "core/VorskShapers.h"

#include <algorithm>
#include <cmath>

inline VorskEngine::Coefficients::Coefficients (float rate)
    : subTrackK (1.0f - dsp::onePolePole (150.0f, rate))
    , subLpK (1.0f - dsp::onePolePole (90.0f, rate))
    , bassK (1.0f - dsp::onePolePole (100.0f, rate))
    , fastAttack (std::exp (-1.0f / (rate * 0.001f)))
    , fastRelease (std::exp (-1.0f / (0.04f * rate)))
    , slowAttack (std::exp (-1.0f / (0.025f * rate)))
    , slowRelease (std::exp (-1.0f / (rate * 0.25f)))
{
}

inline void VorskEngine::Channel::front (const Chunk& c, int from, int to, Staged* staged, const Shared& shared)
{
    const auto& co = shared.co;

    // Three passes, each sample in the order of the chain: everything up to
    // the filter's sweep; the base-2 powers and tangents back to back; then
    // the filter itself.
    float u[chunkSize], k[chunkSize], oct[chunkSize];
    for (int i = from; i < to; ++i)
    {
        const float* v = c.v[i];
        const float xin = c.x[i] * v[pInput];

        const float h = xin - lowCutLp.process (xin, c.lowCutK[i]);

        const float driven = dsp::vorsk::preDrive (h, v[pZelpdrive]);

        // Sub-octave: a square at half the fundamental, flipped on each upward
        // zero crossing of the tracked signal and carrying its level.
        const float track = subTrack.process (driven, co.subTrackK);
        if (track > 0.0f && subPrev <= 0.0f)
            subSign = -subSign;
        subPrev = track;
        const float subLevel = subEnv.follow (track, 0.01f, 0.001f);
        const float sub = subLp.process (subLevel * subSign, co.subLpK);
        const float m = (sub + sub) * v[pSubdeep] + driven;

        const float s = (bassLp.process (m, co.bassK) * v[pSubbass]) * 2.0f + m;
        const float env = squelchEnv.follow (s, 0.01f, 0.0005f);

        // The LFO adds up to half a unit of resonance through "squeeze";
        // scream keeps the filter near self-oscillation and drives into it.
        const float lfo = c.lfo[i];
        const float r = v[pResonance] + ((lfo * 0.5f + 0.5f) * v[pSqueeze]) * 0.5f;
        float rq;
        if (shared.scream)
        {
            rq = std::min (0.985f, std::max (0.97f, r));
            u[i] = dsp::softClip (s * 3.0f);
        }
        else
        {
            rq = std::min (0.985f, r);
            u[i] = s;
        }
        k[i] = (rq * -0.98f + 1.0f) * 2.0f;

        // LFO sweep of up to 4 octaves, envelope sweep of up to 20.
        oct[i] = (lfo * v[pDepth]) * 4.0f + (v[pSquelch] * env) * 20.0f;
    }

    dsp::Svf::Coefficients filterK[chunkSize];
    for (int i = from; i < to; ++i)
    {
        const float fc = dsp::exp2 (oct[i]) * c.v[i][pCutoff];
        filterK[i] = dsp::Svf::coefficients (dsp::svfG (fc, shared.sampleRate), k[i]);
    }

    for (int i = from; i < to; ++i)
    {
        filter.tick (u[i], filterK[i]);

        // "bandpass" blends low-pass (0), the normalised band-pass lifted by
        // 1.6 (0.5) and high-pass (1).
        const float b = c.v[i][pBandpass];
        const float bpN = (filter.band * k[i]) * 1.6f;
        if (b < 0.5f)
            staged[i].pre = (bpN - filter.low) * (b + b) + filter.low;
        else
            staged[i].pre = (filter.high - bpN) * ((b - 0.5f) * 2.0f) + bpN;
    }
}

inline float VorskEngine::Channel::process (float x, const float* v, const Shared& shared)
{
    const auto& co = shared.co;

    // Punch: boosts only rising transients, where the fast envelope runs ahead
    // of the slow one; by at most 1 + 3 * punch.
    const float a = std::abs (x);
    const float cf = punchFast < a ? co.fastAttack : co.fastRelease;
    punchFast = (1.0f - cf) * (a - punchFast) + punchFast;
    const float cs = punchSlow < a ? co.slowAttack : co.slowRelease;
    punchSlow = (1.0f - cs) * (a - punchSlow) + punchSlow;
    float t = (punchFast - punchSlow) / (punchSlow + 0.0001f);
    t = t < 0.0f ? 0.0f : std::min (1.5f, t);
    float y = (t * (v[pPunch] * 2.0f) + 1.0f) * x;

    if (v[pVorsk] > 0.001f)
        y = dsp::vorsk::saturate (y, v[pVorsk], shared.scream);
    if (v[pJuice] > 0.001f)
        y = dsp::vorsk::juice (y, v[pJuice]);
    if (v[pMorph] > 0.001f)
        y = dsp::vorsk::morph (y, v[pMorph]);
    if (v[pClip] > 0.001f)
        y = dsp::vorsk::hardClip (y, v[pClip]);

    return dc.process (y);
}
