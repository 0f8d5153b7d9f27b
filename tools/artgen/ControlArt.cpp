/*
 * Paints the panel's fixed control artwork with juce::Graphics: plates, knob wells, bezels, meter
 * faces, switches, buttons and fader parts, each function drawing one piece into the context and
 * rectangle the caller passes. The small helpers near the top (polar, drawLabel, drawRaised,
 * drawScrew) are reused by the larger pieces. Most pieces paint in the same order: a translucent
 * offset shadow, then a gradient-filled body, then details, so each later fill covers the earlier
 * ones. Angles follow one convention throughout, degrees clockwise from twelve o'clock, which is
 * also how juce::Path::addCentredArc measures them, so ticks and arcs line up.
 */
#include "tools/artgen/ControlArt.h"

#include "panel/VuScale.h"
#include "tools/artgen/ArtFonts.h"

#include <cmath>

namespace artgen
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// Point at radius from (cx, cy), with degrees measured clockwise from twelve o'clock on a y-down
// screen: 0 gives (cx, cy - radius), straight up, and polar (100, 100, 10, 90) gives (110, 100),
// to the right.
juce::Point<float> polar (float cx, float cy, float radius, float degrees)
{
    const float a = degrees * pi / 180.0f;
    return { cx + radius * std::sin (a), cy - radius * std::cos (a) };
}
} // namespace

// Widens an integer rectangle to floats, field by field, for the float drawing calls.
juce::Rectangle<float> toRect (const Gen::RectI& r) { return { (float)r.x, (float)r.y, (float)r.w, (float)r.h }; }

void drawLabel (juce::Graphics& g,
                const juce::String& text,
                juce::Colour colour,
                float centreX,
                float topY,
                float height,
                float maxWidth,
                bool bold)
{
    // Height sets the starting size; fitted also gets the text and maxWidth, so the width can
    // bring the size down.
    const auto font = fitted (bold ? boldFont (height) : plainFont (height), text, maxWidth);
    g.setFont (font);
    g.setColour (colour);
    // The box is 2 * maxWidth wide around centreX, so centredTop justification puts the text's
    // middle on centreX; for centreX 100 and maxWidth 40 it spans x 60 to 140. Its height is 1.3
    // times the font height, and false means no ellipsis is added.
    g.drawText (text,
                juce::Rectangle<float> (centreX - maxWidth, topY, 2.0f * maxWidth, height * 1.3f),
                juce::Justification::centredTop,
                false);
}

void drawEmbossedText (juce::Graphics& g,
                       const juce::String& text,
                       const juce::Font& font,
                       juce::Rectangle<float> area,
                       juce::Colour colour,
                       juce::Colour shadow)
{
    g.setFont (font);
    // Shadow offset grows with the font, 3.5% of its height with a 1.5 px floor: a 60 px font gets
    // 2.1 px, a 20 px font the 1.5 px floor.
    const float d = juce::jmax (1.5f, font.getHeight() * 0.035f);
    g.setColour (shadow);
    // Shadow first, down and right, so the text drawn in colour lands on top of it.
    g.drawText (text, area.translated (d, d), juce::Justification::centred, false);
    g.setColour (colour);
    g.drawText (text, area, juce::Justification::centred, false);
}

void drawRaised (
    juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour top, juce::Colour bottom, float height)
{
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    // Shadow offset scales with height, 0.7 times it to the right and 1.25 times it down: height 4
    // moves it 2.8 px right and 5 px down, leaving a crescent below and right once the body covers
    // the rest.
    g.fillRoundedRectangle (area.translated (0.7f * height, 1.25f * height), corner);
    // The gradient spans exactly the area, top colour at its top edge and bottom colour at its
    // bottom edge.
    g.setGradientFill (juce::ColourGradient::vertical (top, area.getY(), bottom, area.getBottom()));
    g.fillRoundedRectangle (area, corner);
}

