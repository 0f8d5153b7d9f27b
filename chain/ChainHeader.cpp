/*
 * Paints the chain header: paper ground, a fixed speckle pattern, three faint wavy lines, title
 * and subtitle, the logo fitted into its area and an orange rule. The sizes come from the static
 * helpers lookFor, fitCentred and nextSpeckle, so they can be checked apart from painting.
 * StageTab draws a pill with an LED and a label, works out its layout in geometryFor and sends
 * each real click to the LED or to onSelect. It ignores click messages that only report a bypass
 * change made elsewhere.
 */
#include "chain/ChainHeader.h"

#include "chain/ChainPrograms.h"
#include "panel/Glow.h"
#include "panel/Images.h"
#include "panel/OndrellLookAndFeel.h"

#include <cmath>

namespace
{
const juce::Colour paper (0xfff3ece0);
const juce::Colour ink (0xff2d2522);
const juce::Colour plum (0xff5d3a46);
const juce::Colour orange (0xfff77f23);
const juce::Colour ledGreen (0xff6fe36a);
const juce::Colour ledDark (0xff553333);

/** One faint wavy line across a header of w x h around the base line b; the
    swell grows and shrinks slowly along the width, k shifts its ripple. */
juce::Path wavyLine (float w, float h, float b, float k)
{
    juce::Path path;
    // x steps by 4 px while it stays below w: a width of 1000 gives 250 points, and w <= 0 gives
    // an empty path.
    for (int i = 0;; ++i)
    {
        const auto x = (float)(4 * i);
        if (!(x < w))
            break;
        // The slow sine (period about 3142 px) swells the ripple (period about 524 px), and the
        // swing reaches at most 5% of h either side of b.
        const auto y = b + std::sin (0.002f * x) * (std::sin (0.012f * x + k) * h * 0.05f);
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
    return path;
}
} // namespace

ChainHeader::ChainHeader()
    : logo (loadImage ("holvik_logo_t_png"))
{
}

ChainHeader::~ChainHeader() = default;

ChainHeader::Look ChainHeader::lookFor (float w, float h)
{
    // The rule is 2.5% of h but at least 2 px and never more than h: h = 100 gives 2.5, h = 40
    // gives 2, and h = 1 gives 1.
    const auto ruleHeight = juce::jmin (h, juce::jmax (2.0f, 0.025f * h));
    return { 0.34f * h, 0.15f * h, { 0.0f, h - ruleHeight, w, ruleHeight } };
}

juce::Rectangle<float> ChainHeader::fitCentred (juce::Rectangle<float> area, float imageW, float imageH)
{
    // A zero or negative image size gives an empty rectangle, and paint then skips the logo.
    if (imageW <= 0.0f || imageH <= 0.0f)
        return {};
    // For example, a 200 x 100 area and a 1096 x 366 image give scales of 0.182 and 0.273; the
    // smaller one gives 200 x 66.8, offset 16.6 down.
    const auto scale = juce::jmin (area.getWidth() / imageW, area.getHeight() / imageH);
    const auto w = imageW * scale;
    const auto h = imageH * scale;
    return { area.getX() + (area.getWidth() - w) * 0.5f, area.getY() + (area.getHeight() - h) * 0.5f, w, h };
}

juce::Point<float> ChainHeader::nextSpeckle (juce::Random& random, float w, float h)
{
    const auto x = random.nextFloat() * w;
    const auto y = random.nextFloat() * h;
    return { x, y };
}

void ChainHeader::paint (juce::Graphics& g)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    const auto look = lookFor (w, h);

    g.fillAll (paper);

    g.setColour (ink.withAlpha ((juce::uint8)0x0d));
    // A fresh generator on each paint repeats the same 900 speckles.
    juce::Random random (speckleSeed);
    for (int i = 0; i < numSpeckles; ++i)
    {
        const auto p = nextSpeckle (random, w, h);
        g.fillRect (p.x, p.y, 1.2f, 1.2f);
    }

