// The Tamsel engine against a second, deliberately plain model of it written
// out here formula by formula (no shared code with core/), compared sample for
// sample and bit for bit, readout included. Any change of operand order,
// grouping, clamp, maths function or state timing shows up as a mismatch.

#include "PlainModel.h"
#include "core/TamselEngine.h"
#include "support/EngineRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using Rig = EngineRig<TamselEngine>;

namespace model
{
using plain::filterG;
using plain::pi;
using plain::softClip;

// Lehmer generator with multiplier 48271 modulo 2^31−1; state must stay between 1 and 2^31−2, and
// each draw advances it once, so the model reproduces the engine's noise only if both draw at the
// same samples in the same order.
struct Gen
{
    int64_t state;

    float draw (float a, float b)
    {
        // The product is at most about 48271·2^31, roughly 1.0e14, which fits in int64_t, so the
        // modulo works on the exact value.
        state = (48271 * state) % 2147483647;
        // State minus 1 starts at 0, so u is at least 0 and, before float rounding, below 1; the
        // mapping (b − a)·u + a keeps the engine's operand order.
        const float u = static_cast<float> (state - 1) / 2147483648.0f;
        return (b - a) * u + a;
    }
};

using Filter = plain::Filter;

// The one LFO both channels share: advance runs once per sample, then value is read twice, with
// offset 0 for the left channel and half the spread for the right.
struct Lfo
{
    // phase stays in [0, 1) after each advance; shOld and shNew are the two ends of the
    // sample-and-hold glide; drift is the slowly wandering jitter value.
    float phase = 0, shNew = 0, shOld = 0, drift = 0;
    Gen gen { 1234 };

    // Draws a random number on every call, whatever j is, so the generator's position depends only
    // on the sample count and the number of wraps; returns drift scaled by j for value to add.
    float advance (float rate, float j, float rateHz)
    {
        const float u = gen.draw (-1.0f, 1.0f);
        // One-pole smoothing towards half the draw; the coefficient 0.0005·(40j + 1) is 0.0005 at
        // j = 0 and 0.0205 at j = 1.
        drift = ((0.5f * u - drift) * 0.0005f) * (j * 40.0f + 1.0f) + drift;
        const float jm = drift * j;
        // The increment rate/rateHz is stretched by 1 + 1.5·jm; e.g. 7 Hz at 48000 Hz adds about
        // 0.000146 per sample when jm is 0.
        phase = (jm * 1.5f + 1.0f) * (rate / rateHz) + phase;
        // Subtracting the floor lands any overshoot back in [0, 1); only on a wrap does the
        // sample-and-hold move on and a second number get drawn.
        if (phase >= 1.0f)
        {
            phase = phase - ::floorf (phase);
            shOld = shNew;
            shNew = gen.draw (-1.0f, 1.0f);
        }
        return jm;
    }

    // Crossfades between five waves at the wrapped phase; shape 0 to 4 picks the pair, e.g. 3.6
    // gives i = 3 and f = 0.6, so 40 % square and 60 % sample-and-hold.
    float value (float offset, float shape, float jm) const
    {
        const float p = (phase + offset) - ::floorf (phase + offset);
        float w[5];
        w[0] = ::sinf ((2.0f * pi) * p);
        w[1] = 1.0f - 4.0f * std::fabs (p - 0.5f);
        w[2] = 2.0f * p - 1.0f;
        w[3] = p < 0.5f ? 1.0f : -1.0f;
        // The sample-and-hold glides from the old to the new value over the first eighth of a
        // cycle and then holds it.
        w[4] = shOld + (shNew - shOld) * std::min (8.0f * p, 1.0f);
        // std::clamp passes a NaN through, so NaN is caught separately and treated as shape 0, the
        // sine.
        float s = std::clamp (shape, 0.0f, 4.0f);
        if (std::isnan (shape))
            s = 0.0f;
        // Capping i at 3 keeps w[i + 1] inside the array; shape 4 gives i = 3 and f = 1, the pure
        // sample-and-hold.
        const int i = std::min (static_cast<int> (s), 3);
        const float f = s - static_cast<float> (i);
        const float x = w[i] * (1.0f - f) + w[i + 1] * f;
        // Jitter also pushes the output directly, by 0.6·jm, before the ±1 clamp.
        return std::clamp (x + 0.6f * jm, -1.0f, 1.0f);
    }
};

// One channel's state and per-sample path: feedback delay read, drive, two state-variable filters,
// then the optional phaser, ring, squeak, twist, morph and pinch stages, DC blocker, mix and
// ceiling.
struct Channel
{
    Filter filter1, filter2, squeakFilter;
    // States of the phaser's four first-order allpass stages.
    float allpass[4] {};
    float phaserFb = 0;
    // Feedback delay line; prepare sizes it to half a second, at least 8 samples, and clear zeroes
    // it without resizing.
    std::vector<float> delay;
    int writePos = 0;
    float fbLowpass = 0, env = 0, dcX1 = 0, dcY1 = 0;
    float pinchHeld = 0, pinchCount = 0, ringPhase = 0, squeakOut = 0, fbSig = 0;
    // Both channels seed 99 and draw under the same gain test, so they draw the same numbers in
    // step.
    Gen gen { 99 };

