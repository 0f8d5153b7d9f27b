#pragma once

// The steps of TamselEngine::Channel. They live in a header so that the
// engine's per-sample work inlines them.

#include "core/FloatMath.h"
#include "core/Shaping.h"
#include "core/TamselEngine.h"

#include <algorithm>
#include <cmath>

inline void TamselEngine::Channel::prepare (int lengthSamples)
{
    for (int c = 0; c < 2; ++c)
    {
        delay[c].resize (lengthSamples);
        clear (c);
    }
}

inline void TamselEngine::Channel::clear (int c)
{
    for (auto* f : { &filter1, &filter2, &squeakFilter })
    {
        f->ic1[c] = 0.0f;
        f->ic2[c] = 0.0f;
        f->low[c] = 0.0f;
        f->band[c] = 0.0f;
        f->high[c] = 0.0f;
    }
    for (auto& state : allpass)
        state[c] = 0.0f;
    phaserFb[c] = 0.0f;
    delay[c].clear();
    fbLowpass[c] = 0.0f;
    env[c] = 0.0f;
    dc.x1[c] = 0.0f;
    dc.y1[c] = 0.0f;
    pinchHeld[c] = 0.0f;
    pinchCount[c] = 0.0f;
    ringPhase[c] = 0.0f;
    squeakOut[c] = 0.0f;
    fbSig[c] = 0.0f;
}