void drawScrew (juce::Graphics& g, const Palette& pal, float cx, float cy, float radius, float slotAngle)
{
    // The palette is not read; screws use fixed colours.
    juce::ignoreUnused (pal);
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    // Shadow disc sits 1.5 px right and 2 px down from the head.
    g.fillEllipse (cx - radius + 1.5f, cy - radius + 2.0f, 2.0f * radius, 2.0f * radius);
    // The gradient runs from a point up and left of centre to one down and right of it, across the
    // whole head.
    juce::ColourGradient metal (juce::Colour (0xffe8e4de),
                                cx - 0.5f * radius,
                                cy - 0.6f * radius,
                                juce::Colour (0xff6c665e),
                                cx + 0.7f * radius,
                                cy + 0.8f * radius,
                                false);
    g.setGradientFill (metal);
    g.fillEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);
    g.setColour (juce::Colour (0xff3a3630));
    g.drawEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius, 1.0f);
    // Slot ends are opposite points 0.7 radius out along slotAngle, so the slot passes through the
    // centre; at radius 4.5 the 1.5 px width floor applies, since 0.22 * 4.5 is only 0.99.
    const auto a = polar (cx, cy, 0.7f * radius, slotAngle);
    const auto b = polar (cx, cy, 0.7f * radius, slotAngle + 180.0f);
    g.setColour (juce::Colour (0xff2c2824));
    g.drawLine ({ a, b }, juce::jmax (1.5f, 0.22f * radius));
}

void drawPlate (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> area, float corner)
{
    // A soft shadow above and to the left reads as a recess; a light rim below
    // and to the right as its lower edge catching the light.
    g.setColour (pal.plateRim.withAlpha (0.7f));
    // Rim goes down first and the shadow second, then the face covers both, so only a sliver of
    // each shows past opposite edges.
    g.fillRoundedRectangle (area.translated (1.5f, 2.0f), corner);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (area.translated (-1.5f, -2.0f), corner);
    // Face gradient runs top to bottom, from slightly brighter to slightly darker than the plate
    // colour.
    juce::ColourGradient fill (pal.plate.brighter (0.06f),
                               area.getX(),
                               area.getY(),
                               pal.plate.darker (0.08f),
                               area.getX(),
                               area.getBottom(),
                               false);
    g.setGradientFill (fill);
    g.fillRoundedRectangle (area, corner);
}

void drawKnobWell (juce::Graphics& g, const Palette& pal, float cx, float cy, float radius)
{
    const float r = radius;

    // Scale: major ticks every 27 degrees, minor ones half-way, end ticks longer.
    for (int i = 0; i <= 20; ++i)
    {
        // Twenty-one ticks 13.5 degrees apart, from -135 at i = 0 through 0 at i = 10 to +135 at i
        // = 20; the eleven even ones are major.
        const float deg = -135.0f + 13.5f * (float)i;
        const bool major = (i % 2) == 0;
        const bool end = (i == 0 || i == 20);
        const float inner = r * 1.22f;
        // Every tick starts at 1.22 r, outside the well's 1.1 r. For r = 40 an end tick runs from
        // 48.8 to 40 * 1.40 + 3 = 59, another major to 56.6 and a minor to 52.6.
        const float outer = r * (end ? 1.40f : (major ? 1.34f : 1.29f)) + (major ? 3.0f : 1.0f);
        // Width scales with r but has floors of 2.4 px for major and 1.5 px for minor ticks; at r
        // = 40 both floors apply.
        const float width = juce::jmax (major ? 2.4f : 1.5f, r * (major ? 0.028f : 0.018f));
        g.setColour (pal.tick.withAlpha (major ? 0.9f : 0.55f));
        g.drawLine ({ polar (cx, cy, inner, deg), polar (cx, cy, outer, deg) }, width);
    }

    // The well: a dark recess a little larger than the face, lit from above.
    const float wr = r * 1.1f;
    g.setColour (pal.plateRim.withAlpha (0.5f));
    // Rim disc is 1 px wider on each side and reaches 3.5 px below the well, so it shows as a lip
    // at the sides and bottom.
    g.fillEllipse (cx - wr - 1.0f, cy - wr + 1.5f, 2.0f * wr + 2.0f, 2.0f * wr + 2.0f);
    // The well colour is at the top and a brighter version at the bottom, as a recess lit from
    // above.
    juce::ColourGradient well (pal.well, cx, cy - wr, pal.well.brighter (0.35f), cx, cy + wr, false);
    g.setGradientFill (well);
    g.fillEllipse (cx - wr, cy - wr, 2.0f * wr, 2.0f * wr);
    // Radial overlay, clear at the centre and 45% black at radius wr, darkens the well toward its
    // edge.
    juce::ColourGradient inner (
        juce::Colours::black.withAlpha (0.0f), cx, cy, juce::Colours::black.withAlpha (0.45f), cx + wr, cy, true);
    g.setGradientFill (inner);
    g.fillEllipse (cx - wr, cy - wr, 2.0f * wr, 2.0f * wr);
}

