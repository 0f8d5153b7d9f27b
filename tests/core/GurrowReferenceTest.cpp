/*
 * Checks the Gurrow engine sample for sample against a separate model of the same signal path,
 * kept in namespace ref. The model's Engine smooths the parameters every sample and runs its own
 * LFO, breath and bubble generators. It feeds each sample through two Chan objects, one per side,
 * which share those modulators but keep their own delay lines, filters and noise. matchesModel
 * drives the real engine through EngineRig and the model with identical input and raw parameter
 * values, in uneven blocks with scripted events. It requires bit-identical samples, block readouts
 * and traces.
 */
#include "PlainModel.h"
#include "core/GurrowEngine.h"
#include "support/EngineRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// A second, plain model of the bottle, written from the formulas alone and
// sharing no code with the engine, so a slip in either shows as a mismatch.
namespace ref
{
using plain::pi;
using plain::softClip;

// Multiplicative congruential generator modulo 2^31 − 1; the seed must lie in 1..2^31 − 2 for the
// sequence to stay in that range.
struct Gen
{
    int64_t s;
    float unit()
    {
        s = (s * 48271) % 2147483647;
        // Maps s − 1 onto [0, 1): s = 1 gives exactly 0, and the largest state gives just under 1.
        return static_cast<float> (static_cast<int32_t> (s) - 1) * std::ldexp (1.0f, -31);
    }
    float pm1() { return 2.0f * unit() - 1.0f; }
};

using Filter = plain::Filter;

struct Line
{
    std::vector<float> buf;
    int w = 0;
    // Reads D samples behind the write head, with D clamped to [1, N − 3], and interpolates
    // linearly. For N = 100, w = 5 and D = 10.25, r wraps from −5.25 to 94.75, so the result mixes
    // buf[94] and buf[95] at 0.75.
    float read (float D) const
    {
        const int N = static_cast<int> (buf.size());
        const float d = D < 1.0f ? 1.0f : std::min (static_cast<float> (N - 3), D);
        float r = static_cast<float> (w) - d;
        while (r < 0.0f)
            r = r + static_cast<float> (N);
        const int i = static_cast<int> (r);
        const float f = r - static_cast<float> (i);
        const float s0 = buf[static_cast<size_t> (i % N)], s1 = buf[static_cast<size_t> ((i + 1) % N)];
        return (s1 - s0) * f + s0;
    }
    void write (float x)
    {
        // A non-finite sample is stored as 0, so a NaN or infinity cannot keep circulating in the
        // line.
        buf[static_cast<size_t> (w)] = plain::nonFinite (x) ? 0.0f : x;
        w = (w + 1) % static_cast<int> (buf.size());
    }
};

// One-pole smoothing coefficient for a corner at hz, with the corner floored at 1 Hz so the
// coefficient never reaches 0.
float lpStep (float hz, float sr) { return 1.0f - std::exp (std::max (hz, 1.0f) * -2.0f * pi / sr); }

struct Chan
{
    Line open, closed, echo;
    float openLp = 0, closedLp = 0, corkLp = 0, echoLp = 0, inLp = 0;
    Filter air, hollow, whistle, gl, gm, gh;
    float env = 0, dcx = 0, dcy = 0, subPhase = 0, level = 0;
    Gen rng { 4242 };

    void prepare (float sr)
    {
        // At 44.1 kHz the pitch lines hold 2940 + 8 = 2948 samples, and the longest period, 2205
        // samples at the 20 Hz pitch floor, fits inside. The echo line holds 0.6 s but never drops
        // below 8 samples.
        const int len = std::max (static_cast<int> (sr / 15.0f), 0) + 8;
        int echoLen = static_cast<int> (sr * 0.6f);
        if (echoLen < 9)
            echoLen = 8;
        open.buf.assign (static_cast<size_t> (len), 0.0f);
        closed.buf.assign (static_cast<size_t> (len), 0.0f);
        echo.buf.assign (static_cast<size_t> (echoLen), 0.0f);
        open.w = closed.w = echo.w = 0;
        clearState();
    }
    // Zeroes filters and scalar state but keeps the line contents. prepare relies on this after
    // reallocating the lines.
    void clearState()
    {
        openLp = closedLp = corkLp = echoLp = inLp = 0;
        air = hollow = whistle = gl = gm = gh = Filter {};
        env = dcx = dcy = subPhase = level = 0;
    }
    // The panic and bad-sample path: empties all three lines as well as the state.
    void clear()
    {
        for (Line* l : { &open, &closed, &echo })
            std::fill (l->buf.begin(), l->buf.end(), 0.0f);
        clearState();
    }

