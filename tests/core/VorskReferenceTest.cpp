// The Vorsk engine against a plain reference: every formula written out once
// more, in its order of evaluation, with nothing computed ahead (every
// coefficient per sample, no cached values, each channel's first half in one
// go). The engine must render the same bits, and publish the same readout.

#include "PlainModel.h"
#include "core/VorskEngine.h"
#include "support/EngineRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using plain::follow;
using plain::pi;
using plain::softClip;

// One-pole lowpass whose coefficient is recomputed on every call. At 150 Hz and 48000 the
// coefficient is exp(-0.019635) ≈ 0.98056, so state closes about 1.94% of its gap to the input
// each sample; callers in pre read the state field afterwards rather than the return value.
float onePole (float& state, float in, float hz, float rate)
{
    const float a = std::exp ((-2.0f * pi) * hz / rate);
    state = (in - state) * (1.0f - a) + state;
    return state;
}

// Per-channel state for the pre and post stages; every field starts at zero except subSign, and
// RefVorsk::reset zeroes a channel by assigning {}.
struct RefChannel
{
    float lowCutLp = 0, subTrack = 0, subLp = 0, bassLp = 0, subEnv = 0, squelchEnv = 0, punchFast = 0, punchSlow = 0;
    plain::Filter filter;
    float x1 = 0, y1 = 0;
    float subPrev = 0, subSign = 1;

    // v holds the 28 smoothed values; lfo is this channel's shaped LFO in [-1, 1].
    float pre (float x, const float* v, float lfo, bool scream, float rate)
    {
        const float xin = x * v[24];
        // The cutoff is floored at 1 Hz; at 0 Hz the coefficient would be exactly 1 and lowCutLp
        // would never move.
        const float a = std::exp ((std::max (v[23], 1.0f) * (-2.0f * pi)) / rate);
        lowCutLp = (xin - lowCutLp) * (1.0f - a) + lowCutLp;
        // Input minus its lowpass gives the highpass part.
        const float h = xin - lowCutLp;
        const float d = v[3];
        // Subtracting the clip of the bias alone makes an h of zero give exactly zero for any d;
        // dividing by 2d+1 tames the level, so d=1 multiplies h by 11 before the clip and divides
        // by 3 after it.
        const float driven = (softClip (h * (d * 10.0f + 1.0f) + d * 0.15f) - softClip (d * 0.15f)) / (d * 2.0f + 1.0f);

        onePole (subTrack, driven, 150.0f, rate);
        // The sign flips once at each upward zero crossing of subTrack, so subSign runs at half
        // subTrack's frequency.
        if (subTrack > 0.0f && subPrev <= 0.0f)
            subSign = -subSign;
        subPrev = subTrack;
        follow (subEnv, subTrack, 0.01f, 0.001f);
        // The envelope carrying the alternating sign is smoothed at 90 Hz into the sub signal.
        onePole (subLp, subEnv * subSign, 90.0f, rate);
        // subLp+subLp equals 2*subLp exactly; it is kept in this form to mirror the order of
        // evaluation.
        const float m = (subLp + subLp) * v[4] + driven;
        onePole (bassLp, m, 100.0f, rate);
        const float s = (bassLp * v[13]) * 2.0f + m;
        follow (squelchEnv, s, 0.01f, 0.0005f);

        // The LFO is mapped from [-1, 1] to [0, 1] before scaling, so lfo=1 with v[9]=1 adds 0.5
        // to v[2].
        const float r = v[2] + ((lfo * 0.5f + 0.5f) * v[9]) * 0.5f;
        // With scream, r is held in [0.97, 0.985], so r=0.5 becomes 0.97; without scream it is
        // only capped, so 0.5 stays 0.5.
        const float rq = scream ? std::min (0.985f, std::max (0.97f, r)) : std::min (0.985f, r);
        const float u = scream ? softClip (s * 3.0f) : s;
        // rq=0 gives k=2; rq=0.985 gives k≈0.0694.
        const float k = (rq * -0.98f + 1.0f) * 2.0f;
        // oct counts octaves above v[1]; lfo=1, v[7]=0.5 and a squelchEnv of zero give oct=2, so
        // fc=4*v[1].
        const float oct = (lfo * v[7]) * 4.0f + (v[16] * squelchEnv) * 20.0f;
        const float fc = ::exp2f (oct) * v[1];

        filter.tick (u, plain::filterG (fc, rate), k);
        const float low = filter.low, band = filter.band, high = filter.high;

        const float bpN = (band * k) * 1.6f;
        const float b = v[5];
        // Below 0.5, b fades from low to the scaled band; from 0.5 up it fades from that band to
        // high. b=0.25 sits halfway between low and bpN, and b=0.5 gives bpN exactly.
        if (b < 0.5f)
            return (bpN - low) * (b + b) + low;
        return (high - bpN) * ((b - 0.5f) * 2.0f) + bpN;
    }

