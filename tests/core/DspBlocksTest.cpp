/*
 * Pins the scalar and two-lane DSP blocks with worked values and edge cases: the random generator,
 * the soft clipper and output stage, decibel gains, the state-variable filter and its coefficient,
 * the LFO and the delay lines. Each test derives its expected values from the formula itself or
 * from a plain scalar counterpart, so a change to any block's arithmetic shows up as a value or
 * bit mismatch. The stereo tests put each case in one lane and a plain value in the other, then
 * compare every lane with the scalar function, so the pair code must stay a lane-by-lane copy of
 * it.
 */
#include "core/DelayLine.h"
#include "core/FloatMath.h"
#include "core/Lfo.h"
#include "core/Rng.h"
#include "core/Shaping.h"
#include "core/StereoPair.h"
#include "core/Svf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace
{
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
// Input 4.5 gives 212.625 / 209.25, about 1.016129, and larger inputs clamp to 4.5, so no softClip
// output can pass this magnitude.
constexpr float clipLimit = 4.5f * 47.25f / 209.25f; // softClip at its clamp

TEST (Rng, OneDrawIsTheMinstdStepWithoutOverflow)
{
    struct Case
    {
        int32_t seed, next;
    };
    // 48271 * (2^31 - 2) needs 47 bits: the top of the range checks the modulus.
    const Case cases[] = { { 1234, 59566414 }, { 1, 48271 }, { 2147483646, 2147483647 - 48271 } };
    // One step multiplies the state by 48271 modulo 2^31 - 1. Seed 1 gives 48271, and seed
    // 2147483646, which is -1 modulo the modulus, gives the modulus minus 48271.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.seed);
        dsp::Rng rng (c.seed);
        rng.next();
        // state is read directly after next(), so it must be the value the generator steps.
        EXPECT_EQ (rng.state, c.next);
    }
}

TEST (Rng, UniformScalesTheNextStateIntoTheHalfOpenRange)
{
    dsp::Rng rng (1234);
    const float u = rng.uniform (-1.0f, 1.0f);
    // The first state, 59566414, maps through (state - 1) / 2^31 into [0, 1) and then to lo + (hi
    // - lo) times that fraction. Subtracting 1 puts the lowest state exactly on lo.
    EXPECT_EQ (u, 2.0f * (static_cast<float> (59566414 - 1) / 2147483648.0f) - 1.0f);

    // A tiny range checks that float rounding never lets a draw reach hi or fall below lo.
    for (int i = 0; i < 10000; ++i)
    {
        const float x = rng.uniform (-0.0001f, 0.0001f);
        ASSERT_GE (x, -0.0001f);
        ASSERT_LT (x, 0.0001f);
    }
}

TEST (SoftClip, WorkedValuesAndTheClamp)
{
    struct Case
    {
        float in, out;
    };
    // NaN fails min(4.5, x) and so comes out as the positive limit.
    const Case cases[] = { { 0.0f, 0.0f },      { 3.0f, 1.0f },        { -3.0f, -1.0f },
                           { 4.5f, clipLimit }, { 100.0f, clipLimit }, { -100.0f, -clipLimit },
                           { inf, clipLimit },  { -inf, -clipLimit },  { nan, clipLimit } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in);
        // EXPECT_FLOAT_EQ allows a few units in the last place, so these cases pin the curve
        // rather than its exact bits. Inputs 3 and -3 give exactly 1 and -1, so the curve is odd.
        EXPECT_FLOAT_EQ (dsp::softClip (c.in), c.out);
    }
    EXPECT_NEAR (clipLimit, 1.016129f, 1.0e-6f);
}

// The arguments are wet, dry, mix, output gain and ceiling gain. With mix 0, the dry 0.4 times
// gain 2 is 0.8, divided by the 0.5 ceiling to 1.6, soft-clipped and scaled back by 0.5.
TEST (OutputStage, MixGainAndCeiling)
{
    // mix 0 is the dry signal through the ceiling clipper.
    EXPECT_EQ (dsp::outputStage (0.9f, 0.4f, 0.0f, 2.0f, 0.5f), dsp::softClip (0.8f / 0.5f) * 0.5f);
    // A -24 dB ceiling clips against its own gain, not against the 0.05 floor...
    const float minus24 = dsp::exp10 (-24.0f * 0.05f);
    EXPECT_NEAR (minus24, 0.063096f, 1.0e-6f);
    // A wet 1 over a ceiling of about 0.063 is about 15.8, which is past the clamp, so the result
    // is the clip limit times the ceiling.
    EXPECT_FLOAT_EQ (dsp::outputStage (1.0f, 0.0f, 1.0f, 1.0f, minus24), clipLimit * minus24);
    // ...while a lower one still clips at 0.05.
    EXPECT_FLOAT_EQ (dsp::outputStage (1.0f, 0.0f, 1.0f, 1.0f, 0.0f), clipLimit * 0.05f);
    // With mix 1 only the wet -50 counts, and against a unit ceiling it clamps to the negative
    // limit.
    EXPECT_FLOAT_EQ (dsp::outputStage (-50.0f, 0.0f, 1.0f, 1.0f, 1.0f), -clipLimit);
}