    float process (
        float x, const float* v, float lfo, float noise, float bubble, bool scream, bool howl, float spread, float sr)
    {
        const float xi = x * v[24];
        const float a = std::abs (xi);
        const float t = a > env ? 0.005f : 0.15f;
        // Envelope follower with a 5 ms attack and a 150 ms release.
        env = (a - env) * (1.0f - std::exp (-1.0f / (t * sr))) + env;

        float F = (std::exp2 (v[18] + v[18]) * v[3]) *
                  ((bubble * 0.3f) * v[10] + ((v[9] * 0.04f) * noise + ((v[8] * 0.08f) * lfo + 1.0f)));
        // Pitch in Hz, clamped to 20–2000. With v[18] = 0, v[3] = 200 and all modulation at 0, F
        // is 200.
        F = F < 20.0f ? 20.0f : std::min (2000.0f, F);

        const float white = rng.pm1();
        air.tick (white, plain::filterG (500.0f * std::exp2 (4.0f * v[1]), sr), 1.2f);
        const float airBand = air.band;

        const float sGain = scream ? 2.0f : 1.0f, sAdd = scream ? 0.03f : 0.0f, pAdd = howl ? 0.04f : 0.0f;
        const float e = (bubble * v[10]) * 0.5f + (sAdd + (4.0f * env + pAdd));
        const float exc = sGain * (airBand * ((((noise * v[9]) * 0.5f) + 1.0f) * ((lfo * v[7] + 1.0f) * (e * v[0]))));
        const float drive = 0.5f * xi + exc;

        const float P = sr / F;
        // Without howl, feedback falls from 0.985 as v[2] rises; howl forces 1.03, which is above
        // unity and is held in check only by softClip.
        const float fb = howl ? 1.03f : 0.985f - 0.3f * v[2];
        const float corkA = lpStep (16000.0f * std::exp2 (-4.0f * v[16]), sr);
        // The open pipe recirculates at the full period P. The closed pipe reads at P/2 and
        // subtracts its feedback, and both share the cork low-pass coefficient.
        openLp = (open.read (P) - openLp) * corkA + openLp;
        const float sOpen = softClip (openLp * fb + drive);
        open.write (sOpen);
        closedLp = (closed.read (0.5f * P) - closedLp) * corkA + closedLp;
        const float sClosed = softClip (drive - fb * closedLp);
        closed.write (sClosed);
        const float res = ((sClosed - sOpen) * v[17] + sOpen) * 0.6f;
        // The last sample's magnitude, which Engine reports as the meter.
        level = std::abs (res);

        hollow.tick (drive, plain::filterG (0.5f * F, sr), 0.06f);
        const float hollowOut = (hollow.band * 0.06f) * v[4];
        const float glassIn = exc * 3.0f + 0.1f * xi;
        const float p = (0.5f * F) / sr + subPhase;
        // Sub-oscillator phase, advancing at half the pitch and wrapped to [0, 1).
        subPhase = p - std::floor (p);
        inLp = (xi - inLp) * (1.0f - std::exp (-12566.371f / sr)) + inLp;
        // hi is the input with a one-pole low-passed copy removed, and it excites the glass
        // partials.
        const float hi = xi - inLp;

        // Glass partials at 2F times 2.76, 5.4 and 8.93, each capped at 0.4·sr. At F = 200 and
        // 44.1 kHz they fall at 1104, 2160 and 3572 Hz.
        const float fLow = std::min (0.4f * sr, (2.0f * F) * 2.76f);
        const float fMid = std::min (0.4f * sr, (2.0f * F) * 5.4f);
        const float fHigh = std::min (0.4f * sr, (2.0f * F) * 8.93f);
        const float fWhistle = std::min (9000.0f, 8.0f * F);

        whistle.tick (glassIn, plain::filterG (fWhistle, sr), 0.015f);
        const float whistleOut = softClip ((whistle.band * 0.015f) * 20.0f) * v[5];
        const float sub = (std::min (env * 3.0f, 1.0f) * std::sin (2.0f * pi * subPhase)) * v[11];
        const float glassEx = hi * v[13];
        gl.tick (glassEx, plain::filterG (fLow, sr), 0.003f);
        gm.tick (glassEx, plain::filterG (fMid, sr), 0.003f);
        gh.tick (glassEx, plain::filterG (fHigh, sr), 0.003f);
        const float glass = gh.band * 0.003f + (gm.band * 0.003f + (gl.band * 0.003f + 0.0f));
        const float body = (((res + hollowOut * 6.0f) + whistleOut) + sub * 0.8f) + (glass * 30.0f) * v[13];
        // Drive raises the gain into softClip by 1 + 10·v[12], and the output is then scaled down
        // by 1 + 1.5·v[12].
        const float od = softClip ((v[12] * 10.0f + 1.0f) * body) / (v[12] * 1.5f + 1.0f);

        const float corkB = lpStep (20000.0f * std::exp2 (-5.0f * v[16]), sr);
        corkLp = (od - corkLp) * corkB + corkLp;
        const float y = corkLp;

        // Echo time v[22] in ms, turned into samples and lengthened by up to a quarter by spread.
        // The left channel passes 0 for spread.
        const float D = (((spread * 0.25f + 1.0f) * v[22]) * 0.001f) * sr;
        const float damp = lpStep ((1.0f - v[23]) * 12000.0f + 500.0f, sr);
        echoLp = (echo.read (D) - echoLp) * damp + echoLp;
        // Feedback into the echo runs from 0.2 at v[19] = 0 to 0.85 at v[19] = 1.
        echo.write ((v[19] * 0.65f + 0.2f) * echoLp + y);
        const float wet = echoLp * v[19] + y;

        // DC blocker with its pole at 0.995.
        const float out1 = dcy * 0.995f + (wet - dcx);
        dcx = wet;
        dcy = out1;

        return plain::ceilingClip (plain::mixAndGain (out1, xi, v), v);
    }
};

// Inherits the readout traces and scope from plain::Readout and fills them through show.
struct Engine : plain::Readout
{
    Chan L, R;
    float phase = 0, shNew = 0, shOld = 0, drift = 0;
    Gen lfoRng { 1234 }, breathRng { 77 }, bubbleRng { 31337 };
    float breath = 0, breathTarget = 0, bubble = 0;
    int breathCount = 0;
    float v[28] {};
    bool primed = false;
    float sr = 44100;
    float inPeak = 0, outPeak = 0, meter = 0;
    bool hot = false;

