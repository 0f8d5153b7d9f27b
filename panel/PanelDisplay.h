#pragma once

#include "core/Readout.h"
#include "panel/DesignScale.h"
#include "panel/PanelStyle.h"
#include "panel/generated/Layout.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The smoothed picture of an engine's Readout that a panel draws: VU levels,
    LED-bar levels, the two LEDs, the spiral phase and a triggered scope
    capture. The panel's 33 ms timer advances it once per showing tick; paint
    only reads it. Message thread only.

    The ballistics count ticks, not elapsed time: a meter rises by 35 % and
    falls by 8 % of the distance to its target per tick, an LED bar by 60 %
    and 12 %. */
struct PanelDisplay
{
    static constexpr int scopeLength = 1024;   ///< samples per scope capture
    static constexpr int scopeLookBack = 2224; ///< capture search starts this far behind the write position
    static constexpr int triggerSearch = 1200; ///< samples searched for a rising zero crossing

    float meter[3] {};                ///< smoothed inPeak, outPeak and engine level (VU sources 0, 1, 2)
    float bar[2] {};                  ///< smoothed square roots of squeakPeak and feedbackPeak
    float animPhase {};               ///< spiral phase in radians; never wrapped
    bool signalLed {};                ///< output present
    bool hotLed {};                   ///< overload
    std::vector<float> scopeSnapshot; ///< empty until the first tick, then scopeLength samples

    /** One timer tick: ballistics, LEDs, phase and a new scope capture. The
        engine level is scaled by the style's engineMeterScale. */
    void update (const Readout& readout, const PanelStyle& style);

    /** Copies scopeLength samples of the ring into `snapshot`, starting at the
        first rising zero crossing found within triggerSearch samples from
        scopeLookBack behind the write position, or free-running from there
        when there is none. The copy always ends before the slot the engine
        writes next. */
    static void captureScope (const Readout& readout, std::vector<float>& snapshot);
};

namespace PanelMeters
{
/** Needle angle in degrees (0 straight up, clockwise positive) for a peak
    level, on the meters' scale (VuScale): -50 at -20 dBFS and below (silence
    and NaN included), +48 at +3 dBFS and above, linear in dB between. */
float vuAngleDegrees (float level);

/** Number of the 22 segments of an LED-bar column lit for a level (0 for
    levels at or below 0, 22 for levels at or above 1). */
int litSegments (float level);

/** Calls `fn (juce::Rectangle<int>)` for every region of a panel of the given
    size that shows live data: the two screens, the LED-bar meter, the two LEDs
    (each padded by 20 design pixels) and one box per VU needle that holds it
    at every angle with its shadow. Regions are clipped to the panel and empty
    ones are skipped. */
template<typename Fn>
void forEachLiveRegion (const Gen::ProductLayout& layout, int width, int height, Fn&& fn)
{
    const juce::Rectangle<int> panel (0, 0, width, height);
    const float s = DesignScale::factor (layout, width);
    const int pad = juce::roundToInt (20.0f * s);

    const auto emit = [&] (juce::Rectangle<int> r)
    {
        r = r.getIntersection (panel);
        if (!r.isEmpty())
            fn (r);
    };

    for (const auto* rect :
         { &layout.traceScreen, &layout.scopeScreen, &layout.ledMeter, &layout.signalLed, &layout.hotLed })
    {
        if (rect->w > 0)
            emit (DesignScale::scaledPixels (*rect, s).expanded (pad));
    }

    for (int i = 0; i < layout.numVus; ++i)
    {
        const auto& vu = layout.vus[i];
        const float len = std::hypot (vu.pivotX - vu.tipX, vu.pivotY - vu.tipY);
        emit (DesignScale::wholePixels (DesignScale::scaled (
            juce::Rectangle<float> (vu.pivotX - 1.1f * len, vu.pivotY - 1.1f * len, 2.2f * len, 1.2f * len), s)));
    }
}
} // namespace PanelMeters