void drawScreenBezel (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> screen, float corner)
{
    // Frame is a fixed 16 px on every side; adding it to the corner radius keeps the outer curves
    // concentric with the screen's.
    const float frame = 16.0f;
    const auto outer = screen.expanded (frame);
    drawRaised (g, outer, corner + frame, pal.bezel.brighter (0.5f), pal.bezel.darker (0.3f), 4.0f);
    g.setColour (pal.bezel.brighter (0.9f).withAlpha (0.5f));
    g.drawRoundedRectangle (outer.reduced (1.5f), corner + frame - 1.5f, 2.0f);
    // The screen's own recess: darker than anything the panel paints into it,
    // so its rounded corners sit in shadow.
    g.setColour (pal.bezel.darker (0.8f));
    // The recess reaches 4 px beyond the screen, its corner grown by the same 4 px.
    g.fillRoundedRectangle (screen.expanded (4.0f), corner + 4.0f);

    for (const auto& p : { outer.getTopLeft(), outer.getTopRight(), outer.getBottomLeft(), outer.getBottomRight() })
    {
        // dx and dy point from each outer corner toward the screen's centre, so each screw moves
        // inward on both axes.
        const float dx = p.x < screen.getCentreX() ? 1.0f : -1.0f;
        const float dy = p.y < screen.getCentreY() ? 1.0f : -1.0f;
        // Half the frame plus 30% of the corner: for corner 10 the screw sits 8 + 3 = 11 px in
        // from the outer corner on each axis.
        const float inset = 0.5f * frame + 0.3f * corner;
        // 45 + 30 * dx * dy gives 75 degrees at the top-left and bottom-right screws and 15 at the
        // other two, so the slots are not all parallel.
        drawScrew (g, pal, p.x + dx * inset, p.y + dy * inset, 4.5f, 45.0f + 30.0f * dx * dy);
    }
}

void drawLedMeterHousing (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> meter)
{
    // Housing reaches 7 px past the meter on every side, with a 3 px shadow height.
    const auto outer = meter.expanded (7.0f);
    drawRaised (g, outer, 12.0f, pal.bezel.brighter (0.5f), pal.bezel.darker (0.3f), 3.0f);
    g.setColour (juce::Colour (0xff1a0a0c));
    // The dark field starts 3 px inside the meter, so the housing shows as a 10 px border around
    // it.
    g.fillRoundedRectangle (meter.reduced (3.0f), 7.0f);

    // Labels start 6 px below the housing, each centred 19% of the meter's width plus 4 px in from
    // its left or right edge.
    const float labelY = outer.getBottom() + 6.0f;
    drawLabel (g, "SQK", pal.ink, meter.getX() + 0.19f * meter.getWidth() + 4.0f, labelY, 17.0f, 40.0f, true);
    drawLabel (g, "FB", pal.ink, meter.getRight() - 0.19f * meter.getWidth() - 4.0f, labelY, 17.0f, 40.0f, true);
}