TEST (DbToGain, FloorsAreSilence)
{
    // A level at or below the floor gives exactly 0, not the small 10^(-36/20). A level just above
    // the floor gives a positive gain.
    EXPECT_EQ (dsp::dbToGain (-36.0f, -36.0f), 0.0f);
    EXPECT_GT (dsp::dbToGain (-35.9f, -36.0f), 0.0f);
    EXPECT_EQ (dsp::dbToGain (-100.0f, -100.0f), 0.0f);
    // -6 dB is 10^(-0.3), about 0.501.
    EXPECT_FLOAT_EQ (dsp::dbToGain (-6.0f, -100.0f), 0.50118723f);
}

TEST (SvfG, CutoffIsHeldBetweenTenHertzAndJustBelowNyquist)
{
    struct Case
    {
        float rate, cutoff, sameAs;
    };
    // The upper limit is 0.45 of the rate: 21600 Hz at 48 kHz and 19845 Hz at 44.1 kHz. NaN lands
    // on the upper limit, and anything at or below 10 Hz lands on 10 Hz. In range, g is tan(pi *
    // cutoff / rate), compared exactly.
    const Case cases[] = { { 48000.0f, 5.0f, 10.0f },        { 48000.0f, 0.0f, 10.0f },
                           { 48000.0f, -300.0f, 10.0f },     { 48000.0f, 30000.0f, 21600.0f },
                           { 44100.0f, 22000.0f, 19845.0f }, { 44100.0f, 1.0e9f, 19845.0f },
                           { 48000.0f, nan, 21600.0f },      { 48000.0f, 1000.0f, 1000.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.cutoff << " Hz at " << c.rate);
        EXPECT_EQ (dsp::svfG (c.cutoff, c.rate), std::tan (c.sameAs * dsp::pi / c.rate));
    }
    // 9.9 Hz clamps to 10 Hz, so its g must not exceed the g for 10.1 Hz.
    EXPECT_LT (dsp::svfG (9.9f, 48000.0f), dsp::svfG (10.1f, 48000.0f) + 1.0e-9f);
}

TEST (Svf, LowPassesDcAndTheNormalisedBandPassHasUnityGainAtCutoff)
{
    const float rate = 48000.0f;
    const float fc = 1000.0f;
    const float g = dsp::svfG (fc, rate);
    // k is the damping passed to every tick. The band output is multiplied by it below so that its
    // gain at the cutoff is 1.
    const float k = 0.5f;

    dsp::Svf dcFilter;
    // 20000 samples of a constant 1 let the filter settle: the low-pass output reaches the input
    // and the high-pass output falls to 0.
    for (int i = 0; i < 20000; ++i)
        dcFilter.tick (1.0f, g, k);
    EXPECT_NEAR (dcFilter.low, 1.0f, 1.0e-4f);
    EXPECT_NEAR (dcFilter.high, 0.0f, 1.0e-4f);

    dsp::Svf sineFilter;
    float peak = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        sineFilter.tick (std::sin (dsp::twoPi * fc * static_cast<float> (i) / rate), g, k);
        // Only the second half second is measured, after the start-up transient has died away.
        if (i > 24000)
            peak = std::max (peak, std::abs (k * sineFilter.band));
    }
    EXPECT_NEAR (peak, 1.0f, 2.0e-3f);
}

