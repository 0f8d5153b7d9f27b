#pragma once

// The steps of TamselEngine::Channel. They live in a header so that the
// engine's per-sample work inlines them.

#include "core/FloatMath.h"
#include "core/Shaping.h"
#include "core/TamselEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

inline void TamselEngine::Channel::prepare (int lengthSamples)
{
    delay.resize (lengthSamples);
    clear (0);
    clear (1);
}

inline void TamselEngine::Channel::clear (int c)
{
    for (auto* f : { &state.filter1, &state.filter2, &state.squeakFilter })
    {
        f->ic1[c] = 0.0f;
        f->ic2[c] = 0.0f;
        f->low[c] = 0.0f;
        f->band[c] = 0.0f;
        f->high[c] = 0.0f;
    }
    for (auto& stage : state.allpass)
        stage[c] = 0.0f;
    state.phaserFb[c] = 0.0f;
    delay.clear (c);
    state.fbLowpass[c] = 0.0f;
    env[c] = 0.0f;
    state.dc.x1[c] = 0.0f;
    state.dc.y1[c] = 0.0f;
    state.pinchHeld[c] = 0.0f;
    state.pinchCount[c] = 0.0f;
    ringPhase[c] = 0.0f;
    state.squeakOut[c] = 0.0f;
    state.fbSig[c] = 0.0f;
}