const std::vector<VuDialMark>& vuDialMarks()
{
    // Built once on the first call and kept for the program's life, so the returned reference
    // stays valid; twelve marks in rising dB, six major: -20, -10, -7, -3, 0 and +3.
    static const std::vector<VuDialMark> marks {
        { -20.0f, true }, { -15.0f, false }, { -10.0f, true }, { -7.0f, true }, { -5.0f, false }, { -3.0f, true },
        { -2.0f, false }, { -1.0f, false },  { 0.0f, true },   { 1.0f, false }, { 2.0f, false },  { 3.0f, true },
    };
    return marks;
}

void drawVuFace (juce::Graphics& g, const Palette& pal, const Gen::VuDef& vu, const juce::String& caption)
{
    const float px = vu.pivotX, py = vu.pivotY;
    // Needle length is the pivot-to-tip distance; every size below is a fraction of it, so the
    // whole face scales with the needle.
    const float len = std::hypot (vu.pivotX - vu.tipX, vu.pivotY - vu.tipY);
    // Centred on the pivot horizontally, 2.56 len wide, running from 1.3 len above the pivot to
    // 0.22 len below it: for len 100 the face is 256 by 152 with the pivot 22 px above its bottom.
    const juce::Rectangle<float> face (px - 1.28f * len, py - 1.3f * len, 2.56f * len, 1.52f * len);
    // A 9 px border around the face for the raised housing.
    const auto frame = face.expanded (9.0f);

    drawRaised (g, frame, 16.0f, pal.bezel.brighter (0.5f), pal.bezel.darker (0.3f), 4.0f);

    // Radial shading centred 0.6 len above the pivot, reaching the darker shade 0.7 len away, at
    // the face's top edge.
    juce::ColourGradient paper (pal.vuFace, px, py - 0.6f * len, pal.vuFace.darker (0.18f), px, face.getY(), true);
    g.setGradientFill (paper);
    g.fillRoundedRectangle (face, 9.0f);

    // Red zone from 0 dB to the top of the scale, then the scale arc.
    {
        juce::Path red;
        // Radius 0.885 len with width 0.05 len covers 0.86 to 0.91 len, so the band's inner edge
        // lies on the scale arc drawn next. Degrees from VuScale become radians, measured
        // clockwise from twelve o'clock like polar, so arcs and ticks agree.
        red.addCentredArc (px,
                           py,
                           0.885f * len,
                           0.885f * len,
                           0.0f,
                           VuScale::degreesForDb (0.0f) * pi / 180.0f,
                           VuScale::degreesForDb (VuScale::highestDb) * pi / 180.0f,
                           true);
        g.setColour (juce::Colour (0xffd8413a));
        g.strokePath (red, juce::PathStrokeType (0.05f * len));
        juce::Path arc;
        arc.addCentredArc (px,
                           py,
                           0.86f * len,
                           0.86f * len,
                           0.0f,
                           VuScale::lowestDegrees * pi / 180.0f,
                           VuScale::highestDegrees * pi / 180.0f,
                           true);
        g.setColour (pal.vuInk);
        g.strokePath (arc, juce::PathStrokeType (juce::jmax (1.5f, 0.016f * len)));
    }

    for (const auto& [dB, major] : vuDialMarks())
    {
        const float a = VuScale::degreesForDb (dB);
        // Marks above 0 dB are red and the 0 mark is in ink; this colour also paints the number
        // below.
        g.setColour (dB > 0.0f ? juce::Colour (0xffc0302c) : pal.vuInk);
        // Each tick starts on the scale arc at 0.86 len and runs out to 0.99 len when major or
        // 0.94 len when minor.
        g.drawLine ({ polar (px, py, 0.86f * len, a), polar (px, py, (major ? 0.99f : 0.94f) * len, a) },
                    juce::jmax (1.5f, (major ? 0.024f : 0.016f) * len));

        if (major)
        {
            // Numbers sit at 1.11 len, beyond the longest ticks, each centred in a box 0.6 by 0.18
            // len.
            const auto c = polar (px, py, 1.11f * len, a);
            // Positive levels get a plus sign: 3 prints as +3, -7 as -7 and 0 as 0.
            const juce::String text = dB > 0.0f ? "+" + juce::String ((int)dB) : juce::String ((int)dB);
            g.setFont (boldFont (0.125f * len));
            g.drawText (text,
                        juce::Rectangle<float> (c.x - 0.3f * len, c.y - 0.09f * len, 0.6f * len, 0.18f * len),
                        juce::Justification::centred,
                        false);
        }
    }

    // Caption is centred over the pivot, 0.56 len above it; the dB unit sits 0.62 len to the
    // right, smaller and fainter.
    drawLabel (g, caption, pal.vuInk.withAlpha (0.8f), px, py - 0.56f * len, 0.13f * len, 0.9f * len, true);
    drawLabel (g, "dB", pal.vuInk.withAlpha (0.6f), px + 0.62f * len, py - 0.5f * len, 0.1f * len, 0.3f * len, false);

    // Hub cover over the pivot.
    g.saveState();
    // The hub's radius of 0.3 len would reach below the face's bottom at 0.22 len, so the clip
    // cuts it flat at that edge; saveState and restoreState keep the clip off the outline drawn
    // after.
    g.reduceClipRegion (face.toNearestInt());
    juce::ColourGradient hub (
        pal.bezel.brighter (0.6f), px, py - 0.3f * len, pal.bezel.darker (0.2f), px, py + 0.3f * len, false);
    g.setGradientFill (hub);
    g.fillEllipse (px - 0.3f * len, py - 0.3f * len, 0.6f * len, 0.6f * len);
    g.restoreState();

    g.setColour (juce::Colours::black.withAlpha (0.25f));
    // Outline last, over paper, marks and hub.
    g.drawRoundedRectangle (face, 9.0f, 2.0f);
}