TEST (Lfo, ShapeCrossfadesTheNeighbouringWaves)
{
    dsp::Lfo lfo;
    // The phase and both held values are set directly, so value() can be checked against closed
    // forms at phase 0.3 without advancing the LFO.
    lfo.phase = 0.3f;
    lfo.shOld = -0.5f;
    lfo.shNew = 0.7f;

    const float p = 0.3f;
    const float sine = std::sin (dsp::twoPi * p);
    const float triangle = 1.0f - 4.0f * std::abs (p - 0.5f);
    const float saw = 2.0f * p - 1.0f;
    const float sampleHold = -0.5f + (0.7f - -0.5f); // the glide is over after the first eighth

    // The arguments are offset, shape and jitter. Shape 0 is the sine, 1 the triangle, 2 the saw,
    // 3 the square and 4 sample-and-hold. A fractional shape crossfades its two neighbours, so 0.5
    // gives the mean of sine and triangle, and 1.5 the mean of triangle and saw.
    EXPECT_FLOAT_EQ (lfo.value (0.0f, 0.0f, 0.0f), sine);
    EXPECT_FLOAT_EQ (lfo.value (0.0f, 0.5f, 0.0f), (sine + triangle) * 0.5f);
    EXPECT_FLOAT_EQ (lfo.value (0.0f, 1.5f, 0.0f), (triangle + saw) * 0.5f);
    // At phase 0.3 the square is high.
    EXPECT_FLOAT_EQ (lfo.value (0.0f, 3.0f, 0.0f), 1.0f);
    EXPECT_EQ (lfo.value (0.0f, 4.0f, 0.0f), sampleHold);
    // Shapes above 4 and below 0 clamp: 9 gives sample-and-hold and -1 gives the sine.
    EXPECT_EQ (lfo.value (0.0f, 9.0f, 0.0f), sampleHold);
    EXPECT_EQ (lfo.value (0.0f, -1.0f, 0.0f), lfo.value (0.0f, 0.0f, 0.0f));

    // Half a cycle of offset turns the square over; jitter is added, then clamped.
    EXPECT_EQ (lfo.value (0.5f, 3.0f, 0.0f), -1.0f);
    // At phase 0.3 the saw is -0.4, and jitter 0.5 moves it to -0.1. The square's 1 plus the same
    // amount clamps back to 1.
    EXPECT_FLOAT_EQ (lfo.value (0.0f, 2.0f, 0.5f), saw + 0.3f);
    EXPECT_EQ (lfo.value (0.0f, 3.0f, 0.5f), 1.0f);
}

TEST (Lfo, SampleAndHoldGlidesOverTheFirstEighthAfterAWrap)
{
    dsp::Lfo lfo;
    lfo.phase = 0.999f;
    const float before = lfo.shNew;
    // 48 Hz at 48 kHz is 0.001 cycle per sample, so phase 0.999 wraps to 0. On the wrap the
    // previous new value becomes shOld and a fresh one is drawn.
    lfo.advance (48.0f, 0.0f, 48000.0f); // 0.001 cycles: wraps
    EXPECT_NEAR (lfo.phase, 0.0f, 1.0e-5f);
    EXPECT_EQ (lfo.shOld, before);
    EXPECT_NE (lfo.shNew, before);

    // 1/16 is halfway through the first eighth, so the glide stands at the mean of the two held
    // values.
    lfo.phase = 1.0f / 16.0f;
    EXPECT_FLOAT_EQ (lfo.value (0.0f, 4.0f, 0.0f), (lfo.shOld + lfo.shNew) * 0.5f);
}

TEST (DelayLine, InterpolatedReadAndItsLimits)
{
    dsp::DelayLine line;
    // A length of 100 with 150 writes wraps the buffer, so the reads cross the wrap point.
    line.resize (100);
    for (int i = 0; i < 150; ++i)
        line.write (static_cast<float> (i)); // a ramp: the value is the write time

    // Written up to time 149; "now" is 150.
    struct Case
    {
        float delay, expected;
    };
    // Delays clamp to [1, 97]: 0.2 reads like 1, and 1e6 and NaN read like 97, giving 150 - 97 =
    // 53. Fractional delays interpolate on the ramp, so 8.82 gives 141.18.
    const Case cases[] = { { 8.82f, 150.0f - 8.82f }, { 1.0f, 149.0f },  { 0.2f, 149.0f },
                           { 97.0f, 53.0f },          { 1.0e6f, 53.0f }, { nan, 53.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.delay);
        EXPECT_NEAR (line.read (c.delay), c.expected, 1.0e-3f);
    }

    line.write (nan);
    line.write (-inf);
    // A NaN or -inf written to the line reads back as 0, so non-finite samples never come back
    // out.
    EXPECT_EQ (line.read (1.0f), 0.0f);
    EXPECT_EQ (line.read (2.0f), 0.0f);
    // Writing samples does not change length(); it stays at the resized size.
    EXPECT_EQ (line.length(), 100);
}