inline void TamselEngine::Channel::front (const Chunk& c, int from, int to, Staged* staged, const Shared& shared)
{
    using dsp::Pair;
    using dsp::splat;
    const float sampleRate = shared.sampleRate;

    // Three passes, each sample in the order of the chain: the envelope and
    // the sweep in octaves; the base-2 powers back to back; then the ring
    // modulator's phase and the tangents and sines, back to back.
    Pair oct[chunkSize];
    for (int i = from; i < to; ++i)
    {
        const float* v = c.v[i];
        const Pair xin = dsp::pair (c.left[i], c.right[i]) * v[pInput];
        staged[i].env = dsp::follow (env, xin, 0.01f, 0.0005f);

        // Cutoff modulation in octaves: LFO sweep (6 octaves at full depth and
        // sweep) plus the envelope's squelch (24 octaves per unit of envelope).
        const Pair lfo = dsp::pair (c.lfoLeft[i], c.lfoRight[i]);
        oct[i] = ((lfo * v[pDepth]) * v[pSweep]) * 6.0f + (env * v[pSquelch]) * 24.0f;
    }

    Pair f1[chunkSize], f2[chunkSize];
    for (int i = from; i < to; ++i)
    {
        const auto exp2 = [] (float x) { return dsp::exp2 (x); };
        f1[i] = dsp::perLane (oct[i], exp2) * c.v[i][pCutoff1];
        f2[i] = dsp::perLane (oct[i] * 0.8f, exp2) * c.v[i][pCutoff2];
    }

    // The angles of the tangents and the ring modulator's phase; then the
    // tangents and sines in loops of calls alone; then the coefficients. A
    // stage that is off makes no call.
    enum
    {
        filter1At,
        filter2At,
        warpAt,
        ringAt,
        squeakAt,
        numCalls
    };
    Pair angle[numCalls][chunkSize];
    bool on[numCalls][chunkSize];
    for (int i = from; i < to; ++i)
    {
        const float* v = c.v[i];
        Staged& st = staged[i];

        float r, q;
        if (shared.respeak)
        {
            r = std::min (v[pResonance] * 0.6f + 0.4f, 1.0f);
            q = 0.995f;
        }
        else
        {
            r = v[pResonance];
            q = 0.97f;
        }
        st.k1 = (1.0f - q * r) * 2.0f;
        st.k2 = (r * -0.85f + 1.0f) * 2.0f;
        angle[filter1At][i] = dsp::svfGAngle (f1[i], sampleRate);
        angle[filter2At][i] = dsp::svfGAngle (f2[i], sampleRate);
        on[filter1At][i] = true;
        on[filter2At][i] = true;

        // Warp: the all-passes sit an octave below filter 1, held within
        // 60 Hz .. 0.4 x rate. Written out rather than std::clamp, whose
        // bounds would cross at sample rates below 150 Hz.
        on[warpAt][i] = v[pWarp] > 0.001f;
        if (on[warpAt][i])
        {
            const Pair fwWanted = 0.5f * f1[i];
            const Pair fwTop = splat (0.4f * sampleRate);
            const Pair fw = fwWanted < 60.0f ? splat (60.0f) : (fwTop < fwWanted ? fwTop : fwWanted);
            angle[warpAt][i] = dsp::pi * fw / sampleRate;
        }

        // Mutation: ring modulation at a quarter of filter 2's cutoff; the
        // phase stands still while the stage is off.
        on[ringAt][i] = v[pMutation] > 0.001f;
        if (on[ringAt][i])
        {
            Pair fm = dsp::min (splat (5000.0f), 0.25f * f2[i]);
            fm = fm < 5.0f ? splat (5.0f) : fm;
            const Pair p = ringPhase + fm / sampleRate;
            ringPhase = p - dsp::perLane (p, [] (float w) { return std::floor (w); });
            angle[ringAt][i] = dsp::twoPi * ringPhase;
        }
        st.ringPhase = ringPhase;

        // Squeak: a narrow band-pass one octave plus 400 Hz above filter 1.
        const float squeak = v[pSqueak];
        on[squeakAt][i] = shared.scream || squeak > 0.001f;
        if (on[squeakAt][i])
        {
            const float qs = shared.scream ? squeak * 240.0f + 160.0f : squeak * 70.0f + 6.0f;
            Pair fs = dsp::min (splat (9000.0f), f1[i] * 2.0f + 400.0f);
            fs = fs < 300.0f ? splat (300.0f) : fs;
            st.squeakK = 1.0f / qs;
            angle[squeakAt][i] = dsp::svfGAngle (fs, sampleRate);
        }
    }

    Pair value[numCalls][chunkSize];
    for (int k = filter1At; k < numCalls; ++k)
        for (int i = from; i < to; ++i)
            if (on[k][i])
                for (int lane = 0; lane < 2; ++lane)
                    value[k][i][lane] = k == ringAt ? std::sin (angle[k][i][lane]) : std::tan (angle[k][i][lane]);

    for (int i = from; i < to; ++i)
    {
        Staged& st = staged[i];
        st.filter1 = dsp::SvfPairCoefficients (value[filter1At][i], st.k1);
        st.filter2 = dsp::SvfPairCoefficients (value[filter2At][i], st.k2);
        if (on[warpAt][i])
            st.allpassA = (value[warpAt][i] - 1.0f) / (value[warpAt][i] + 1.0f);
        if (on[ringAt][i])
            st.ringSin = value[ringAt][i];
        if (on[squeakAt][i])
            st.squeak = dsp::SvfPairCoefficients (value[squeakAt][i], st.squeakK);
    }
}