inline void TamselEngine::Channel::front (const Chunk& c, int from, int to, Staged* staged, const Shared& shared)
{
    using dsp::Pair;
    using dsp::splat;
    const float sampleRate = shared.sampleRate;

    // Three passes, each sample in the order of the chain: the envelope, the
    // feedback delay and the sweep in octaves; the base-2 powers back to
    // back; then the ring modulator's phase and the tangents and sines, back
    // to back.
    Pair oct[chunkSize];
    for (int i = from; i < to; ++i)
    {
        const float* v = c.v[i];
        const Pair xin = dsp::pair (c.left[i], c.right[i]) * v[pInput];
        staged[i].env = dsp::follow (env, xin, 0.01f, 0.0005f);

        // Feedback tap: "fbtime" in samples, wobbled by up to 2 % at full jitter.
        const Pair lfo = dsp::pair (c.lfoLeft[i], c.lfoRight[i]);
        const float d0 = (v[pFbtime] * 0.001f) * sampleRate;
        const Pair d = ((0.02f * lfo) * v[pJitter] + 1.0f) * d0;
        staged[i].delay = d < 2.0f ? splat (2.0f) : dsp::min (splat (0.49f * sampleRate), d);

        // Cutoff modulation in octaves: LFO sweep (6 octaves at full depth and
        // sweep) plus the envelope's squelch (24 octaves per unit of envelope).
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

    // The resonator's cutoff often sits at its 9 kHz limit, sample after
    // sample, and the tangent of the same argument is the same float.
    Pair value[numCalls][chunkSize];
    const auto tan = [] (float w) { return std::tan (w); };
    for (const int k : { filter1At, filter2At, warpAt })
        for (int i = from; i < to; ++i)
            if (on[k][i])
                for (int lane = 0; lane < 2; ++lane)
                    value[k][i][lane] = tan (angle[k][i][lane]);
    for (int i = from; i < to; ++i)
        if (on[squeakAt][i])
            for (int lane = 0; lane < 2; ++lane)
                value[squeakAt][i][lane] = squeakTangent[lane].get (angle[squeakAt][i][lane], tan);
    for (int i = from; i < to; ++i)
        if (on[ringAt][i])
            for (int lane = 0; lane < 2; ++lane)
                value[ringAt][i][lane] = std::sin (angle[ringAt][i][lane]);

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

inline dsp::Pair TamselEngine::Channel::feed (const float* v, dsp::Pair xin, dsp::Pair tap, const Shared& shared)
{
    using dsp::Pair;
    using dsp::softClip;

    // Damping: "damp" 0 gives a coefficient of 0.98, 1 gives 0.05.
    State& s = state;
    s.fbLowpass = (tap - s.fbLowpass) * ((1.0f - v[pDamp]) * 0.93f + 0.05f) + s.fbLowpass;

    float gain = (shared.respeak ? 1.08f : 1.0f) * (v[pFeedback] * 1.3f);
    gain = (shared.scream ? 1.1f : 1.0f) * gain;

    // A loop hot enough to sustain itself gets a whisper of noise so that it
    // can start from silence.
    Pair t = s.fbLowpass;
    if (gain > 0.95f)
        t = t + dsp::pair (s.rng[0].uniform (-0.0001f, 0.0001f), s.rng[1].uniform (-0.0001f, 0.0001f));
    s.fbSig = softClip (gain * t);

    const Pair u = s.fbSig + xin;
    const Pair driven = softClip ((v[pDrive] * 14.0f + 1.0f) * u) / (v[pDrive] * 1.5f + 1.0f);
    return softClip (driven * 0.8f) * 1.25f;
}

inline dsp::Pair TamselEngine::Channel::filters (const float* v, dsp::Pair in1, const Staged& st)
{
    using dsp::Pair;
    State& s = state;
    s.filter1.tick (in1, st.filter1.a1, st.filter1.a2, st.filter1.a3, dsp::splat (st.k1));
    const Pair k2 = dsp::splat (st.k2);
    s.filter2.tick (s.filter1.low, st.filter2.a1, st.filter2.a2, st.filter2.a3, k2);

    // Low-pass at 0, normalised band-pass lifted by 1.6 at 0.5, high-pass at 1.
    return dsp::svfBlend (s.filter2, (s.filter2.band * k2) * 1.6f, v[pBandpass]);
}

inline dsp::Pair TamselEngine::Channel::warp (const float* v, dsp::Pair y, const Staged& st)
{
    // Four first-order all-passes with feedback.
    const float amount = v[pWarp];
    if (!(amount > 0.001f))
        return y;
    State& s = state;
    const dsp::Pair a = st.allpassA;
    dsp::Pair x = (amount * s.phaserFb) * 0.7f + y;
    for (auto& stage : s.allpass)
    {
        const dsp::Pair out = a * x + stage;
        stage = x - a * out;
        x = out;
    }
    s.phaserFb = dsp::softClip (x);
    return (x - y) * amount + y;
}

inline dsp::Pair
TamselEngine::Channel::ringAndSqueak (const float* v, dsp::Pair y, const Staged& st, const Shared& shared)
{
    using dsp::Pair;
    const float mutation = v[pMutation];
    if (mutation > 0.001f)
        y = (1.0f - mutation) * y + ((st.ringSin * y) * mutation) * 1.4f;

    const float squeak = v[pSqueak];
    if (shared.scream || squeak > 0.001f)
    {
        // Scream drives the resonator 2.5 times harder and adds half of it.
        State& s = state;
        const float h = shared.scream ? 2.5f : 1.0f;
        const float e = shared.scream ? 0.5f : 0.0f;
        const Pair ks = dsp::splat (st.squeakK);
        s.squeakFilter.tick (h * y, st.squeak.a1, st.squeak.a2, st.squeak.a3, ks);
        s.squeakOut = dsp::softClip ((squeak * 40.0f + 8.0f) * (s.squeakFilter.band * ks));
        y = y + ((e + squeak) * s.squeakOut) * 1.5f;
    }
    return y;
}

inline dsp::Pair TamselEngine::Channel::twistAndMorph (const float* v, dsp::Pair y)
{
    // Twist: an offset into the soft clipper, the offset's own image taken away.
    const float twist = v[pTwist];
    if (twist > 0.001f)
        y = (dsp::softClip (y * (twist * 6.0f + 1.0f) + twist * 0.5f) - dsp::softClip (twist * 0.5f)) / (twist + 1.0f);

    // Morph: sine fold.
    const float morph = v[pMorph];
    if (morph > 0.001f)
    {
        const dsp::Pair angle = (((morph * 7.0f + 1.0f) * y) * dsp::pi) * 0.5f;
        y = y + (dsp::perLane (angle, [] (float w) { return std::sin (w); }) - y) * morph;
    }
    return y;
}

inline dsp::Pair TamselEngine::Channel::pinch (const float* v, dsp::Pair y, float steps)
{
    // Pinch: hold for 1..41 samples, quantise to 32768..4 steps per unit.
    const float amount = v[pPinch];
    if (!(amount > 0.001f))
        return y;
    State& s = state;
    const float hold = (amount * amount) * 40.0f + 1.0f;
    s.pinchCount = s.pinchCount + 1.0f;
    const auto due = s.pinchCount >= hold;
    s.pinchCount = due ? s.pinchCount - hold : s.pinchCount;
    s.pinchHeld = due ? y : s.pinchHeld;
    const dsp::Pair z = dsp::perLane (s.pinchHeld * steps, [] (float w) { return std::round (w); }) / steps;
    return y + (z - y) * std::min (amount * 1.5f, 1.0f);
}

inline dsp::Pair TamselEngine::Channel::close (dsp::Pair y)
{
    // The whole processed signal feeds back; never a NaN.
    delay.write (y);
    return state.dc.process (y);
}

inline dsp::Pair TamselEngine::Channel::process (const Input& in, const Staged& st, const Shared& shared)
{
    const float* v = in.v;
    const dsp::Pair xin = in.x * v[pInput];
    const dsp::Pair tap = delay.read (st.delay);
    dsp::Pair y = filters (v, feed (v, xin, tap, shared), st);
    y = warp (v, y, st);
    y = ringAndSqueak (v, y, st, shared);
    y = twistAndMorph (v, y);
    return close (pinch (v, y, in.pinchSteps));
}

inline bool TamselEngine::Channel::tapsBeforeChunk (const Staged* staged, int count) const
{
    // A read at d samples behind touches the two samples around d, plus one
    // for the rounding of the read position; it must not reach a sample
    // that the chunk writes, nor go round the line into one.
    for (int c = 0; c < 2; ++c)
    {
        const float shortest = static_cast<float> (count + 4);
        const float longest = static_cast<float> (delay.length() - count - 6);
        for (int i = 0; i < count; ++i)
        {
            const float d = staged[i].delay[c];
            if (!(d >= shortest && d <= longest)) // a NaN fails too
                return false;
        }
    }
    return true;
}

inline bool TamselEngine::Channel::processChunk (const Chunk& c,
                                                 int count,
                                                 const Staged* staged,
                                                 const Shared& shared,
                                                 Out* out,
                                                 float& squeakPeak,
                                                 float& feedbackPeak)
{
    if (c.steady)
        return runChunk<true> (c, count, staged, shared, out, squeakPeak, feedbackPeak);
    return runChunk<false> (c, count, staged, shared, out, squeakPeak, feedbackPeak);
}

template<bool steady>
bool TamselEngine::Channel::runChunk (const Chunk& c,
                                      int count,
                                      const Staged* staged,
                                      const Shared& shared,
                                      Out* out,
                                      float& squeakPeak,
                                      float& feedbackPeak)
{
    // While the controls stand still, one copy of them serves every sample,
    // and what follows from them alone is worked out once for the chunk.
    float held[numParams];
    if (steady)
        std::memcpy (held, c.v[0], sizeof held);
    const auto valuesAt = [&] (int i) -> const float* { return steady ? held : c.v[i]; };

    // Each stage over the whole chunk before the next: within a stage, what
    // one sample hands to the next is short (a filter state, the phaser's
    // feedback), so the samples' longer chains overlap. The feedback taps
    // all reach back before the chunk, so they are read before anything of
    // the chunk is written.
    dsp::Pair y[chunkSize];
    const int start = delay.writePos;
    const int n = delay.length();
    for (int i = 0; i < count; ++i)
    {
        const float* v = valuesAt (i);
        const dsp::Pair xin = dsp::pair (c.left[i], c.right[i]) * v[pInput];
        const dsp::Pair tap = delay.readAt (start + i < n ? start + i : start + i - n, staged[i].delay);
        out[i].xin = xin;
        y[i] = feed (v, xin, tap, shared);
        feedbackPeak = std::max (feedbackPeak, std::abs (dsp::leftOf (state.fbSig)));
    }
    for (int i = 0; i < count; ++i)
        y[i] = filters (valuesAt (i), y[i], staged[i]);
    for (int i = 0; i < count; ++i)
        y[i] = warp (valuesAt (i), y[i], staged[i]);
    for (int i = 0; i < count; ++i)
    {
        y[i] = ringAndSqueak (valuesAt (i), y[i], staged[i], shared);
        squeakPeak = std::max (squeakPeak, std::abs (dsp::leftOf (state.squeakOut)));
    }
    for (int i = 0; i < count; ++i)
        y[i] = twistAndMorph (valuesAt (i), y[i]);
    for (int i = 0; i < count; ++i)
    {
        const dsp::Pair wet = close (pinch (valuesAt (i), y[i], c.pinchSteps[steady ? 0 : i]));
        out[i].wet = wet;
        const dsp::Pair xin = out[i].xin;
        if (dsp::isNonFinite (wet[0]) || dsp::isNonFinite (wet[1]) || dsp::isNonFinite (xin[0]) ||
            dsp::isNonFinite (xin[1]))
            return false;
    }
    return true;
}