    // Reallocates the lines and clears primed so the smoother restarts from the targets. The LFO
    // phase, drift and generators carry on unchanged.
    void prepare (float rate)
    {
        sr = rate;
        L.prepare (sr);
        R.prepare (sr);
        primed = false;
    }
    // Clears both channels and the bubble, but leaves the LFO, breath and generator states
    // running.
    void reset()
    {
        L.clear();
        R.clear();
        bubble = 0;
    }

    float lfoValue (float offset, float jitterMod) const
    {
        const float p = (phase + offset) - std::floor (phase + offset);
        return std::clamp (std::sin (2.0f * pi * p) + 0.6f * jitterMod, -1.0f, 1.0f);
    }

    void process (const float* raw, bool panic, float* l, float* r, int n)
    {
        if (panic)
            reset();
        float tg[28];
        std::copy (raw, raw + 28, tg);
        plain::gainsOf (tg);
        const float sc = plain::smoothingOf (sr);
        // The toggles are read from the unsmoothed targets, so they switch within the block while
        // v[14] and v[15] glide.
        const bool scream = tg[14] > 0.5f, howl = tg[15] > 0.5f;
        const float bubbleDecay = std::exp (-1.0f / (sr * 0.045f));
        inPeak = outPeak = meter = 0;

        for (int i = 0; i < n; ++i)
        {
            plain::smooth (v, tg, sc, primed);

            const float J = 0.5f * v[9];
            const float u = lfoRng.pm1();
            // Random-walk drift whose speed rises with v[9]; it jitters both the LFO rate and the
            // LFO value.
            drift = ((0.5f * u - drift) * 0.0005f) * (J * 40.0f + 1.0f) + drift;
            const float jm = drift * J;
            phase = (jm * 1.5f + 1.0f) * (v[6] / sr) + phase;
            // Each wrap of the phase consumes one lfoRng draw, and the engine has to match this to
            // keep the two generator sequences aligned.
            if (phase >= 1.0f)
            {
                phase = phase - std::floor (phase);
                shOld = shNew;
                shNew = lfoRng.pm1();
            }
            const float lfoL = lfoValue (0.0f, jm), lfoR = lfoValue (0.35f * v[21], jm);

            const float rate = v[9] * 30.0f + 3.0f;
            const int c = breathCount;
            breathCount = c - 1;
            // Draws a new breath target when the countdown runs out, then holds it for sr/rate
            // samples. With v[9] = 0 the rate is 3 Hz, which at 44.1 kHz gives 14700 samples.
            if (c < 2)
            {
                breathTarget = breathRng.pm1();
                breathCount = static_cast<int> (sr / std::max (rate, 0.1f));
            }
            breath =
                (1.0f - std::exp (std::max (rate + rate, 1.0f) * -2.0f * pi / sr)) * (breathTarget - breath) + breath;

            const float bu = bubbleRng.unit();
            // Retriggers the bubble with a chance of 7·v[10]/sr per sample, about seven times a
            // second at v[10] = 1. The bubble then decays with a 45 ms time constant.
            if (v[10] * 7.0f / sr > bu)
                bubble = 1.0f;
            bubble = bubble * bubbleDecay;

            const float xl = l[i], xr = r[i];
            inPeak = std::max (inPeak, std::max (std::abs (xl), std::abs (xr)));
            float ol = L.process (xl, v, lfoL, breath, bubble, scream, howl, 0.0f, sr);
            // The right channel gets the breath inverted and the stereo spread, and its LFO is
            // offset by 0.35·v[21] of a cycle.
            float orr = R.process (xr, v, lfoR, -breath, bubble, scream, howl, v[21], sr);
            // A non-finite output or input resets both channels and outputs silence for this
            // sample. The next sample then starts from cleared lines.
            if (plain::nonFinite (ol) || plain::nonFinite (orr) || plain::nonFinite (xl * v[24]) ||
                plain::nonFinite (xr * v[24]))
            {
                reset();
                ol = orr = 0;
            }
            l[i] = ol;
            r[i] = orr;
            outPeak = std::max (outPeak, std::max (std::abs (ol), std::abs (orr)));
            meter = std::max (meter, L.level);
            show (ol, orr,
                  [&] (float& lfoPoint, float& modPoint)
                  {
                      lfoPoint = v[7] * lfoL;
                      modPoint = std::clamp (v[10] * bubble + (v[8] * lfoL + v[9] * breath), -1.0f, 1.0f);
                  });
        }
        // Decided from the block's output peak against 85% of v[26].
        hot = outPeak > 0.85f * v[26];
    }
};
} // namespace ref