inline dsp::Pair TamselEngine::Channel::process (const Input& in, const Staged& st, const Shared& shared)
{
    using dsp::Pair;
    using dsp::softClip;
    using dsp::splat;
    const float* v = in.v;
    const float sampleRate = shared.sampleRate;

    const Pair xin = in.x * v[pInput];

    // Feedback tap: "fbtime" in samples, wobbled by up to 2 % at full jitter.
    const float d0 = (v[pFbtime] * 0.001f) * sampleRate;
    Pair d = ((0.02f * in.lfo) * v[pJitter] + 1.0f) * d0;
    d = d < 2.0f ? splat (2.0f) : dsp::min (splat (0.49f * sampleRate), d);
    const Pair tap = dsp::pair (delay[0].read (d[0]), delay[1].read (d[1]));

    // Damping: "damp" 0 gives a coefficient of 0.98, 1 gives 0.05.
    fbLowpass = (tap - fbLowpass) * ((1.0f - v[pDamp]) * 0.93f + 0.05f) + fbLowpass;

    float gain = (shared.respeak ? 1.08f : 1.0f) * (v[pFeedback] * 1.3f);
    gain = (shared.scream ? 1.1f : 1.0f) * gain;

    // A loop hot enough to sustain itself gets a whisper of noise so that it
    // can start from silence.
    Pair t = fbLowpass;
    if (gain > 0.95f)
        t = t + dsp::pair (rng[0].uniform (-0.0001f, 0.0001f), rng[1].uniform (-0.0001f, 0.0001f));
    fbSig = softClip (gain * t);

    const Pair u = fbSig + xin;
    const Pair driven = softClip ((v[pDrive] * 14.0f + 1.0f) * u) / (v[pDrive] * 1.5f + 1.0f);

    const Pair in1 = softClip (driven * 0.8f) * 1.25f;
    filter1.tick (in1, st.filter1.a1, st.filter1.a2, st.filter1.a3, splat (st.k1));
    const Pair k2 = splat (st.k2);
    filter2.tick (filter1.low, st.filter2.a1, st.filter2.a2, st.filter2.a3, k2);

    // Low-pass at 0, normalised band-pass at 0.5, high-pass at 1.
    const Pair bpN = (filter2.band * k2) * 1.6f;
    const float b = v[pBandpass];
    Pair y;
    if (b < 0.5f)
        y = (bpN - filter2.low) * (b + b) + filter2.low;
    else
        y = (filter2.high - bpN) * ((b - 0.5f) * 2.0f) + bpN;

    // Warp: four first-order all-passes with feedback.
    const float warp = v[pWarp];
    if (warp > 0.001f)
    {
        const Pair a = st.allpassA;
        Pair x = (warp * phaserFb) * 0.7f + y;
        for (auto& state : allpass)
        {
            const Pair out = a * x + state;
            state = x - a * out;
            x = out;
        }
        phaserFb = softClip (x);
        y = (x - y) * warp + y;
    }

    const float mutation = v[pMutation];
    if (mutation > 0.001f)
        y = (1.0f - mutation) * y + ((st.ringSin * y) * mutation) * 1.4f;

    const float squeak = v[pSqueak];
    if (shared.scream || squeak > 0.001f)
    {
        // Scream drives the resonator 2.5 times harder and adds half of it.
        const float h = shared.scream ? 2.5f : 1.0f;
        const float e = shared.scream ? 0.5f : 0.0f;
        const Pair ks = splat (st.squeakK);
        squeakFilter.tick (h * y, st.squeak.a1, st.squeak.a2, st.squeak.a3, ks);
        squeakOut = softClip ((squeak * 40.0f + 8.0f) * (squeakFilter.band * ks));
        y = y + ((e + squeak) * squeakOut) * 1.5f;
    }

    // Twist: an offset into the soft clipper, the offset's own image taken away.
    const float twist = v[pTwist];
    if (twist > 0.001f)
        y = (softClip (y * (twist * 6.0f + 1.0f) + twist * 0.5f) - dsp::softClip (twist * 0.5f)) / (twist + 1.0f);

    // Morph: sine fold.
    const float morph = v[pMorph];
    if (morph > 0.001f)
    {
        const Pair angle = (((morph * 7.0f + 1.0f) * y) * dsp::pi) * 0.5f;
        y = y + (dsp::perLane (angle, [] (float w) { return std::sin (w); }) - y) * morph;
    }

    // Pinch: hold for 1..41 samples, quantise to 32768..4 steps per unit.
    const float pinch = v[pPinch];
    if (pinch > 0.001f)
    {
        const float hold = (pinch * pinch) * 40.0f + 1.0f;
        pinchCount = pinchCount + 1.0f;
        const auto due = pinchCount >= hold;
        pinchCount = due ? pinchCount - hold : pinchCount;
        pinchHeld = due ? y : pinchHeld;
        const float s = in.pinchSteps;
        const Pair z = dsp::perLane (pinchHeld * s, [] (float w) { return std::round (w); }) / s;
        y = y + (z - y) * std::min (pinch * 1.5f, 1.0f);
    }

    // The whole processed signal feeds back; never a NaN.
    delay[0].write (y[0]);
    delay[1].write (y[1]);
    return dc.process (y);
}