    // Leaves writePos and gen untouched, so a cleared channel keeps its write position and its
    // place in the noise sequence.
    void clear()
    {
        filter1 = filter2 = squeakFilter = Filter {};
        for (auto& a : allpass)
            a = 0;
        phaserFb = fbLowpass = env = dcX1 = dcY1 = 0;
        pinchHeld = pinchCount = ringPhase = squeakOut = fbSig = 0;
        std::fill (delay.begin(), delay.end(), 0.0f);
    }

    // Processes one sample; v holds the 28 smoothed values in parameter order and lfo is this
    // channel's LFO output in [−1, 1].
    float run (float x, const float* v, float lfo, bool scream, bool respeak, float sr)
    {
        const int L = static_cast<int> (delay.size());
        // The envelope follows the gained input, before any feedback is added to it.
        const float xin = x * v[24];
        plain::follow (env, xin, 0.01f, 0.0005f);

        // Delay in samples is v[22] milliseconds times the rate, e.g. 1.3 ms at 48000 Hz is 62.4
        // samples; the LFO moves it by up to ±2 % scaled by v[10].
        float d = (v[22] * 0.001f) * sr;
        d = ((0.02f * lfo) * v[10] + 1.0f) * d;
        // Two clamps in turn: first to 2 samples up to 0.49 s, then to 1 up to L − 3 samples so
        // the interpolation's second read stays inside the line; at the rates used here 0.49·rate
        // is already below L − 3.
        d = d < 2.0f ? 2.0f : std::min (0.49f * sr, d);
        d = d < 1.0f ? 1.0f : std::min (static_cast<float> (L - 3), d);
        // Read position behind writePos, wrapped into the line; e.g. writePos 10 and d 62.4 with L
        // 24000 give r ≈ 23947.6, so i = 23947 and fr ≈ 0.6.
        float r = static_cast<float> (writePos) - d;
        while (r < 0.0f)
            r = r + static_cast<float> (L);
        const int i = static_cast<int> (r);
        const float fr = r - static_cast<float> (i);
        const float s0 = delay[static_cast<size_t> (i % L)];
        const float s1 = delay[static_cast<size_t> ((i + 1) % L)];
        const float tap = (s1 - s0) * fr + s0;

        // Damping lowpass on the tap: its coefficient is 0.98 at v[23] = 0, down to 0.05 at v[23]
        // = 1.
        fbLowpass = (tap - fbLowpass) * ((1.0f - v[23]) * 0.93f + 0.05f) + fbLowpass;
        // Loop gain is 1.3·v[12], raised 8 % by respeak and 10 % by scream; v[12] = 0.74 with
        // respeak gives about 1.039.
        float gain = (respeak ? 1.08f : 1.0f) * (v[12] * 1.3f);
        gain = (scream ? 1.1f : 1.0f) * gain;
        float t = fbLowpass;
        // Noise is drawn only when the loop gain exceeds 0.95, so the generator advances only on
        // those samples.
        if (gain > 0.95f)
            t = t + gen.draw (-0.0001f, 0.0001f);
        // fbSig is kept in the channel for the feedback peak readout.
        fbSig = softClip (gain * t);
        const float u = fbSig + xin;
        // Drive raises the pre-clip gain to 1 + 14·v[13] and divides by 1 + 1.5·v[13] to hold the
        // level; at v[13] = 0 this is just softClip(u).
        const float driven = softClip ((v[13] * 14.0f + 1.0f) * u) / (v[13] * 1.5f + 1.0f);

        // Filter sweep in octaves: the LFO scaled by v[7] and v[9] over ±6 octaves, plus the
        // envelope scaled by v[16] at 24 octaves per unit of envelope.
        const float oct = ((lfo * v[7]) * v[9]) * 6.0f + (env * v[16]) * 24.0f;
        const float f1 = ::exp2f (oct) * v[0];
        const float f2 = ::exp2f (oct * 0.8f) * v[1];
        // Respeak lifts resonance to at least 0.4 + 0.6·v[2], capped at 1, and raises q, so at
        // full resonance k1 = 2(1 − q·res) falls from 0.06 to 0.01.
        float res = v[2], q = 0.97f;
        if (respeak)
        {
            res = std::min (v[2] * 0.6f + 0.4f, 1.0f);
            q = 0.995f;
        }
        const float in1 = softClip (driven * 0.8f) * 1.25f;
        const float k1 = (1.0f - q * res) * 2.0f;
        filter1.tick (in1, filterG (f1, sr), k1);
        const float k2 = (res * -0.85f + 1.0f) * 2.0f;
        filter2.tick (filter1.low, filterG (f2, sr), k2);
        // The band output is normalised by k2 and lifted 1.6 times; v[3] blends low to band over 0
        // to 0.5 and band to high over 0.5 to 1, e.g. 0.3 goes 60 % of the way from low to band.
        const float bpN = (filter2.band * k2) * 1.6f;
        const float b = v[3];
        float y =
            b < 0.5f ? (bpN - filter2.low) * (b + b) + filter2.low : (filter2.high - bpN) * ((b - 0.5f) * 2.0f) + bpN;

        // Each optional stage runs only above 0.001; while off its state is not updated, so it
        // resumes from where it stopped.
        if (v[4] > 0.001f)
        {
            // Allpass corner at half of f1, kept between 60 Hz and 0.4·rate; c is the bilinear
            // first-order allpass coefficient from tan(π·fw/rate).
            const float fw = std::clamp (0.5f * f1, 60.0f, 0.4f * sr);
            const float g = ::tanf ((pi * fw) / sr);
            const float c = (g - 1.0f) / (g + 1.0f);
            float in[4], out[4];
            in[0] = (v[4] * phaserFb) * 0.7f + y;
            for (int k = 0; k < 4; ++k)
            {
                // All four outputs are computed from the old states before the second loop writes
                // any state back; writing back inside this loop would change the result.
                out[k] = c * in[k] + allpass[k];
                if (k < 3)
                    in[k + 1] = out[k];
            }
            for (int k = 0; k < 4; ++k)
                allpass[k] = in[k] - c * out[k];
            // The soft-clipped last-stage output is fed back on the next sample, scaled by
            // 0.7·v[4]; v[4] also sets the wet share.
            phaserFb = softClip (out[3]);
            y = (out[3] - y) * v[4] + y;
        }

        // Ring modulator at a quarter of f2, held between 5 Hz and 5 kHz, with its own phase
        // wrapped into [0, 1); the wet part is 1.4 times louder.
        if (v[5] > 0.001f)
        {
            float fm = 0.25f * f2;
            fm = std::min (5000.0f, fm);
            if (fm < 5.0f)
                fm = 5.0f;
            const float p = ringPhase + fm / sr;
            ringPhase = p - ::floorf (p);
            y = (1.0f - v[5]) * y + ((::sinf ((2.0f * pi) * ringPhase) * y) * v[5]) * 1.4f;
        }

        // The squeak filter runs whenever scream is on, even with v[11] at 0; scream raises Q from
        // 6 + 70·v[11] to 160 + 240·v[11], e.g. 280 against 41 at v[11] = 0.5, and adds an extra
        // 0.5 to the mix weight.
        if (scream || v[11] > 0.001f)
        {
            const float Q = scream ? v[11] * 240.0f + 160.0f : v[11] * 70.0f + 6.0f;
            const float h = scream ? 2.5f : 1.0f;
            const float e = scream ? 0.5f : 0.0f;
            // Squeak centre is 2·f1 + 400 Hz, held between 300 Hz and 9 kHz.
            float fs = f1 * 2.0f + 400.0f;
            fs = std::min (9000.0f, fs);
            if (fs < 300.0f)
                fs = 300.0f;
            const float ks = 1.0f / Q;
            squeakFilter.tick (h * y, filterG (fs, sr), ks);
            // squeakOut stays in the channel for the squeak peak readout.
            squeakOut = softClip ((v[11] * 40.0f + 8.0f) * (squeakFilter.band * ks));
            y = y + ((e + v[11]) * squeakOut) * 1.5f;
        }

        // The offset tw·0.5 makes the clip asymmetric and subtracting softClip(tw·0.5) keeps 0 at
        // 0; dividing by tw + 1 tames the 1 + 6·tw gain.
        if (v[18] > 0.001f)
        {
            const float tw = v[18];
            y = (softClip (y * (tw * 6.0f + 1.0f) + tw * 0.5f) - softClip (tw * 0.5f)) / (tw + 1.0f);
        }

        // Morph blends towards a sine fold whose input gain rises from 1 to 8 with m.
        if (v[17] > 0.001f)
        {
            const float m = v[17];
            y = y + (::sinf (((((m * 7.0f + 1.0f) * y) * pi) * 0.5f)) - y) * m;
        }

        // Pinch takes a new held sample every 1 + 40p² samples, e.g. 4.6 at p = 0.3, carrying the
        // fractional remainder in pinchCount, then quantises it to steps of 1/2^(15 − 13p) and
        // blends it in by min(1.5p, 1).
        if (v[19] > 0.001f)
        {
            const float p = v[19];
            const float hold = (p * p) * 40.0f + 1.0f;
            pinchCount = pinchCount + 1.0f;
            if (pinchCount >= hold)
            {
                pinchCount = pinchCount - hold;
                pinchHeld = y;
            }
            const float s = ::exp2f (p * -13.0f + 15.0f);
            const float z = ::roundf (pinchHeld * s) / s;
            y = y + (z - y) * std::min (p * 1.5f, 1.0f);
        }

        // A non-finite sample is stored as 0 so it cannot circulate through the feedback line.
        delay[static_cast<size_t> (writePos)] = plain::nonFinite (y) ? 0.0f : y;
        writePos = (writePos + 1) % L;

        // DC blocker: a one-pole high-pass with pole 0.995 on the stage output y.
        float w = dcY1 * 0.995f + (y - dcX1);
        dcX1 = y;
        dcY1 = w;
        // A non-finite gained input clears the channel too, and
        // a non-finite mix or clip result is silent.
        if (plain::nonFinite (w) || plain::nonFinite (xin))
        {
            clear();
            w = 0.0f;
        }

        // Mix and ceiling clip come from the plain helpers, with the gained dry input xin.
        const float o = plain::mixAndGain (w, xin, v);
        const float out = plain::ceilingClip (o, v);
        return plain::nonFinite (o) || plain::nonFinite (out) ? 0.0f : out;
    }
};

/** The whole engine: frame, Lfo, two channels and the readout values. */
struct Engine : plain::Readout
{
    // Sample rate as float; prepare overwrites it.
    float rate = 44100.0f;
    // Smoothed values, moved towards the target by plain::smooth each sample; primed is passed
    // along with them and prepare sets it back to false.
    float v[28] {};
    bool primed = false;
    Lfo lfo;
    Channel left, right;
    float inPeak = 0, outPeak = 0, squeakPeak = 0, feedbackPeak = 0;
    bool hot = false;