// A sine plus linear-congruential noise. Different seeds give the two sides different noise over
// the same sine.
std::vector<float> input (int n, uint32_t seed)
{
    std::vector<float> s (static_cast<size_t> (n));
    uint32_t x = seed;
    for (int i = 0; i < n; ++i)
    {
        x = x * 1664525u + 1013904223u;
        const float noise = static_cast<float> (x >> 8) / 16777216.0f - 0.5f;
        s[static_cast<size_t> (i)] = 0.4f * std::sin (0.013f * static_cast<float> (i)) + 0.3f * noise;
    }
    return s;
}

/** A case for the engine against the model: rate, preset, settings on top,
    samples, and where a bad sample (NaN or infinity) lands. */
struct Case
{
    double rate;
    int preset;
    std::vector<std::pair<const char*, float>> settings;
    int samples;
    int badAt;
};

/** Engine and model on the same input in uneven blocks, with controls moving,
    toggles flipping, a new rate, a panic and a bad sample on the way. */
void matchesModel (const Case& c)
{
    EngineRig<GurrowEngine> rig (c.rate);
    rig.applyPreset (c.preset);
    for (const auto& [id, value] : c.settings)
        rig.set (id, value);
    ref::Engine model;
    model.prepare (static_cast<float> (c.rate));

    const int n = c.samples;
    auto l = input (n, 1), r = input (n, 99);
    // A bad sample resets the bottle and is silenced.
    (c.preset % 2 == 0 ? l : r)[static_cast<size_t> (c.badAt)] = c.preset % 3 == 0 ? NAN : INFINITY;
    // The copies are taken after the bad sample is planted, so both the engine and the model
    // receive it.
    auto ml = l, mr = r;
    const auto& defs = GurrowEngine::paramDefs();
    float raw[28];
    int blockNo = 0;
    for (int start = 0; start < n; ++blockNo)
    {
        // Block sizes cycle through 300, 397, 494, 591 and 688, and the last block is cut to fit.
        const int count = std::min (300 + (blockNo % 5) * 97, n - start);
        // Move some controls between blocks so the smoother glides.
        if (blockNo == 20)
        {
            rig.set ("swirl", 0.9f);
            rig.set ("gurgle", 0.8f);
            rig.set ("spread", 1.0f);
            rig.set ("echotime", 300.0f);
        }
        // Toggles flip at once, however slowly their smoothed values follow.
        if (blockNo == 30)
        {
            // Flips each toggle from its current raw value, so the flip works from either state.
            rig.set ("pressurebtn", 1.0f - rig.host.tree.getRawParameterValue ("pressurebtn")->load());
            rig.set ("scream", 1.0f - rig.host.tree.getRawParameterValue ("scream")->load());
        }
        // Read after the block-20 and block-30 changes, so the model sees the same values the
        // engine processes.
        for (size_t k = 0; k < 28; ++k)
            raw[k] = rig.host.tree.getRawParameterValue (defs[k].id)->load();
        // The host re-initialises at a new rate: new lines, the modulation runs on.
        if (blockNo == 40)
        {
            rig.engine.prepare (c.rate * 2.0, 512);
            model.prepare (static_cast<float> (c.rate * 2.0));
        }
        const bool panic = blockNo == 50;
        // The engine learns of the panic through resetPending; the model is told directly and
        // resets before the block.
        if (panic)
            rig.engine.resetPending.exchange (true);
        rig.engine.process (l.data() + start, r.data() + start, count);
        model.process (raw, panic, ml.data() + start, mr.data() + start, count);

        const auto& ro = rig.engine.readout;
        // Bit-exact equality: any reordering of float arithmetic in either implementation shows up
        // here.
        ASSERT_EQ (ro.inPeak.load(), model.inPeak) << "block " << blockNo;
        ASSERT_EQ (ro.outPeak.load(), model.outPeak) << "block " << blockNo;
        ASSERT_EQ (ro.engineMeter.load(), model.meter) << "block " << blockNo;
        ASSERT_EQ (ro.hot.load(), model.hot) << "block " << blockNo;
        start += count;
    }
    for (int i = 0; i < n; ++i)
    {
        ASSERT_EQ (l[static_cast<size_t> (i)], ml[static_cast<size_t> (i)]) << "left " << i;
        ASSERT_EQ (r[static_cast<size_t> (i)], mr[static_cast<size_t> (i)]) << "right " << i;
    }
    const auto& ro = rig.engine.readout;
    for (int i = 0; i < 512; ++i)
    {
        ASSERT_EQ (ro.lfoTrace[i].load(), model.lfoTrace[static_cast<size_t> (i)]) << i;
        ASSERT_EQ (ro.modTrace[i].load(), model.modTrace[static_cast<size_t> (i)]) << i;
    }
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ (ro.scope[i].load(), model.scope[static_cast<size_t> (i)]) << i;
    EXPECT_EQ (ro.tracePos.load(), model.tracePos);
    EXPECT_EQ (ro.scopePos.load(), model.scopePos);
}