TEST (StereoPair, OutputStageAndGuardMatchTheScalarOnesLaneByLane)
{
    struct Case
    {
        float wet, dry, mix, out, ceiling;
    };
    const Case cases[] = {
        { 0.3f, -0.2f, 0.7f, 1.0f, 0.97f },    { 5.0f, 0.1f, 1.0f, 2.0f, 0.01f }, { -8.0f, 0.5f, 0.5f, 1.0f, 1.0f },
        { nan, 0.2f, 1.0f, 1.0f, 1.0f },       { inf, 0.2f, 1.0f, 1.0f, 1.0f },   { 0.2f, -inf, 0.3f, 1.0f, 1.0f },
        { 0.2f, 0.1f, 1.0f, 1.0f, nan },       { 0.2f, 0.1f, 1.0f, inf, 0.5f },   { 0.0f, 0.0f, 1.0f, inf, 0.5f },
        { 1.0e30f, 1.0f, 1.0f, 1.0e30f, inf }, { -inf, 0.1f, 1.0f, 1.0f, 1.0f },
    };
    // Comparing bits keeps +0 and -0 apart. Only NaN is allowed a different bit pattern, through
    // the isnan check.
    auto sameBits = [] (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.wet << " " << c.dry << " " << c.out << " " << c.ceiling);
        // The case in the left lane, and in the right one against something plain.
        for (int lane = 0; lane < 2; ++lane)
        {
            // The plain 0.1 and 0.2 in the other lane show that a lane's result does not depend on
            // its neighbour.
            const dsp::Pair wet = lane == 0 ? dsp::pair (c.wet, 0.1f) : dsp::pair (0.1f, c.wet);
            const dsp::Pair dry = lane == 0 ? dsp::pair (c.dry, 0.2f) : dsp::pair (0.2f, c.dry);
            const dsp::Pair mixed = dsp::mixAndGain (wet, dry, c.mix, c.out);
            const dsp::Pair clipped = dsp::ceilingClip (mixed, c.ceiling);
            const float m = dsp::mixAndGain (c.wet, c.dry, c.mix, c.out);
            const float o = dsp::ceilingClip (m, c.ceiling);
            EXPECT_TRUE (sameBits (mixed[lane], m) || (std::isnan (mixed[lane]) && std::isnan (m)));
            EXPECT_TRUE (sameBits (clipped[lane], o) || (std::isnan (clipped[lane]) && std::isnan (o)));
            // nonFinite gives a per-lane flag that is nonzero when that lane is NaN or infinite.
            // eitherNonFinite is true when any lane is.
            EXPECT_EQ (dsp::nonFinite (clipped)[lane] != 0, dsp::isNonFinite (o));
            EXPECT_EQ (dsp::eitherNonFinite (mixed), dsp::isNonFinite (m) || dsp::isNonFinite (mixed[1 - lane]));
        }
    }
}

TEST (DelayPair, EachLaneIsADelayLine)
{
    // Two scalar lines and the pair, fed the same samples per channel, read
    // with a different delay per channel: the same bits, round the end of the
    // line, at the delay limits, with non-finite samples and delays, and after
    // one channel is cleared.
    constexpr int length = 37;
    dsp::DelayLine left, right;
    dsp::DelayPair both;
    left.resize (length);
    right.resize (length);
    both.resize (length);
    // The delays cover the clamps (below 1, beyond the line, NaN, infinity) as well as fractions.
    // Shifting the index by the step gives each channel a different delay on every read.
    const float delays[] = { 1.0f, 0.25f, 2.5f, 17.125f, 33.9f, 34.0f, 36.0f, 1.0e9f, -3.0f, nan, inf, 5.000001f };
    for (int step = 0; step < 200; ++step)
    {
        SCOPED_TRACE (step);
        // Clearing only lane 1 at step 120 must leave lane 0 matching the untouched left line.
        if (step == 120)
        {
            right.clear();
            both.clear (1);
        }
        for (size_t k = 0; k < std::size (delays); ++k)
        {
            const float dl = delays[k];
            const float dr = delays[(k + static_cast<size_t> (step)) % std::size (delays)];
            const dsp::Pair read = both.read (dsp::pair (dl, dr));
            ASSERT_EQ (read[0], left.read (dl)) << dl;
            ASSERT_EQ (read[1], right.read (dr)) << dr;
            // readAt reads relative to a given write position. As step grows, ahead walks round
            // the whole line.
            const int ahead = (both.writePos + step) % length;
            const dsp::Pair readAhead = both.readAt (ahead, dsp::pair (dl, dr));
            ASSERT_EQ (readAhead[0], left.readAt (ahead, dl)) << dl;
            ASSERT_EQ (readAhead[1], right.readAt (ahead, dr)) << dr;
        }
        const float x = std::sin (0.61f * static_cast<float> (step));
        // The right channel gets NaN on steps 3, 20, 37 and so on, and -inf on steps 5, 28, 51 and
        // so on, so non-finite samples pass through the line again and again.
        const float y = step % 17 == 3 ? nan : (step % 23 == 5 ? -inf : std::cos (0.29f * static_cast<float> (step)));
        left.write (x);
        right.write (y);
        both.write (dsp::pair (x, y));
        // The pair and the scalar line must advance their write positions in step.
        ASSERT_EQ (both.writePos, left.writePos);
    }
}
} // namespace
