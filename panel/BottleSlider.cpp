/*
 * Drives the bottle's liquid animation from the slider's value. valueChanged measures each step of
 * the value's proportion, adds to agitation and spawns bubbles on rises, and starts the timer.
 * timerCallback decays agitation, advances the wave phase, moves bubbles up, drops those above the
 * surface and stops once all is calm. paintBottle draws the empty image, then the full image
 * clipped below a sine surface at surfaceY, with the bubbles on top. Both paint and the timer read
 * the shared level from surfaceY.
 */
#include "panel/BottleSlider.h"

#include <algorithm>
#include <cmath>

namespace
{
// Roughly 60 ticks per second.
constexpr int tickMs = 16;
constexpr size_t maxBubblesBeforeSpawn = 14; // two more may join, so 15 at most
} // namespace

BottleSlider::BottleSlider (
    juce::Image full, juce::Image empty, float liquidTopY, float liquidBottomY, juce::Colour colour)
    : fullImage (std::move (full))
    , emptyImage (std::move (empty))
    , liquidTop (liquidTopY)
    , liquidBottom (liquidBottomY)
    , liquidColour (colour)
{
}

BottleSlider::~BottleSlider() = default;

void BottleSlider::setScale (float s)
{
    // Existing bubbles keep the radius they were spawned with; only new ones and the drawing use
    // the new scale.
    scale = s;
    repaint();
}

float BottleSlider::surfaceY()
{
    // Proportion 0 puts the surface at liquidBottom and 1 at liquidTop, then image pixels map to
    // component pixels. Example: top 40, bottom 240, image 300 high, component 150 high, p 0.5:
    // 140 image px becomes 70.
    const auto p = (float)valueToProportionOfLength (getValue());
    return (liquidBottom - p * (liquidBottom - liquidTop)) * (float)getHeight() / (float)fullImage.getHeight();
}

void BottleSlider::paint (juce::Graphics& g) { paintBottle (g, isMouseOverOrDragging()); }

void BottleSlider::paintBottle (juce::Graphics& g, bool mouseOverOrDragging)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (emptyImage, { 0.0f, 0.0f, w, h });

    const auto p = (float)valueToProportionOfLength (getValue());
    // A nearly empty bottle draws no liquid or bubbles at all.
    if (p > 0.002f)
    {
        const auto level = surfaceY();
        // At most 8 * scale px, since agitation stays at or below 4.
        const auto amplitude = 2.0f * agitation * scale;

        // The wave repeats every 0.7 w; sampled every 2 px.
        juce::Path liquid;
        liquid.startNewSubPath (0.0f, level + amplitude * std::sin (phase));
        for (float x = 0.0f; x <= w; x += 2.0f)
            liquid.lineTo (x, level + amplitude * std::sin (x / (0.35f * w) * 3.1416f + phase));
        liquid.lineTo (w, h);
        liquid.lineTo (0.0f, h);
        liquid.closeSubPath();

        // The saved state restores the clip at the end of the block, so the hover outline below is
        // not clipped to the liquid.
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (liquid);
        g.drawImage (fullImage, { 0.0f, 0.0f, w, h });

        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x8c));
        const auto thickness = juce::jmax (1.4f * scale, 0.8f);
        for (const auto& b : bubbles)
            if (b.y >= level)
                g.drawEllipse (b.x * w - b.radius, b.y - b.radius, 2.0f * b.radius, 2.0f * b.radius, thickness);
    }

    if (mouseOverOrDragging)
    {
        g.setColour (liquidColour.brighter (0.6f).withAlpha ((juce::uint8)0x40));
        g.drawRoundedRectangle ({ 1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f) },
                                6.0f * scale,
                                juce::jmax (2.0f * scale, 1.0f));
    }
}

void BottleSlider::valueChanged()
{
    // lastProportion starts at -1, so the first change gives d >= 1: agitation jumps to its cap of
    // 4 and bubbles spawn.
    const auto p = (float)valueToProportionOfLength (getValue());
    const auto d = p - lastProportion;
    lastProportion = p;

    // Example: a move of 0.05 adds 1.5.
    agitation = juce::jlimit (0.0f, 4.0f, agitation + std::abs (d) * 30.0f);

    // Only rises spawn bubbles; a falling level only sloshes.
    if (d > 0.002f && bubbles.size() < maxBubblesBeforeSpawn)
    {
        const auto h = (float)getHeight();
        for (int i = 0; i < 2; ++i)
        {
            const auto r1 = random.nextFloat();
            const auto r2 = random.nextFloat();
            const auto r3 = random.nextFloat();
            const auto r4 = random.nextFloat();
            // x lies in 0.35 to 0.65 of the width, y in 85 to 95 % of the height, radius in (1.5
            // to 4.5) * scale but at least 1.2, and speed in 0.6 to 1.6.
            bubbles.push_back ({ 0.35f + 0.3f * r1,
                                 (0.85f + 0.1f * r2) * h,
                                 juce::jmax ((1.5f + 3.0f * r3) * scale, 1.2f),
                                 0.6f + r4 });
        }
    }

    if (!isTimerRunning())
        startTimer (tickMs);
}

void BottleSlider::timerCallback()
{
    // From 4, agitation falls below 0.03 after about 68 ticks, roughly 1.1 s.
    agitation *= 0.93f;
    phase += 0.35f;

    if (!bubbles.empty())
    {
        // At scale 0.5 and speed 1 a bubble rises 1.2 px per tick.
        const auto rise = juce::jmax (2.4f * scale, 0.6f);
        for (auto& b : bubbles)
        {
            b.y -= b.speed * rise;
            b.x += std::sin (b.y * 0.2f) * 0.004f;
        }
    }

    const auto level = surfaceY();
    bubbles.erase (std::remove_if (bubbles.begin(), bubbles.end(), [level] (const Bubble& b) { return b.y < level; }),
                   bubbles.end());

    if (agitation < 0.03f && bubbles.empty())
    {
        // Zeroing makes the stopped surface exactly flat.
        agitation = 0.0f;
        stopTimer();
    }

    // Repaints on the stopping tick too, so the flat surface is drawn.
    repaint();
}