    // Sizes both delay lines to half a second, at least 8 samples (24000 at 48000 Hz, 11025 at
    // 22050 Hz), and clears the channels; the LFO and the readout state are not touched.
    void prepare (double sampleRate)
    {
        rate = static_cast<float> (sampleRate);
        const int length = std::max (8, static_cast<int> (rate * 0.5f));
        for (Channel* c : { &left, &right })
        {
            c->delay.assign (static_cast<size_t> (length), 0.0f);
            c->writePos = 0;
            c->clear();
        }
        primed = false;
    }

    // raw holds the 28 raw parameter values; a panic clears both channels before the block, and
    // the two mode switches are read from raw once per block.
    void process (float* l, float* r, int n, const float* raw, bool panic)
    {
        if (panic)
        {
            left.clear();
            right.clear();
        }
        // target is the converted copy the smoother moves towards; raw itself is left unchanged.
        float target[28];
        std::copy (raw, raw + 28, target);
        plain::gainsOf (target);
        const float sc = plain::smoothingOf (rate);
        const bool scream = raw[14] > 0.5f;
        const bool respeak = raw[15] > 0.5f;

        // Peaks cover one block only.
        inPeak = outPeak = squeakPeak = feedbackPeak = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            plain::smooth (v, target, sc, primed);

            // The LFO advances once per sample for both channels; the right channel's read is
            // offset by half the spread.
            const float jm = lfo.advance (v[6], v[10], rate);
            const float lfoL = lfo.value (0.0f, v[8], jm);
            const float lfoR = lfo.value (0.5f * v[21], v[8], jm);

            // The input peak is taken before run overwrites the samples in place.
            inPeak = std::max ({ inPeak, std::fabs (l[i]), std::fabs (r[i]) });
            l[i] = left.run (l[i], v, lfoL, scream, respeak, rate);
            r[i] = right.run (r[i], v, lfoR, scream, respeak, rate);
            outPeak = std::max ({ outPeak, std::fabs (l[i]), std::fabs (r[i]) });
            // Squeak and feedback peaks come from the left channel alone.
            squeakPeak = std::max (squeakPeak, std::fabs (left.squeakOut));
            feedbackPeak = std::max (feedbackPeak, std::fabs (left.fbSig));

            // show receives the output pair and a callback that fills the LFO and modulation trace
            // points.
            show (l[i], r[i],
                  [&] (float& lfoPoint, float& modPoint)
                  {
                      lfoPoint = lfoL * v[7];
                      // The filter's octave formula again, but with envelope weight 4 instead of
                      // 24, clamped to ±1.
                      modPoint = std::clamp (v[9] * (lfoL * v[7]) + (left.env * v[16]) * 4.0f, -1.0f, 1.0f);
                  });
        }
        // hot compares the block's output peak with 85 % of v[26] as smoothed at the block's last
        // sample.
        hot = outPeak > 0.85f * v[26];
    }
};
} // namespace model

