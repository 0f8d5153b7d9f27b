/*
 * Draws the two wordmark images. Both share one pattern: five rounded bars from drawBars, one of
 * them orange, and a two-line wordmark from drawWordmark placed to their right. Sizes, positions
 * and colours are fixed numbers, so every run gives the same pixels. The light logo stays
 * transparent behind its parts. The dark logo first fills its whole image with a rounded off-white
 * ground.
 */
#include "tools/artgen/LogoArt.h"

#include "tools/artgen/ArtFonts.h"

namespace artgen
{
namespace
{
const juce::Colour orange (0xfff77f23);
const juce::String name ("holvik");
const juce::String tagline ("audio instruments");

// Bar i starts at x + i·(barWidth + gap). For the light logo that is 110 + 2·152 = 414 for the
// middle bar. The corner radius is half the bar width, so each bar has fully round ends. The bar
// whose index equals orangeBar is orange and the rest take colour, so an index outside 0..4 gives
// no orange bar. heights must hold five values.
void drawBars (juce::Graphics& g,
               float x,
               float barWidth,
               float gap,
               const float* heights,
               float baseline,
               bool centred,
               juce::Colour colour,
               int orangeBar)
{
    for (int i = 0; i < 5; ++i)
    {
        const float bh = heights[i];
        // Centred bars extend half their height above and below the baseline. The others stand on
        // it and grow upward.
        const float top = centred ? baseline - 0.5f * bh : baseline - bh;
        g.setColour (i == orangeBar ? orange : colour);
        g.fillRoundedRectangle (x + (float)i * (barWidth + gap), top, barWidth, bh, 0.5f * barWidth);
    }
}

// Both fonts are fitted to the area's width. The name, a gap of a quarter of the tag height and
// the tagline are then stacked as one block of nameHeight + 1.25·tagHeight. That block is centred
// vertically in the area and left-aligned.
void drawWordmark (juce::Graphics& g,
                   juce::Rectangle<float> area,
                   float nameHeight,
                   float tagHeight,
                   juce::Colour nameColour,
                   juce::Colour tagColour)
{
    const auto nameFont = fitted (boldFont (nameHeight), name, area.getWidth());
    const auto tagFont = fitted (plainFont (tagHeight), tagline, area.getWidth());
    const float total = nameFont.getHeight() + 0.25f * tagFont.getHeight() + tagFont.getHeight();
    const float top = area.getCentreY() - 0.5f * total;
    g.setFont (nameFont);
    g.setColour (nameColour);
    g.drawText (name,
                juce::Rectangle<float> (area.getX(), top, area.getWidth(), nameFont.getHeight()),
                juce::Justification::centredLeft,
                false);
    g.setFont (tagFont);
    g.setColour (tagColour);
    // The tagline is indented by 4% of the name's height, so its left edge lines up a little
    // inside the bold name's first letter.
    g.drawText (tagline,
                juce::Rectangle<float> (area.getX() + 0.04f * nameFont.getHeight(),
                                        top + nameFont.getHeight() + 0.25f * tagFont.getHeight(),
                                        area.getWidth(),
                                        tagFont.getHeight()),
                juce::Justification::centredLeft,
                false);
}
} // namespace

juce::Image renderLightLogo()
{
    const int width = 2874, height = 908;
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    const float h = (float)height;
    // Symmetric heights centred on mid-height: the bars rise and fall out from the middle, with
    // the tallest, index 2, in orange.
    const float heights[] { 0.36f * h, 0.62f * h, 0.86f * h, 0.62f * h, 0.36f * h };
    drawBars (g, 110.0f, 96.0f, 56.0f, heights, 0.5f * h, true, juce::Colour (0xfff3ece0), 2);
    drawWordmark (g,
                  { 930.0f, 40.0f, (float)width - 1000.0f, h - 80.0f },
                  560.0f,
                  150.0f,
                  juce::Colour (0xfff3ece0),
                  juce::Colour (0xff9a9a9a));
    return image;
}

juce::Image renderDarkLogo()
{
    const int width = 1096, height = 366;
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    const float w = (float)width, h = (float)height;
    g.setColour (juce::Colour (0xfff3ece0));
    // Unlike the light logo, this one paints its own ground over the whole image with 36 px
    // corners, leaving only the corners transparent.
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 36.0f);
    const float heights[] { 0.34f * h, 0.52f * h, 0.74f * h, 0.6f * h, 0.42f * h };
    // The baseline at 0.87 of the height with centred false stands every bar on one floor, and the
    // unequal heights read like a level meter.
    drawBars (g, 48.0f, 38.0f, 20.0f, heights, 0.87f * h, false, juce::Colour (0xff1e1a18), 2);
    drawWordmark (g,
                  { 372.0f, 20.0f, w - 410.0f, h - 40.0f },
                  200.0f,
                  58.0f,
                  juce::Colour (0xff141210),
                  juce::Colour (0xff7a7470));
    return image;
}
} // namespace artgen