void drawLeverToggle (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> area, bool on)
{
    // Body is the area less 4 px on each side; corners, slot and lever are all sized from it.
    const auto body = area.reduced (4.0f, 4.0f);
    const float w = body.getWidth();

    // The "on" picture is drawn over the "off" one, whose shadow it already has.
    if (!on)
    {
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        // Shadow offset 2 px right and 3 px down.
        g.fillRoundedRectangle (body.translated (2.0f, 3.0f), 0.3f * w);
    }
    juce::ColourGradient metal (pal.bezel.brighter (0.6f),
                                body.getX(),
                                body.getY(),
                                pal.bezel.darker (0.3f),
                                body.getRight(),
                                body.getBottom(),
                                false);
    g.setGradientFill (metal);
    g.fillRoundedRectangle (body, 0.3f * w);

    // Slot is 48% of the body's width and 76% of its height, centred.
    const auto slot = body.reduced (0.26f * w, 0.12f * body.getHeight());
    g.setColour (juce::Colour (0xff0c0608));
    g.fillRoundedRectangle (slot, 0.5f * slot.getWidth());

    if (on)
    {
        // Radial glow from the slot's centre toward its bottom, from bright accent to translucent
        // accent.
        juce::ColourGradient lit (pal.accent.brighter (0.8f),
                                  slot.getCentreX(),
                                  slot.getCentreY(),
                                  pal.accent.withAlpha (0.6f),
                                  slot.getCentreX(),
                                  slot.getBottom(),
                                  true);
        g.setGradientFill (lit);
        g.fillRoundedRectangle (slot.reduced (2.0f), 0.5f * slot.getWidth() - 2.0f);
    }

    const float leverH = 0.36f * body.getHeight();
    // Lever is 36% of the body tall, 6% of the height from the top when on or from the bottom when
    // off: for a body 100 tall it starts 6 px down when on and 58 px down when off.
    const float leverY =
        on ? body.getY() + 0.06f * body.getHeight() : body.getBottom() - 0.06f * body.getHeight() - leverH;
    const juce::Rectangle<float> lever (body.getX() + 0.12f * w, leverY, 0.76f * w, leverH);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (lever.translated (1.0f, 2.5f), 0.25f * w);
    juce::ColourGradient cap (pal.cap.brighter (0.7f),
                              lever.getX(),
                              lever.getY(),
                              pal.cap.darker (0.3f),
                              lever.getX(),
                              lever.getBottom(),
                              false);
    g.setGradientFill (cap);
    g.fillRoundedRectangle (lever, 0.25f * w);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    // Three grip lines at a quarter, half and three quarters of the lever's height, 5 px short of
    // each end.
    for (int i = 1; i <= 3; ++i)
    {
        const float y = lever.getY() + lever.getHeight() * (float)i / 4.0f;
        g.drawLine (lever.getX() + 5.0f, y, lever.getRight() - 5.0f, y, 1.5f);
    }
}