    // Every time constant is recomputed each sample: punchFast rises with 1 ms and falls with 40
    // ms, punchSlow rises with 25 ms and falls with 250 ms.
    float post (float x, const float* v, bool scream, float rate)
    {
        const float c1 = std::exp (-1.0f / (rate * 0.001f));
        const float c40 = std::exp (-1.0f / (0.04f * rate));
        const float c25 = std::exp (-1.0f / (0.025f * rate));
        const float c250 = std::exp (-1.0f / (rate * 0.25f));
        const float a = std::abs (x);
        const float cf = punchFast < a ? c1 : c40;
        punchFast = (1.0f - cf) * (a - punchFast) + punchFast;
        const float cs = punchSlow < a ? c25 : c250;
        punchSlow = (1.0f - cs) * (a - punchSlow) + punchSlow;
        // t is the fast envelope's excess over the slow one, relative to the slow one; the 0.0001
        // avoids dividing by zero on silence.
        float t = (punchFast - punchSlow) / (punchSlow + 0.0001f);
        t = t < 0.0f ? 0.0f : std::min (1.5f, t);
        // t is clamped to [0, 1.5], so the gain is at most 1 + 3*v[12]; v[12]=0.5 gives up to 2.5.
        float y = (t * (v[12] * 2.0f) + 1.0f) * x;

        // Each shaping stage runs only when its amount exceeds 0.001; below that y passes through
        // untouched.
        if (v[11] > 0.001f)
        {
            const float sc = softClip ((v[11] * 20.0f + 1.0f) * y);
            const float sat = ((scream ? 0.8f : 0.6f) * sc) / (v[11] * 1.5f + 1.0f);
            y = y + (sat - y) * v[11];
        }
        if (v[17] > 0.001f)
        {
            const float j = v[17];
            // Sine fold blended by j: j=1 drives y by 7 before sin(y*pi/2).
            y = y + (std::sin ((((j * 6.0f + 1.0f) * y) * pi) * 0.5f) - y) * j;
        }
        if (v[18] > 0.001f)
        {
            const float c = std::clamp (y, -1.0f, 1.0f);
            // The clamp keeps c in [-1, 1], so the cubic 4c^3-3c stays in [-1, 1].
            const float t3 = c * -3.0f + ((4.0f * c) * c) * c;
            y = y + (v[18] * (t3 - y)) * 0.8f;
        }
        if (v[19] > 0.001f)
        {
            const float q = v[19];
            const float level = 1.0f / (q * 6.0f + 1.0f);
            // q=1 clips at ±1/7 and then scales by 3, so the peak becomes 3/7.
            y = std::clamp (y, -level, level) * (q * 2.0f + 1.0f);
        }

        // DC blocker: the output is the input minus the previous input, plus 0.995 of the previous
        // output.
        const float out = y1 * 0.995f + (y - x1);
        x1 = y;
        y1 = out;
        return out;
    }
};

/** The whole engine with its block skeleton and readout. */
struct RefVorsk : plain::Readout
{
    explicit RefVorsk (float sampleRate)
        : rate (sampleRate)
    {
    }