/** The engine and the model side by side on the same parameter tree. */
class TamselAgainstModel : public ::testing::Test
{
protected:
    // A new rig and a new model each time, prepared at the same rate, so no state carries over
    // between cases.
    void start (double sampleRate)
    {
        rig = std::make_unique<Rig> (sampleRate);
        twin = std::make_unique<model::Engine>();
        twin->prepare (sampleRate);
    }

    // Reads the raw values in paramDefs order, which is the order the model indexes v by.
    void raw (float* out) const
    {
        const auto& defs = TamselEngine::paramDefs();
        for (size_t p = 0; p < 28; ++p)
            out[p] = rig->host.tree.getRawParameterValue (defs[p].id)->load();
    }

    /** One block through both; everything the readout shows must agree. */
    void block (std::vector<float> l, std::vector<float> r, bool panic = false)
    {
        // Values are read before processing, so the model gets those the engine sees in this
        // block.
        float values[28];
        raw (values);
        // Copies for the model, since both sides process in place.
        auto ml = l, mr = r;
        // The engine takes a panic through its resetPending flag; the model gets it as an
        // argument.
        if (panic)
            rig->engine.resetPending.exchange (true);
        const int n = static_cast<int> (l.size());
        rig->engine.process (l.data(), r.data(), n);
        twin->process (ml.data(), mr.data(), n, values, panic);

        // Exact equality: each sample must match bit for bit, not within a tolerance.
        ASSERT_EQ (l, ml) << "left, block " << blocks;
        ASSERT_EQ (r, mr) << "right, block " << blocks;
        const auto& ro = rig->engine.readout;
        ASSERT_EQ (ro.inPeak.load(), twin->inPeak) << blocks;
        ASSERT_EQ (ro.outPeak.load(), twin->outPeak) << blocks;
        ASSERT_EQ (ro.squeakPeak.load(), twin->squeakPeak) << blocks;
        ASSERT_EQ (ro.feedbackPeak.load(), twin->feedbackPeak) << blocks;
        // The engine meter is expected to stay at 0 here.
        ASSERT_EQ (ro.engineMeter.load(), 0.0f);
        ASSERT_EQ (ro.hot.load(), twin->hot) << blocks;
        ASSERT_EQ (ro.scopePos.load(), twin->scopePos);
        ASSERT_EQ (ro.tracePos.load(), twin->tracePos);
        // The whole 4096-point scope and both 512-point traces are compared after each block.
        for (size_t i = 0; i < 4096; ++i)
            ASSERT_EQ (ro.scope[i].load(), twin->scope[i]) << "scope " << i;
        for (size_t i = 0; i < 512; ++i)
        {
            ASSERT_EQ (ro.lfoTrace[i].load(), twin->lfoTrace[i]) << "lfo trace " << i;
            ASSERT_EQ (ro.modTrace[i].load(), twin->modTrace[i]) << "mod trace " << i;
        }
        // The block count labels failure messages.
        ++blocks;
    }