TEST (GurrowReferenceTest, MatchesAPlainModelSampleForSample)
{
    for (const double rate : { 44100.0, 48000.0 })
        for (int preset = 0; preset < static_cast<int> (GurrowEngine::presets().size()); ++preset)
        {
            SCOPED_TRACE (testing::Message() << "preset " << preset << " at " << rate);
            // The first 50 blocks take 24700 samples, so the control moves, the toggle flip, the
            // new rate and the panic all fall inside 30000 samples.
            matchesModel ({ rate, preset, {}, 30000, 12345 + preset });
        }
}

TEST (GurrowReferenceTest, PipesReachingRoundTheirLinesAtLowRates)
{
    // The engine runs a chunk's pipes stage by stage only while no read
    // reaches round its line into what the chunk writes; at rates this low
    // the lowest pitches, swayed by the LFO and the bubbles, read from near
    // the far end of the pipes, so chunks run either way and a bad sample
    // lands in both.
    const std::vector<std::pair<const char*, float>> low {
        { "deepres", 30.0f }, { "liquid", 0.0f }, { "swirl", 1.0f }, { "pulserate", 3.0f }, { "gurgle", 0.5f }
    };
    // With 6000 samples only 13 blocks run, so of the scripted events only the bad sample happens.
    // At 1200 Hz the 20 Hz floor gives a period of 60 samples in an 88-sample line.
    const Case cases[] = {
        { 1200.0, 0, low, 6000, 777 },  { 1200.0, 3, low, 6000, 2500 }, { 1800.0, 5, low, 6000, 4100 },
        { 1860.0, 8, low, 6000, 1234 }, { 2400.0, 1, low, 6000, 3000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "preset " << c.preset << " at " << c.rate);
        matchesModel (c);
    }
}
} // namespace