    float rate;
    RefChannel ch[2];
    float detector = 0.0f, limiterGain = 1.0f;
    // Smoothed values, written by plain::smooth each sample and read by both channels.
    float v[28] {};
    // Cleared by prepare and handed to plain::smooth on every sample.
    bool primed = false;
    // Kept 64-bit so 48271*rng, up to about 1.04e14, cannot overflow before the modulo.
    int64_t rng = 1234;
    float phase = 0.0f, drift = 0.0f;

    float inPeak = 0, outPeak = 0, engineMeter = 0;
    bool hot = false;

    float uniform()
    {
        rng = (48271 * rng) % 2147483647;
        // rng runs from 1 to 2^31-2, so u is in [0, 1) and the result is in [-1, 1).
        const float u = static_cast<float> (rng - 1) * 0x1p-31f;
        return 2.0f * u + -1.0f;
    }

    // Clears only the audio state; v, primed, rng, phase and drift carry on, so a panic leaves the
    // controls and the LFO where they were.
    void reset()
    {
        ch[0] = {};
        ch[1] = {};
        detector = 0.0f;
        limiterGain = 1.0f;
    }

    void prepare (float sampleRate)
    {
        rate = sampleRate;
        primed = false;
        reset();
    }

    // raw holds at least 28 plain values; scream and the limiter switch are read once per block
    // from the unsmoothed targets.
    void process (float* left, float* right, int n, const float* raw)
    {
        float targets[28];
        std::copy (raw, raw + 28, targets);
        plain::gainsOf (targets);
        const float smoothCoeff = plain::smoothingOf (rate);
        const float attackCoeff = std::exp (-1.0f / (rate * 0.001f));
        const bool scream = targets[14] > 0.5f;
        const bool limiterOn = targets[15] > 0.5f;

        float in = 0.0f, out = 0.0f, meter = 1.0f;
        for (int i = 0; i < n; ++i)
        {
            plain::smooth (v, targets, smoothCoeff, primed);

            // One draw every sample, and one more at each phase wrap, keeps the number sequence in
            // step with the engine's.
            const float u = uniform();
            drift = ((0.5f * u - drift) * 0.0005f) * (0.0f * 40.0f + 1.0f) + drift;
            // The drift term is multiplied by zero, so the factor is exactly 1 and phase advances
            // by v[6]/rate: v[6]=2 at 48000 gives about 4.2e-5 per sample.
            phase = (drift * 0.0f * 1.5f + 1.0f) * (v[6] / rate) + phase;
            if (phase >= 1.0f)
            {
                phase = phase - std::floor (phase);
                uniform();
            }

            const float pL = phase;
            // The right phase leads by half of v[21] cycles and is wrapped into [0, 1); v[21]=1
            // puts it half a cycle ahead.
            const float pR = (phase + 0.5f * v[21]) - std::floor (phase + 0.5f * v[21]);
            const float sL = std::clamp (std::sin ((2.0f * pi) * pL), -1.0f, 1.0f);
            const float sR = std::clamp (std::sin ((2.0f * pi) * pR), -1.0f, 1.0f);
            const float e = 1.0f - 0.92f * v[10];
            // A sign-preserving power: e runs from 1, a pure sine, down to 0.08, where |s|=0.5
            // becomes about 0.946 and the shape nears a square.
            const float lfoL = sL >= 0.0f ? std::pow (std::abs (sL), e) : -std::pow (std::abs (sL), e);
            const float lfoR = sR >= 0.0f ? std::pow (std::abs (sR), e) : -std::pow (std::abs (sR), e);

            in = std::max (in, std::max (std::abs (left[i]), std::abs (right[i])));

            const float preL = ch[0].pre (left[i], v, lfoL, scream, rate);
            const float preR = ch[1].pre (right[i], v, lfoR, scream, rate);

            // One detector follows the louder channel, so both channels get the same gain.
            const float peak = std::max (std::abs (preL), std::abs (preR));
            const float c =
                peak > detector ? attackCoeff : std::exp (-1.0f / ((std::max (v[22], 0.01f) * 0.001f) * rate));
            detector = (1.0f - c) * (peak - detector) + detector;
            // The detector is converted to dB with a floor of -90; the guard keeps log10 away from
            // zero.
            const float level = detector <= 0.0f ? -90.0f : std::max (20.0f * std::log10 (detector), -90.0f);
            // With v[0], v[8] and v[11] all zero, T=-3 dB and R=1, so slope is 0 and nothing is
            // reduced; v[0]=1 gives T=-27 and R=9, so slope is 8/9.
            const float T = (v[8] * lfoL) * 12.0f + (v[11] * -9.0f + (v[0] * -24.0f + -3.0f));
            const float R = v[11] * 12.0f + (v[0] * 8.0f + 1.0f);
            const float slope = 1.0f - 1.0f / R;
            const float over = level - T;
            float gr = 0.0f;
            // A 6 dB soft knee: at over=3 the quadratic gives slope*36/12 = 3*slope, equal to the
            // straight part, so the curve has no step.
            if (over > 3.0f)
                gr = over * slope;
            else if (over > -3.0f)
                gr = ((slope * (over + 3.0f)) * (over + 3.0f)) / 12.0f;
            // T=-27 with slope 8/9 gives 24*(8/9)*0.3 ≈ 6.4 dB of makeup.
            const float makeup = (std::max (-3.0f - T, 0.0f) * slope) * 0.3f;
            const float net = makeup - gr;
            const float gain = net <= -100.0f ? 0.0f : ::exp10f (net * 0.05f);
            // The reduction alone, without makeup, goes to the meter, which keeps the block's
            // smallest value.
            const float reduction = gr >= 100.0f ? 0.0f : ::exp10f (gr * -0.05f);
            meter = std::min (meter, reduction);

            float postL = ch[0].post (preL * gain, v, scream, rate);
            float postR = ch[1].post (preR * gain, v, scream, rate);

            // The gain drops at once to v[26]/p and recovers toward 1 with a 60 ms time constant;
            // p=2 with v[26]=1 sets it to 0.5.
            if (limiterOn)
            {
                const float p = std::max (std::abs (postL), std::abs (postR));
                const float target = p > v[26] ? v[26] / p : 1.0f;
                if (limiterGain > target)
                    limiterGain = target;
                else
                    limiterGain = (1.0f - std::exp (-1.0f / (rate * 0.06f))) * (1.0f - limiterGain) + limiterGain;
                postL = postL * limiterGain;
                postR = postR * limiterGain;
            }

            float mixed[2], outs[2];
            const float wet[2] = { postL, postR };
            const float dry[2] = { left[i] * v[24], right[i] * v[24] };
            for (int side = 0; side < 2; ++side)
            {
                mixed[side] = plain::mixAndGain (wet[side], dry[side], v);
                outs[side] = plain::ceilingClip (mixed[side], v);
            }
            const auto bad = plain::nonFinite;
            // Any non-finite mix or output clears the audio state and silences this sample; v is
            // not cleared, so a non-finite control can keep doing this.
            if (bad (outs[0]) || bad (outs[1]) || bad (mixed[0]) || bad (mixed[1]))
            {
                reset();
                outs[0] = 0.0f;
                outs[1] = 0.0f;
            }
            left[i] = outs[0];
            right[i] = outs[1];

            out = std::max (out, std::max (std::abs (left[i]), std::abs (right[i])));
            show (left[i], right[i],
                  [&] (float& lfoPoint, float& modPoint)
                  {
                      lfoPoint = v[7] * lfoL;
                      // A reduction of 12 dB with v[8]=0 plots at -0.5.
                      modPoint = std::clamp (v[8] * lfoL + gr / -24.0f, -1.0f, 1.0f);
                  });
        }

        // The readout is published once, at the end of the block; hot means the block's output
        // peak went above 85% of v[26].
        engineMeter = meter;
        inPeak = in;
        outPeak = out;
        hot = out > 0.85f * v[26];
    }
};

