#pragma once

// The steps of VorskEngine::Channel. They live in a header so that the
// engine's per-sample work inlines them.

#include "core/FloatMath.h"
#include "core/Shaping.h"
#include "core/VorskDynamics.h"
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

inline void VorskEngine::Channel::front (const Chunk& c, int from, int to, dsp::Pair* staged, const Shared& shared)
{
    using dsp::Pair;
    using dsp::splat;
    const auto& co = shared.co;

    // Three passes, each sample in the order of the chain: everything up to
    // the filter's sweep; the base-2 powers and tangents back to back; then
    // the filter itself.
    Pair u[chunkSize], k[chunkSize], oct[chunkSize];
    for (int i = from; i < to; ++i)
    {
        const float* v = c.v[i];
        const Pair xin = dsp::pair (c.left[i], c.right[i]) * v[pInput];

        const Pair h = xin - dsp::onePole (lowCutLp, xin, splat (c.lowCutK[i]));

        const Pair driven = dsp::vorsk::preDrive (h, v[pZelpdrive]);

        // Sub-octave: a square at half the fundamental, flipped on each upward
        // zero crossing of the tracked signal and carrying its level.
        const Pair track = dsp::onePole (subTrack, driven, splat (co.subTrackK));
        subSign = ((track > 0.0f) & (subPrev <= 0.0f)) ? -subSign : subSign;
        subPrev = track;
        const Pair subLevel = dsp::follow (subEnv, track, 0.01f, 0.001f);
        const Pair sub = dsp::onePole (subLp, subLevel * subSign, splat (co.subLpK));
        const Pair m = (sub + sub) * v[pSubdeep] + driven;

        const Pair s = (dsp::onePole (bassLp, m, splat (co.bassK)) * v[pSubbass]) * 2.0f + m;
        const Pair env = dsp::follow (squelchEnv, s, 0.01f, 0.0005f);

        // The LFO adds up to half a unit of resonance through "squeeze";
        // scream keeps the filter near self-oscillation and drives into it.
        const Pair lfo = dsp::pair (c.lfoLeft[i], c.lfoRight[i]);
        const Pair r = v[pResonance] + ((lfo * 0.5f + 0.5f) * v[pSqueeze]) * 0.5f;
        Pair rq;
        if (shared.scream)
        {
            rq = dsp::min (splat (0.985f), dsp::max (splat (0.97f), r));
            u[i] = dsp::softClip (s * 3.0f);
        }
        else
        {
            rq = dsp::min (splat (0.985f), r);
            u[i] = s;
        }
        k[i] = (rq * -0.98f + 1.0f) * 2.0f;

        // LFO sweep of up to 4 octaves, envelope sweep of up to 20.
        oct[i] = (lfo * v[pDepth]) * 4.0f + (v[pSquelch] * env) * 20.0f;
    }

    // The cutoff's base-2 powers and the filter's tangents, each in a loop
    // of calls alone.
    Pair g[chunkSize];
    for (int i = from; i < to; ++i)
        for (int lane = 0; lane < 2; ++lane)
            g[i][lane] = dsp::exp2 (oct[i][lane]);
    for (int i = from; i < to; ++i)
        g[i] = dsp::svfGAngle (g[i] * c.v[i][pCutoff], shared.sampleRate);
    for (int i = from; i < to; ++i)
        for (int lane = 0; lane < 2; ++lane)
            g[i][lane] = std::tan (g[i][lane]);

    for (int i = from; i < to; ++i)
    {
        const dsp::SvfPairCoefficients co (g[i], k[i]);
        filter.tick (u[i], co.a1, co.a2, co.a3, k[i]);

        // "bandpass" blends low-pass (0), the normalised band-pass lifted by
        // 1.6 (0.5) and high-pass (1).
        const float b = c.v[i][pBandpass];
        staged[i] = dsp::svfBlend (filter, (filter.band * k[i]) * 1.6f, b);
    }
}

inline dsp::Pair VorskEngine::Channel::process (const Input& in, const Shared& shared)
{
    const dsp::Pair x = in.x;
    const float* v = in.v;
    using dsp::Pair;
    using dsp::splat;
    const auto& co = shared.co;

    // Punch: boosts only rising transients, where the fast envelope runs ahead
    // of the slow one; by at most 1 + 3 * punch.
    const Pair a = dsp::abs (x);
    const Pair cf = punchFast < a ? splat (co.fastAttack) : splat (co.fastRelease);
    punchFast = dsp::vorsk::detectorStep (punchFast, a, cf);
    const Pair cs = punchSlow < a ? splat (co.slowAttack) : splat (co.slowRelease);
    punchSlow = dsp::vorsk::detectorStep (punchSlow, a, cs);
    Pair t = (punchFast - punchSlow) / (punchSlow + 0.0001f);
    t = t < 0.0f ? splat (0.0f) : dsp::min (splat (1.5f), t);
    Pair y = (t * (v[pPunch] * 2.0f) + 1.0f) * x;

    // The shapers, each only when its amount is up.
    const float amount = v[pVorsk];
    if (amount > 0.001f)
        y = dsp::vorsk::saturate (y, amount, shared.scream);
    const float j = v[pJuice];
    if (j > 0.001f)
        y = dsp::vorsk::juice (y, j);
    const float morph = v[pMorph];
    if (morph > 0.001f)
        y = dsp::vorsk::morph (y, morph);
    const float q = v[pClip];
    if (q > 0.001f)
        y = dsp::vorsk::hardClip (y, q);

    return dc.process (y);
}