    g.setColour (plum.withAlpha ((juce::uint8)0x33));
    // The lines sit at 82%, 86% and 90% of the height, and k = 0, 1, 2 offsets each one's ripple.
    const float bases[] { 0.82f, 0.86f, 0.90f };
    for (int k = 0; k < 3; ++k)
        g.strokePath (wavyLine (w, h, bases[k] * h, (float)k),
                      juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (ink);
    g.setFont (OndrellLookAndFeel::bold (look.titleHeight));
    g.drawText (chainIdentity.title(), titleArea, juce::Justification::centredLeft, true);

    g.setColour (plum);
    g.setFont (juce::Font (juce::FontOptions (look.subtitleHeight)));
    g.drawText (chainIdentity.subtitle, subtitleArea, juce::Justification::centredLeft, true);

    if (logo.isValid())
    {
        const auto target = fitCentred (logoArea, (float)logo.getWidth(), (float)logo.getHeight());
        // An empty logoArea (before layout) gives an empty target, and nothing is drawn.
        if (!target.isEmpty())
        {
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (logo, target);
        }
    }

    g.setColour (orange);
    // The rule is painted last, so it covers any speckles and lines beneath it.
    g.fillRect (look.rule);
}

//==============================================================================
ChainHeader::StageTab::StageTab (const juce::String& labelText, juce::Colour stageColour)
    : label (labelText)
    , colour (stageColour)
{
    // A click no longer flips the toggle by itself; clickAt decides whether it bypasses or
    // selects.
    setClickingTogglesState (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ChainHeader::StageTab::~StageTab() = default;

ChainHeader::StageTab::Geometry ChainHeader::StageTab::geometryFor (int w, int h)
{
    Geometry geo;
    // A 2 px margin on every side, and below 4 px the body has zero size.
    const auto bodyW = juce::jmax (0.0f, (float)w - 4.0f);
    const auto bodyH = juce::jmax (0.0f, (float)h - 4.0f);
    geo.body = { 2.0f, 2.0f, bodyW, bodyH };
    geo.corner = 0.3f * bodyH;
    geo.outline = juce::jmax (0.05f * bodyH, 1.5f);

    // The LED takes a square off the right end of the body; a tab narrower
    // than it is high gives the square its whole width.
    const auto side = juce::jmin (bodyW, bodyH);
    const auto c = geo.corner;
    // For a 200 x 40 tab: bodyW 196, bodyH 36, corner 10.8 and side 36, so the LED is at (172.8,
    // 12.8), 14.4 x 14.4, and the text box starts at 12.8, 149.2 wide.
    geo.led = {
        2.0f + bodyW - side + c, 2.0f + c, juce::jmax (0.0f, side - 2.0f * c), juce::jmax (0.0f, bodyH - 2.0f * c)
    };
    geo.glowRadius = 0.9f * geo.led.getWidth();
    const auto inset = 0.15f * geo.led.getWidth();
    geo.dot = geo.led.reduced (inset);
    geo.textBox = { 2.0f + 0.3f * bodyH, 2.0f, juce::jmax (0.0f, bodyW - side - 0.3f * bodyH), bodyH };
    geo.fontHeight = 0.46f * bodyH;
    return geo;
}

void ChainHeader::StageTab::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto geo = geometryFor (getWidth(), getHeight());
    const auto bypassed = getToggleState();

    g.setColour (selected ? colour : colour.withAlpha ((juce::uint8)0x59));
    g.fillRoundedRectangle (geo.body, geo.corner);
    g.setColour (ink);
    g.drawRoundedRectangle (geo.body, geo.corner, geo.outline);

    // Stored during paint so that clickAt tests the LED where it was last drawn.
    ledArea = geo.led;
    if (!bypassed)
        fillRadialGlow (g, ledGreen, ledArea.getCentre(), geo.glowRadius);
    g.setColour (bypassed ? ledDark : ledGreen);
    g.fillEllipse (geo.dot);

    g.setColour (selected ? juce::Colours::white : ink);
    g.setFont (OndrellLookAndFeel::bold (geo.fontHeight));
    g.drawText (label, geo.textBox, juce::Justification::centredLeft, true);

    if (shouldDrawButtonAsHighlighted)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x14));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
    }
}

// Runs on changes of the mouse state (over, down), so a real click, which passes through "down",
// arrives with a toggle state already recorded.
void ChainHeader::StageTab::buttonStateChanged() { knownState = getToggleState(); }

void ChainHeader::StageTab::clicked()
{
    // setToggleState with a notification below calls clicked() again; this guard stops that nested
    // call.
    if (handlingClick)
        return;

    // The attachment reports a bypass change made elsewhere (host, program,
    // the panel's own toggle) through a click message: that only repaints.
    if (getToggleState() != knownState)
    {
        knownState = getToggleState();
        return;
    }

    clickAt (getMouseXYRelative().toFloat());
}

void ChainHeader::StageTab::clickAt (juce::Point<float> p)
{
    if (handlingClick)
        return;
    const juce::ScopedValueSetter<bool> guard (handlingClick, true);

    const auto hit = juce::Rectangle<float> (ledArea.getX() - 6.0f,
                                             ledArea.getY() - 6.0f,
                                             juce::jmax (0.0f, ledArea.getWidth() + 12.0f),
                                             juce::jmax (0.0f, ledArea.getHeight() + 12.0f));
    // The hit box reaches 6 px beyond the LED on every side, and jmax keeps its size from going
    // negative.
    if (hit.contains (p))
        setToggleState (!getToggleState(), juce::sendNotificationSync);
    else if (onSelect)
        onSelect();
}