void drawPushButton (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> area)
{
    const auto c = area.getCentre();
    // Radius is 46% of the shorter side, so the button stays round in a non-square area: 50 by 40
    // gives r = 18.4 and a cap radius of about 13.25.
    const float r = 0.46f * juce::jmin (area.getWidth(), area.getHeight());
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.fillEllipse (c.x - r + 2.0f, c.y - r + 3.0f, 2.0f * r, 2.0f * r);
    juce::ColourGradient ring (pal.bezel.brighter (0.7f), c.x, c.y - r, pal.bezel.darker (0.3f), c.x, c.y + r, false);
    g.setGradientFill (ring);
    g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    const float cr = 0.72f * r;
    // The cap at 72% of the ring's radius is shaded over its own height, so the ring around it
    // shows as a bezel.
    juce::ColourGradient cap (pal.cap.brighter (0.5f), c.x, c.y - cr, pal.cap.darker (0.4f), c.x, c.y + cr, false);
    g.setGradientFill (cap);
    g.fillEllipse (c.x - cr, c.y - cr, 2.0f * cr, 2.0f * cr);
    g.setColour (pal.accent.withAlpha (0.35f));
    // Faint accent circle of radius 0.45 cr, centred on the cap.
    g.drawEllipse (c.x - 0.45f * cr, c.y - 0.45f * cr, 0.9f * cr, 0.9f * cr, 2.0f);
}

void drawBypassSlot (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> area)
{
    // Pill is inset 2 px; its corner is 22% of the area's height, so the shape keeps its
    // proportions as the area scales.
    const auto pill = area.reduced (2.0f);
    const float corner = 0.22f * area.getHeight();
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.fillRoundedRectangle (pill.translated (1.5f, 2.5f), corner);
    g.setColour (pal.bezel.brighter (0.15f));
    g.fillRoundedRectangle (pill, corner);
    g.setColour (pal.accent.withAlpha (0.55f));
    g.drawRoundedRectangle (pill.reduced (1.5f), corner, 2.0f);
    g.setColour (pal.accent.withAlpha (0.45f));
    g.setFont (boldFont (0.55f * area.getHeight()));
    // Word fills the area at 55% of its height; true allows an ellipsis if it does not fit.
    g.drawText ("BYPASS", area, juce::Justification::centred, true);
}

void drawPresetSlot (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> area)
{
    const auto outer = area.expanded (6.0f);
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    // The recess from drawPlate: shadow up and left, rim down and right, then the face over both,
    // 6 px beyond the area with 10 px corners.
    g.fillRoundedRectangle (outer.translated (-1.0f, -1.5f), 10.0f);
    g.setColour (pal.plateRim.withAlpha (0.6f));
    g.fillRoundedRectangle (outer.translated (1.0f, 1.5f), 10.0f);
    g.setColour (pal.bezel);
    g.fillRoundedRectangle (outer, 10.0f);
    // The label is centred 50 px into the area with up to 100 px each side, its top 36 px above
    // the area.
    drawLabel (g, "PRESET", pal.ink, area.getX() + 50.0f, area.getY() - 36.0f, 22.0f, 100.0f, true);
}