    /** A busy signal: two detuned sines and some noise, different per call. */
    std::vector<float> signal (int n, float level)
    {
        std::vector<float> x (static_cast<size_t> (n));
        for (auto& s : x)
        {
            // 32-bit linear congruential step, wrapping modulo 2^32; noise is shared with
            // random01, so each draw changes what follows.
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits over 2^24 give [0, 1); minus 0.5 gives white noise in [−0.5, 0.5).
            const float white = static_cast<float> (noise >> 8) / 16777216.0f - 0.5f;
            // phase carries over between calls, so the sines continue from block to block and left
            // and right get different stretches of them.
            phase += 1.0f;
            s = level * (0.6f * std::sin (phase * 0.029f) + 0.3f * std::sin (phase * 0.0063f) + 0.3f * white);
        }
        return x;
    }

    float random01()
    {
        noise = noise * 1664525u + 1013904223u;
        return static_cast<float> (noise >> 8) / 16777216.0f;
    }

    std::unique_ptr<Rig> rig;
    std::unique_ptr<model::Engine> twin;
    // Seed and sine position live in the fixture, so each test starts from the same signal.
    uint32_t noise = 12345u;
    float phase = 0.0f;
    int blocks = 0;
};

// For each rate and factory preset: 12 blocks of 512, then the next preset (wrapping to 0 after
// the last) glided through in 6 blocks of 333, with a panic at the fourth.
TEST_F (TamselAgainstModel, EveryFactoryPresetAtTwoRates)
{
    for (const double rate : { 48000.0, 44100.0 })
    {
        for (int preset = 0; preset < static_cast<int> (TamselEngine::presets().size()); ++preset)
        {
            SCOPED_TRACE (::testing::Message()
                          << TamselEngine::presets()[static_cast<size_t> (preset)].name << " at " << rate);
            start (rate);
            rig->applyPreset (preset);
            for (int b = 0; b < 12; ++b)
                ASSERT_NO_FATAL_FAILURE (block (signal (512, 0.7f), signal (512, 0.7f)));
            // A move of every knob to glide through, and a panic.
            rig->applyPreset ((preset + 1) % static_cast<int> (TamselEngine::presets().size()));
            for (int b = 0; b < 6; ++b)
                ASSERT_NO_FATAL_FAILURE (block (signal (333, 0.7f), signal (333, 0.7f), b == 3));
        }
    }
}

