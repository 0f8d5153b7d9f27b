/*
 * Checks that DemoPhrase::render gives the same, audible, unclipped stereo phrase on every call.
 * The phrase lasts six seconds by default, its mono form is the mean of the two channels, and a
 * longer render repeats it every six seconds.
 */
#include "DemoPhrase.h"

#include <gtest/gtest.h>

TEST (DemoPhrase, IsTheSameEveryTimeAndNeverSilentOrClipping)
{
    const auto a = DemoPhrase::render (48000.0, 2);
    const auto b = DemoPhrase::render (48000.0, 2);
    // The default length is six seconds: 6 × 48000 = 288000 samples.
    ASSERT_EQ (a.getNumSamples(), 6 * 48000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i));

    // Something sounds in every half second, and nothing reaches 0.9.
    for (int start = 0; start < a.getNumSamples(); start += 24000)
    {
        SCOPED_TRACE (start);
        // At 48 kHz, 24000 samples are half a second, so a quiet gap of that length would fail
        // here.
        EXPECT_GT (a.getRMSLevel (0, start, 24000), 0.02f);
        EXPECT_GT (a.getRMSLevel (1, start, 24000), 0.02f);
    }
    EXPECT_LT (a.getMagnitude (0, a.getNumSamples()), 0.9f);
    EXPECT_GT (a.getMagnitude (0, a.getNumSamples()), 0.5f);

    // The two channels differ (pad detune, panning).
    float difference = 0.0f;
    for (int i = 0; i < a.getNumSamples(); ++i)
        difference = std::max (difference, std::abs (a.getSample (0, i) - a.getSample (1, i)));
    EXPECT_GT (difference, 0.05f);
}

TEST (DemoPhrase, MonoIsTheMeanOfStereoAndLongerRunsRepeat)
{
    const auto stereo = DemoPhrase::render (44100.0, 2);
    const auto mono = DemoPhrase::render (44100.0, 1);
    ASSERT_EQ (mono.getNumChannels(), 1);
    // A stride of 37 samples spot-checks the whole length.
    for (int i = 0; i < mono.getNumSamples(); i += 37)
        ASSERT_FLOAT_EQ (mono.getSample (0, i), (stereo.getSample (0, i) + stereo.getSample (1, i)) * 0.5f);

    const auto longer = DemoPhrase::render (8000.0, 2, 13.0);
    ASSERT_EQ (longer.getNumSamples(), 13 * 8000);
    // 6 × 8000 + 1234 is the same sample one phrase later, so the 13-second render repeats the
    // phrase.
    EXPECT_NEAR (longer.getSample (0, 6 * 8000 + 1234), longer.getSample (0, 1234), 1e-4f);
}