void drawFaderTrack (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> area, bool vertical)
{
    const float thick = 12.0f;
    // Slot is 12 px thick, centred across the area, and stops 10 px short of each end of the
    // travel.
    const auto slot = vertical
                          ? juce::Rectangle<float> (
                                area.getCentreX() - 0.5f * thick, area.getY() + 10.0f, thick, area.getHeight() - 20.0f)
                          : juce::Rectangle<float> (
                                area.getX() + 10.0f, area.getCentreY() - 0.5f * thick, area.getWidth() - 20.0f, thick);
    // A flat bed under the whole travel, its rounded ends beyond the area:
    // the plate's gradient would otherwise show at a thumb's edges when the
    // thumb sits away from the spot it was cut from.
    const auto bed = vertical ? area.expanded (0.0f, 8.0f) : area.expanded (8.0f, 0.0f);
    // Flat colour with no gradient, so every spot along the bed looks the same.
    g.setColour (pal.plate.darker (0.22f));
    g.fillRoundedRectangle (bed, 8.0f);
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    // A 2 px dark strip along the bed's left edge when vertical or top edge when horizontal.
    if (vertical)
        g.fillRect (bed.withWidth (2.0f));
    else
        g.fillRect (bed.withHeight (2.0f));

    g.setColour (pal.plateRim.withAlpha (0.6f));
    // Rim copy offset 1 px right and 1.5 px down shows as a lip below and right of the dark slot.
    g.fillRoundedRectangle (slot.translated (1.0f, 1.5f), 0.5f * thick);
    g.setColour (juce::Colour (0xff0c0608));
    g.fillRoundedRectangle (slot, 0.5f * thick);

    // Scale marks beside the track, outside the area the thumb covers.
    const int marks = 11;
    for (int i = 0; i < marks; ++i)
    {
        // f steps 0 to 1 in tenths over eleven marks; i = 0, 5 and 10, the ends and middle, are
        // major.
        const float f = (float)i / (float)(marks - 1);
        const bool major = (i % 5) == 0;
        g.setColour (pal.ink.withAlpha (major ? 0.85f : 0.5f));
        if (vertical)
        {
            // Marks start 51.5 px in from each end: for a height of 400 they run from 51.5 to
            // 348.5, 29.7 px apart, drawn on both sides 4 px out from the area.
            const float y = area.getY() + 51.5f + f * (area.getHeight() - 103.0f);
            const float len = major ? 12.0f : 7.0f;
            g.drawLine (area.getX() - 4.0f - len, y, area.getX() - 4.0f, y, 2.0f);
            g.drawLine (area.getRight() + 4.0f, y, area.getRight() + 4.0f + len, y, 2.0f);
        }
        else
        {
            // Horizontal marks stop 24.5 px short of each end and go only above the area, 3 px
            // clear of it.
            const float x = area.getX() + 24.5f + f * (area.getWidth() - 49.0f);
            const float len = major ? 10.0f : 6.0f;
            g.drawLine (x, area.getY() - 3.0f - len, x, area.getY() - 3.0f, 2.0f);
        }
    }
}