// Every stage on at once in five mixes of scream, respeak, LFO shape, filter blend, loop gain and
// delay time, at 48000 Hz.
TEST_F (TamselAgainstModel, EveryStageOnBothModes)
{
    struct Case
    {
        // Shapes 3.6, 0.4, 1.7, 2.5 and 4.0 fall on the square/hold, sine/triangle, triangle/saw
        // and saw/square crossfades and the pure hold wave.
        float scream, respeak, shape, bandpass, feedback, fbtime;
    };
    // Shapes on every crossfade (sample-and-hold included), both halves of the
    // filter blend, loops hot enough for the noise, short and clamped delays.
    const Case cases[] = {
        { 1.0f, 1.0f, 3.6f, 0.8f, 1.0f, 0.2f },   { 0.0f, 1.0f, 0.4f, 0.3f, 0.74f, 250.0f },
        { 1.0f, 0.0f, 1.7f, 0.5f, 0.9f, 12.0f },  { 0.0f, 0.0f, 2.5f, 1.0f, 0.5f, 3.0f },
        { 1.0f, 1.0f, 4.0f, 0.0f, 0.95f, 40.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "shape " << c.shape << " scream " << c.scream);
        start (48000.0);
        const std::pair<const char*, float> settings[] = {
            { "warp", 0.6f },         { "mutation", 0.45f },  { "squeak", 0.5f },         { "twist", 0.4f },
            { "morph", 0.35f },       { "pinch", 0.3f },      { "jitter", 0.8f },         { "speed", 7.0f },
            { "depth", 0.9f },        { "sweep", 0.8f },      { "spread", 0.7f },         { "squelch", 0.5f },
            { "drive", 0.6f },        { "resonance", 0.85f }, { "damp", 0.3f },           { "mix", 0.85f },
            { "input", 4.0f },        { "output", -2.0f },    { "ceiling", -3.0f },       { "scream", c.scream },
            { "respeak", c.respeak }, { "shape", c.shape },   { "bandpass", c.bandpass }, { "feedback", c.feedback },
            { "fbtime", c.fbtime },
        };
        for (const auto& [id, value] : settings)
            rig->set (id, value);
        // 16 blocks of 480 with a panic at block 10.
        for (int b = 0; b < 16; ++b)
            ASSERT_NO_FATAL_FAILURE (block (signal (480, 0.8f), signal (480, 0.8f), b == 10));
        // The stages switched off mid-way freeze, then come back.
        for (const char* id : { "warp", "mutation", "squeak", "twist", "morph", "pinch" })
            rig->set (id, 0.0f);
        // Six stages off for 8 blocks of 1024, then four of them back at full; twist and morph
        // stay off.
        for (int b = 0; b < 8; ++b)
            ASSERT_NO_FATAL_FAILURE (block (signal (1024, 0.8f), signal (1024, 0.8f)));
        for (const char* id : { "warp", "mutation", "squeak", "pinch" })
            rig->set (id, 1.0f);
        for (int b = 0; b < 4; ++b)
            ASSERT_NO_FATAL_FAILURE (block (signal (1024, 0.8f), signal (1024, 0.8f)));
    }
}

