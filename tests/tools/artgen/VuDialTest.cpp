/*
 * Renders every effect's VU face at four times design size and checks that each printed scale mark
 * sits exactly where the needle points for its level. For each mark, the dB value goes to a linear
 * level and then to a needle angle. The face is sampled on an arc at that angle and 1.5 degrees
 * either side. The mark must be darker than both neighbours by more than 50 brightness units.
 */
#include "MarvaneEffects.h"
#include "panel/PanelDisplay.h"
#include "panel/VuScale.h"
#include "panel/generated/GurrowLayout.h"
#include "panel/generated/TamselLayout.h"
#include "panel/generated/VorskLayout.h"
#include "tools/artgen/ControlArt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Weighted luma of 0–255 channels, so the 50 margin below is on a 0–255 scale.
float brightness (juce::Colour c) { return 0.3f * c.getRed() + 0.59f * c.getGreen() + 0.11f * c.getBlue(); }
} // namespace

TEST (VuDial, EveryPrintedMarkLiesUnderTheNeedleForItsLevel)
{
    const auto& marks = artgen::vuDialMarks();
    ASSERT_FALSE (marks.empty());
    // The dial covers the needle's whole travel, from silence to overload.
    EXPECT_EQ (marks.front().dB, VuScale::lowestDb);
    EXPECT_EQ (marks.back().dB, VuScale::highestDb);

    // Each face printed four times the design size, so that a probe between
    // two marks stays clear of both.
    constexpr float zoom = 4.0f;
    Effects::forEach (
        [&marks] (auto effect)
        {
            using E = typename decltype (effect)::Engine;
            const auto* layout = &Effects::productOf<E>().layout;
            const auto palette = artgen::paletteOf<E> (layout->theme);
            for (int i = 0; i < layout->numVus; ++i)
            {
                SCOPED_TRACE (juce::String (layout->id) + " meter " + juce::String (i));
                const auto& vu = layout->vus[i];
                // Needle length, from pivot to tip.
                const float len = std::hypot (vu.pivotX - vu.tipX, vu.pivotY - vu.tipY);
                // The image spans 3 lengths across and 2 down, with the pivot centred horizontally
                // and 1.5 lengths from the top, so the needle's full sweep above the pivot fits.
                const juce::Point<float> origin (vu.pivotX - 1.5f * len, vu.pivotY - 1.5f * len);

                juce::Image face (juce::Image::RGB,
                                  (int)std::ceil (3.0f * len * zoom),
                                  (int)std::ceil (2.0f * len * zoom),
                                  true,
                                  juce::SoftwareImageType());
                {
                    juce::Graphics g (face);
                    // Maps a design point p to (p - origin) * zoom, the same mapping the probe
                    // uses to find its pixel.
                    g.addTransform (juce::AffineTransform::translation (-origin).scaled (zoom));
                    artgen::drawVuFace (g, palette, vu, "CAPTION");
                }

                // Just inside the short marks' outer end and outside the red zone.
                const auto probe = [&] (float degrees)
                {
                    const float a = degrees * juce::MathConstants<float>::pi / 180.0f;
                    const float r = 0.925f * len;
                    // The angle is measured from straight up, positive clockwise, since screen y
                    // grows downward.
                    const juce::Point<float> p (vu.pivotX + r * std::sin (a), vu.pivotY - r * std::cos (a));
                    const auto pixel = ((p - origin) * zoom).roundToInt();
                    return brightness (face.getPixelAt (pixel.x, pixel.y));
                };

                for (const auto& mark : marks)
                {
                    SCOPED_TRACE (mark.dB);
                    // Level from dB: 0 dB gives 1.0 and -20 dB gives 0.1.
                    const float needle = PanelMeters::vuAngleDegrees (std::pow (10.0f, mark.dB / 20.0f));
                    const float onMark = probe (needle);
                    EXPECT_LT (onMark + 50.0f, probe (needle - 1.5f));
                    EXPECT_LT (onMark + 50.0f, probe (needle + 1.5f));
                }
            }
        });
}
