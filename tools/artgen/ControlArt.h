#pragma once

#include "tools/artgen/Palette.h"

#include <vector>

namespace artgen
{
/** The static looks of the panel's controls, drawn in design pixels into the
    background (and, for the "on" and thumb images, over crops of it). */

juce::Rectangle<float> toRect (const Gen::RectI& r);

/** Centred text whose font shrinks to fit maxWidth. */
void drawLabel (juce::Graphics& g,
                const juce::String& text,
                juce::Colour colour,
                float centreX,
                float topY,
                float height,
                float maxWidth,
                bool bold);

/** Embossed lettering: a dark drop shadow under the text. */
void drawEmbossedText (juce::Graphics& g,
                       const juce::String& text,
                       const juce::Font& font,
                       juce::Rectangle<float> area,
                       juce::Colour colour,
                       juce::Colour shadow);

/** A raised rounded shape lit from above, casting its shadow down and right
    by about height pixels. */
void drawRaised (
    juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour top, juce::Colour bottom, float height);

void drawScrew (juce::Graphics& g, const Palette& pal, float cx, float cy, float radius, float slotAngle);

/** A recessed plate behind a group of controls. */
void drawPlate (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> area, float corner);

/** The well a knob sits in, with its 270-degree scale from -135 to +135
    degrees around twelve o'clock. */
void drawKnobWell (juce::Graphics& g, const Palette& pal, float cx, float cy, float radius);

/** Frame around a screen the panel paints into. */
void drawScreenBezel (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> screen, float corner);

void drawLedMeterHousing (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> meter);

/** One mark of a needle meter's dial: its level in dB, and whether it is a
    long mark with its number printed beside it. */
struct VuDialMark
{
    float dB;
    bool major;
};

/** The dial's marks, from the bottom of the meters' scale (VuScale) to its
    top, in the order they are drawn. */
const std::vector<VuDialMark>& vuDialMarks();

/** Needle-meter face: the meters' scale (VuScale) printed around the pivot,
    each mark at the angle the panel's needle takes for that level. */
void drawVuFace (juce::Graphics& g, const Palette& pal, const Gen::VuDef& vu, const juce::String& caption);

/** Bat-lever switch: lever down when off, up and lit when on. */
void drawLeverToggle (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> area, bool on);

/** Round push button (the toggle that only glows). */
void drawPushButton (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> area);

/** The bypass switch's unlit pill. */
void drawBypassSlot (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> area);

void drawPresetSlot (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> area);

/** A fader's track; the same along its whole length, so that a thumb cut from
    any spot on it fits everywhere. */
void drawFaderTrack (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> area, bool vertical);

/** A fader thumb filling area (less a small margin). */
void drawFaderThumb (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> area, bool vertical);

void drawLedSocket (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> area, juce::Colour lens);

void drawPanicButton (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> area);
} // namespace artgen