// At three rates, 120 blocks with two random knob moves each, a re-prepare at block 60, random
// block sizes and panics at blocks 36, 73 and 110.
TEST_F (TamselAgainstModel, RandomSettingsEveryBlockWithPanicsPrepareAndOddBlockSizes)
{
    for (const double rate : { 48000.0, 96000.0, 22050.0 })
    {
        SCOPED_TRACE (rate);
        start (rate);
        const auto& defs = TamselEngine::paramDefs();
        for (int b = 0; b < 120; ++b)
        {
            // Two knobs move per block, anywhere in their range.
            for (int k = 0; k < 2; ++k)
            {
                // random01() is below 1, so the index runs 0 to 26 and the last parameter is never
                // picked here.
                const auto& def = defs[static_cast<size_t> (random01() * 27.0f)];
                rig->set (def.id, def.minValue + (def.maxValue - def.minValue) * random01());
            }
            // A host re-initialising mid-run: new rate, fresh lines and smoother,
            // the LFO and the trace counter running on.
            if (b == 60)
            {
                // Both sides move to 44100 Hz, whatever rate the case started at.
                rig->engine.prepare (44100.0, 512);
                twin->prepare (44100.0);
            }
            // Sizes 0 to 699, so empty blocks can occur; a level up to 1.5 can exceed full scale.
            const int n = static_cast<int> (random01() * 700.0f);
            const float level = random01() * 1.5f;
            ASSERT_NO_FATAL_FAILURE (block (signal (n, level), signal (n, level), b % 37 == 36));
        }
    }
}

