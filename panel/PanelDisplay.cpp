#include "panel/PanelDisplay.h"

#include "panel/VuScale.h"

#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
constexpr int scopeMask = Readout::scopeSize - 1;
static_assert ((Readout::scopeSize & scopeMask) == 0, "the scope ring wraps by masking");
static_assert (PanelDisplay::scopeLookBack >= PanelDisplay::triggerSearch + PanelDisplay::scopeLength,
               "a capture must end before the slot the engine writes next");

/** One-pole step towards target, with a faster coefficient on the way up. A
    reading that is not finite (an infinite input sample shows up as an
    infinite peak) is skipped: followed, it would leave the needle stuck on
    inf - inf = NaN for as long as the editor stays open. */
void follow (float& value, float target, float rise, float fall)
{
    if (! std::isfinite (target))
        return;
    value += (target - value) * (target > value ? rise : fall);
}
} // namespace

void PanelDisplay::update (const Readout& readout, const PanelStyle& style)
{
    const float inPeak = readout.inPeak.load (relaxed);
    const float outPeak = readout.outPeak.load (relaxed);
    const float engineMeter = readout.engineMeter.load (relaxed);

    follow (meter[0], inPeak, 0.35f, 0.08f);
    follow (meter[1], outPeak, 0.35f, 0.08f);
    follow (meter[2], engineMeter * style.engineMeterScale, 0.35f, 0.08f);

    follow (bar[0], std::sqrt (readout.squeakPeak.load (relaxed)), 0.6f, 0.12f);
    follow (bar[1], std::sqrt (readout.feedbackPeak.load (relaxed)), 0.6f, 0.12f);

    signalLed = outPeak > 0.01f;
    hotLed = readout.hot.load (relaxed);
    animPhase += 0.06f;

    captureScope (readout, scopeSnapshot);
}

void PanelDisplay::captureScope (const Readout& readout, std::vector<float>& snapshot)
{
    const auto& ring = readout.scope;
    const int start = (readout.scopePos.load (relaxed) + Readout::scopeSize - scopeLookBack) & scopeMask;

    int trigger = start;
    for (int i = 0; i < triggerSearch; ++i)
    {
        const int p = (start + i) & scopeMask;
        const int q = (start + i + 1) & scopeMask;
        if (ring[p].load (relaxed) <= 0.0f && ring[q].load (relaxed) > 0.0f)
        {
            trigger = q;
            break;
        }
    }

    snapshot.resize ((size_t)scopeLength);
    for (int k = 0; k < scopeLength; ++k)
        snapshot[(size_t)k] = ring[(trigger + k) & scopeMask].load (relaxed);
}

namespace PanelMeters
{
float vuAngleDegrees (float level)
{
    // Silence, negative levels and NaN rest the needle at the bottom of the scale.
    return VuScale::degreesForDb (level > 0.0f ? 20.0f * std::log10 (level) : VuScale::lowestDb);
}

int litSegments (float level)
{
    // Written so that a NaN level lights nothing.
    const float clamped = level > 0.0f ? (level < 1.0f ? level : 1.0f) : 0.0f;
    return juce::roundToInt (clamped * 22.0f);
}
} // namespace PanelMeters