// Comparing bit patterns tells -0 from +0 and lets identical NaNs compare equal, which float
// equality would not.
uint32_t bitsOf (float x)
{
    uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

/** Runs the engine and the reference side by side on the same blocks. */
class VorskReference : public ::testing::Test
{
protected:
    static constexpr double startRate = 48000.0;

    EngineRig<VorskEngine> rig { startRate };
    RefVorsk ref { static_cast<float> (startRate) };
    uint32_t noise = 1;
    int blockCount = 0;

    // A 32-bit LCG wrapping mod 2^32, read as signed and scaled into [-1, 1).
    float nextNoise()
    {
        noise = noise * 1664525u + 1013904223u;
        return static_cast<float> (static_cast<int32_t> (noise)) * 0x1p-31f;
    }

    // Raw values in paramDefs order; ref.process reads 28 of them, so paramDefs must supply at
    // least that many.
    std::vector<float> plainValues()
    {
        std::vector<float> values;
        for (const auto& def : VorskEngine::paramDefs())
            values.push_back (rig.host.tree.getRawParameterValue (def.id)->load());
        return values;
    }

    /** One block of n samples: a sine plus noise at the given level on the
        left, a different mix on the right. */
    void block (int n, float level)
    {
        std::vector<float> left (static_cast<size_t> (n)), right (static_cast<size_t> (n));
        for (int i = 0; i < n; ++i)
        {
            // Each block starts at a different point of a 480-sample cycle (100 Hz at 48000); the
            // right side runs at three times that.
            const float phase = static_cast<float> ((blockCount * 977 + i) % 480) / 480.0f;
            left[static_cast<size_t> (i)] = level * (std::sin (phase * 6.2831853f) * 0.8f + nextNoise() * 0.2f);
            right[static_cast<size_t> (i)] = level * (std::sin (phase * 3.0f * 6.2831853f) * 0.5f + nextNoise() * 0.5f);
        }
        feed (left, right);
    }

    void feed (std::vector<float> left, std::vector<float> right)
    {
        if (HasFatalFailure())
            return; // the first difference is the one worth reading
        // Counted before processing, so the first block reports as 1.
        ++blockCount;
        // Both sides get identical input; the engine works in place on left and right, the
        // reference on these copies.
        auto refLeft = left;
        auto refRight = right;
        const int n = static_cast<int> (left.size());
        rig.engine.process (left.data(), right.data(), n);
        ref.process (refLeft.data(), refRight.data(), n, plainValues().data());

        for (size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_EQ (bitsOf (left[i]), bitsOf (refLeft[i])) << "left, block " << blockCount << " sample " << i;
            ASSERT_EQ (bitsOf (right[i]), bitsOf (refRight[i])) << "right, block " << blockCount << " sample " << i;
        }
        const auto& r = rig.engine.readout;
        ASSERT_EQ (bitsOf (r.engineMeter.load()), bitsOf (ref.engineMeter)) << "block " << blockCount;
        ASSERT_EQ (bitsOf (r.inPeak.load()), bitsOf (ref.inPeak));
        ASSERT_EQ (bitsOf (r.outPeak.load()), bitsOf (ref.outPeak));
        ASSERT_EQ (r.hot.load(), ref.hot);
        ASSERT_EQ (r.scopePos.load(), ref.scopePos);
        ASSERT_EQ (r.tracePos.load(), ref.tracePos);
        for (size_t i = 0; i < ref.scope.size(); ++i)
            ASSERT_EQ (bitsOf (r.scope[i].load()), bitsOf (ref.scope[i])) << "scope " << i;
        for (size_t i = 0; i < ref.lfoTrace.size(); ++i)
        {
            ASSERT_EQ (bitsOf (r.lfoTrace[i].load()), bitsOf (ref.lfoTrace[i])) << "lfo trace " << i;
            ASSERT_EQ (bitsOf (r.modTrace[i].load()), bitsOf (ref.modTrace[i])) << "mod trace " << i;
        }
    }

    void prepare (double newRate)
    {
        // The engine is also given a block size of 512; each block it receives here is at most
        // 4000 samples.
        rig.engine.prepare (newRate, 512);
        ref.prepare (static_cast<float> (newRate));
    }
};

TEST_F (VorskReference, EveryPresetRendersTheSameBits)
{
    for (int preset = 0; preset < static_cast<int> (VorskEngine::presets().size()); ++preset)
    {
        SCOPED_TRACE (VorskEngine::presets()[static_cast<size_t> (preset)].name);
        rig.applyPreset (preset);
        for (int b = 0; b < 6; ++b)
        {
            // The block sizes are 300, 397, 494, 591, 688 and 785; the third and sixth blocks are
            // quiet, at 0.02.
            block (300 + 97 * b, b % 3 == 2 ? 0.02f : 0.9f);
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_F (VorskReference, MovingControlsRateChangesAndPanicsRenderTheSameBits)
{
    // Every continuous control swept block by block, both toggles flipped, a
    // new sample rate, a panic and empty blocks in between.
    const auto& defs = VorskEngine::paramDefs();
    int step = 0;
    for (double newRate : { 48000.0, 44100.0, 96000.0 })
    {
        prepare (newRate);
        block (200, 0.9f); // the controls as they were, at the new rate
        for (int round = 0; round < 3; ++round)
        {
            // t steps through 0, 0.1 … 1.0; the last def is never set.
            for (size_t p = 0; p + 1 < defs.size(); ++p)
            {
                const auto& def = defs[p];
                const float t = static_cast<float> ((step * 7 + static_cast<int> (p) * 3) % 11) / 10.0f;
                rig.set (def.id, def.minValue + (def.maxValue - def.minValue) * t);
                ++step;
            }
            block (257, round == 1 ? 0.05f : 1.2f);
            // A zero-length block must still publish the same readout.
            feed ({}, {});
            block (64, 2.0f);
            if (round == 1)
            {
                // The engine gets its panic through the flag; the reference is reset directly, at
                // the same point between blocks.
                rig.engine.resetPending.exchange (true);
                ref.reset();
            }
            block (511, 0.7f);
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_F (VorskReference, SettledControlsAtANewSampleRateRenderTheSameBits)
{
    // Once the smoother has settled, a new rate leaves every control at the
    // same bits: what was computed from them at the old rate must not stay.
    rig.set ("release", 300.0f);
    rig.set ("lowcut", 200.0f);
    for (double newRate : { 96000.0, 44100.0 })
    {
        // 120 blocks alternating between 1.0 and 0.001 let both the smoother and the detector
        // settle before the rate changes.
        for (int b = 0; b < 120; ++b)
            block (512, b % 2 == 0 ? 1.0f : 0.001f);
        prepare (newRate);
        block (4000, 0.5f);
        if (HasFatalFailure())
            return;
    }
}

TEST_F (VorskReference, NonFiniteInputAndControlsRenderTheSameBits)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    block (400, 0.8f);
    feed ({ 0.1f, inf, 0.2f, 0.3f }, { 0.1f, 0.0f, -inf, 0.3f });
    block (400, 0.8f);
    feed ({ 0.1f, nan, 0.2f, 0.3f }, { 0.1f, 0.0f, 0.0f, 0.3f });
    block (300, 0.8f);

    // A smoothed NaN stays NaN until the next prepare primes the smoother.
    for (const char* id : { "release", "lowcut" })
    {
        SCOPED_TRACE (id);
        // setRaw puts NaN straight into the parameter, and both sides must render the same bits
        // while it sits in the smoother.
        rig.setRaw (id, nan);
        block (300, 0.8f);
        rig.set (id, 30.0f);
        prepare (48000.0);
        block (600, 0.8f);
    }
}
} // namespace