// A NaN on even blocks and an infinity on odd ones, at left sample 0, 30, and so on up to 210,
// which the model's run answers by clearing the left channel.
TEST_F (TamselAgainstModel, NonFiniteInputSamples)
{
    start (48000.0);
    rig->applyPreset (0);
    rig->set ("warp", 0.5f);
    for (int b = 0; b < 8; ++b)
    {
        auto l = signal (256, 0.7f), r = signal (256, 0.7f);
        l[static_cast<size_t> (b * 30)] =
            b % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
        ASSERT_NO_FATAL_FAILURE (block (l, r));
    }
}

// Delay times in samples: 1.30 ms at 48000 Hz is 62.4 and 1.50 ms is 72; 1.70 ms at 44100 Hz is
// about 75; 100 ms is 4800, far beyond any chunk.
TEST_F (TamselAgainstModel, FeedbackTapsAroundTheReachOfAChunk)
{
    // The engine runs a chunk of up to 64 samples stage by stage when every
    // feedback tap of the chunk reaches back before it, else sample by
    // sample. Delays of 60 to 80 samples, wobbled by the jittery LFO, cross
    // that line inside chunks; a hot loop draws noise on the way, and a NaN or
    // an infinity now and then clears a channel in the middle of a chunk that
    // was run stage by stage.
    struct Case
    {
        double rate;
        float fbtimeMs;
        float jitter;
    };
    const Case cases[] = {
        { 48000.0, 1.30f, 1.0f }, { 48000.0, 1.42f, 1.0f }, { 48000.0, 1.50f, 0.6f },
        { 44100.0, 1.55f, 1.0f }, { 44100.0, 1.70f, 0.3f }, { 48000.0, 100.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.fbtimeMs << " ms at " << c.rate);
        start (c.rate);
        rig->applyPreset (8); // every stage the scream mode has, loop gain above 0.95
        rig->set ("fbtime", c.fbtimeMs);
        rig->set ("jitter", c.jitter);
        rig->set ("speed", 11.0f);
        rig->set ("warp", 0.4f);
        rig->set ("mutation", 0.3f);
        rig->set ("morph", 0.2f);
        rig->set ("twist", 0.3f);
        rig->set ("pinch", 0.2f);
        for (int b = 0; b < 24; ++b)
        {
            // b % 3 picks 64, 128 or 192 and every fourth block adds 17, e.g. 81 at b = 3, 145 at
            // b = 7 and 209 at b = 11, so chunk borders shift from block to block.
            const int n = 64 * (1 + b % 3) + (b % 4 == 3 ? 17 : 0);
            auto l = signal (n, 0.8f), r = signal (n, 0.8f);
            // A bad sample at blocks 2, 7, 12, 17 and 22, at n/2 + b, on the left for even b and
            // the right for odd; e.g. b = 2 puts an infinity at sample 98 of 192, b = 12 a NaN at
            // 44 of 64.
            if (b % 5 == 2)
                (b % 2 == 0 ? l : r)[static_cast<size_t> (n / 2 + b)] =
                    b % 3 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
            ASSERT_NO_FATAL_FAILURE (block (l, r));
        }
    }
}
} // namespace