void drawFaderThumb (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> area, bool vertical)
{
    // Body leaves 4 px across the travel and 5 px along it.
    const auto body = area.reduced (vertical ? 4.0f : 5.0f, vertical ? 5.0f : 4.0f);
    const float corner = 7.0f;
    // Gradient runs along the travel, top to bottom when vertical and left to right when
    // horizontal, with a brighter stop added at its middle.
    juce::ColourGradient metal (pal.cap.brighter (0.8f),
                                body.getX(),
                                body.getY(),
                                pal.cap.darker (0.35f),
                                vertical ? body.getX() : body.getRight(),
                                vertical ? body.getBottom() : body.getY(),
                                false);
    metal.addColour (0.5, pal.cap.brighter (0.2f));
    g.setGradientFill (metal);
    g.fillRoundedRectangle (body, corner);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRoundedRectangle (body, corner, 1.5f);

    // Grip grooves across the direction of travel and a lit centre line.
    g.setColour (juce::Colours::black.withAlpha (0.28f));
    // Four grooves at one and two steps either side of centre, 9 px steps when vertical and 7 px
    // when horizontal; 0 is skipped for the accent line.
    for (int i = -2; i <= 2; ++i)
    {
        if (i == 0)
            continue;
        if (vertical)
        {
            const float y = body.getCentreY() + 9.0f * (float)i;
            g.drawLine (body.getX() + 7.0f, y, body.getRight() - 7.0f, y, 2.0f);
        }
        else
        {
            const float x = body.getCentreX() + 7.0f * (float)i;
            g.drawLine (x, body.getY() + 8.0f, x, body.getBottom() - 8.0f, 2.0f);
        }
    }
    // Accent line through the centre, 5 px short of each side and 3 px wide.
    g.setColour (pal.accent.brighter (0.3f));
    if (vertical)
        g.drawLine (body.getX() + 5.0f, body.getCentreY(), body.getRight() - 5.0f, body.getCentreY(), 3.0f);
    else
        g.drawLine (body.getCentreX(), body.getY() + 5.0f, body.getCentreX(), body.getBottom() - 5.0f, 3.0f);
}

void drawLedSocket (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> area, juce::Colour lens)
{
    const auto c = area.getCentre();
    // Chrome radius is 62% of the width, more than half, so the ring reaches 12% of the width past
    // each side of the area; the lens uses 42%.
    const float r = 0.62f * area.getWidth();
    juce::ColourGradient chrome (
        juce::Colour (0xffe0dcd6), c.x, c.y - r, juce::Colour (0xff55504a), c.x, c.y + r, false);
    g.setGradientFill (chrome);
    g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    const float lr = 0.42f * area.getWidth();
    // Radial lens from the colour darkened by 0.8 at the centre to darkened by 2.5 at its rim.
    juce::ColourGradient glass (lens.darker (0.8f), c.x, c.y, lens.darker (2.5f), c.x + lr, c.y, true);
    g.setGradientFill (glass);
    g.fillEllipse (c.x - lr, c.y - lr, 2.0f * lr, 2.0f * lr);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    // Small translucent white ellipse up and left of centre, 0.5 by 0.4 lens radius, as a
    // reflection.
    g.fillEllipse (c.x - 0.45f * lr, c.y - 0.6f * lr, 0.5f * lr, 0.4f * lr);
    juce::ignoreUnused (pal);
}

void drawPanicButton (juce::Graphics& g, const Palette& pal, juce::Rectangle<float> area)
{
    const auto c = area.getCentre();
    // Radius is half the area's width; the height does not size the button.
    const float r = 0.5f * area.getWidth();
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.fillEllipse (c.x - r + 2.0f, c.y - r + 3.0f, 2.0f * r, 2.0f * r);
    juce::ColourGradient ring (juce::Colour (0xffd8d2ca), c.x, c.y - r, juce::Colour (0xff4a4440), c.x, c.y + r, false);
    g.setGradientFill (ring);
    g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    // Cap at 76% of the ring's radius, shaded top to bottom.
    const float cr = 0.76f * r;
    juce::ColourGradient cap (
        juce::Colour (0xffc8453e), c.x, c.y - cr, juce::Colour (0xff6a1a18), c.x, c.y + cr, false);
    g.setGradientFill (cap);
    g.fillEllipse (c.x - cr, c.y - cr, 2.0f * cr, 2.0f * cr);
    g.setColour (juce::Colour (0xfff4e0d8));
    g.setFont (boldFont (0.9f * cr));
    // Glyph centred in the whole area at 90% of the cap's radius.
    g.drawText ("!", area, juce::Justification::centred, false);
    // Label starts 5 px below the area, centred on the button.
    drawLabel (g, "PANIC", pal.ink, c.x, area.getBottom() + 5.0f, 17.0f, 60.0f, true);
}
} // namespace artgen
