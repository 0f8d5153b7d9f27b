/*
 * Checks that the panel look-and-feel derives the right colour ids from a theme's accent, light
 * and dark values, makes its fonts bold at the stated sizes, and lays out and draws its combo box
 * with arrows where expected. Colours are read through findColour, then drawn through the
 * framework's own menu, tooltip and combo-box paths into headless images. Those images are
 * inspected with render, count, near and bounds from the widget test support. Each test builds its
 * own look-and-feel, so no state passes between tests.
 */
#include "panel/OndrellLookAndFeel.h"
#include "tests/panel/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
// Value-initialising first leaves every other Gen::Theme field zeroed, so the tests depend only on
// the three ARGB words set here.
Gen::Theme theme (juce::uint32 accent, juce::uint32 light, juce::uint32 dark)
{
    Gen::Theme t {};
    t.accent = accent;
    t.light = light;
    t.dark = dark;
    return t;
}

// Returns the number of pixels with alpha above 128 after the text is drawn in black, centred in a
// 300 x 60 transparent image. A heavier face covers more pixels, so comparing counts compares
// stroke weight.
int ink (const juce::Font& font, const juce::String& text)
{
    const auto image = render (300,
                               60,
                               [&] (juce::Graphics& g)
                               {
                                   g.setColour (juce::Colours::black);
                                   g.setFont (font);
                                   g.drawText (text, 0, 0, 300, 60, juce::Justification::centred, false);
                               });
    return count (image, [] (juce::Colour c) { return c.getAlpha() > 128; });
}
} // namespace

// A light colour at alpha 0x80 shows that brightening changes only the colour channels: menu and
// bubble backgrounds take brighter (0.15), tooltips brighter (0.2), and all three keep alpha 0x80.
TEST (OndrellLookAndFeel, BrightensLightIntoMenuBubbleAndTooltipBackgrounds)
{
    // light 234/223/205 brightened by 0.15 and by 0.2, alpha kept (here 0x80).
    OndrellLookAndFeel lnf (theme (0xff3366ccu, 0x80eadfcdu, 0xff202020u));

    // The expected colours are written out as bytes rather than computed, so a change in either
    // brightening amount shows up as a byte mismatch.
    const auto brighter15 = juce::Colour::fromRGBA (236, 227, 211, 0x80);
    const auto brighter20 = juce::Colour::fromRGBA (237, 228, 213, 0x80);
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::backgroundColourId), brighter15);
    EXPECT_EQ (lnf.findColour (juce::BubbleComponent::backgroundColourId), brighter15);
    EXPECT_EQ (lnf.findColour (juce::TooltipWindow::backgroundColourId), brighter20);

    // The same colours reach the pixels of the framework's menu and tooltip
    // (drawn opaque here: an image stores its pixels premultiplied).
    OndrellLookAndFeel opaque (theme (0xff3366ccu, 0xffeadfcdu, 0xff202020u));
    // The framework's menu background is drawn at 40 x 40 and its centre pixel is sampled.
    // Tolerance 0 demands exactly the brightened colour.
    const auto menu = render (40, 40, [&] (juce::Graphics& g) { opaque.drawPopupMenuBackground (g, 40, 40); });
    EXPECT_TRUE (near (menu.getPixelAt (20, 20), brighter15.withAlpha (1.0f), 0))
        << menu.getPixelAt (20, 20).toString();
    // The tooltip gets empty text, so the centre pixel shows only its background fill.
    const auto tip = render (40, 40, [&] (juce::Graphics& g) { opaque.drawTooltip (g, {}, 40, 40); });
    EXPECT_TRUE (near (tip.getPixelAt (20, 20), brighter20.withAlpha (1.0f), 0)) << tip.getPixelAt (20, 20).toString();
}

// Two instances with unrelated themes catch any colour that is shared between instances instead of
// taken from the instance's own theme.
TEST (OndrellLookAndFeel, SetsEveryStyledColourFromItsOwnTheme)
{
    OndrellLookAndFeel a (theme (0xff3366ccu, 0xffeadfcdu, 0xff202020u));
    OndrellLookAndFeel b (theme (0xffcc6633u, 0xff101828u, 0xfff0f0f0u));

    struct Case
    {
        OndrellLookAndFeel& lnf;
        juce::uint32 accent, light, dark;
    };
    // Both instances go through the same ten checks. The trace prints the light colour, so a
    // failure names the instance it came from.
    for (const auto& c :
         { Case { a, 0xff3366ccu, 0xffeadfcdu, 0xff202020u }, Case { b, 0xffcc6633u, 0xff101828u, 0xfff0f0f0u } })
    {
        const juce::Colour accent (c.accent), light (c.light), dark (c.dark);
        SCOPED_TRACE (light.toString());
        EXPECT_EQ (c.lnf.findColour (juce::BubbleComponent::backgroundColourId), light.brighter (0.15f));
        EXPECT_EQ (c.lnf.findColour (juce::BubbleComponent::outlineColourId), dark);
        EXPECT_EQ (c.lnf.findColour (juce::TooltipWindow::backgroundColourId), light.brighter (0.2f));
        EXPECT_EQ (c.lnf.findColour (juce::TooltipWindow::textColourId), dark);
        // The outline is dark with its alpha replaced by 0x99, not scaled by it.
        EXPECT_EQ (c.lnf.findColour (juce::TooltipWindow::outlineColourId), dark.withAlpha ((juce::uint8)0x99));
        EXPECT_EQ (c.lnf.findColour (juce::PopupMenu::backgroundColourId), light.brighter (0.15f));
        EXPECT_EQ (c.lnf.findColour (juce::PopupMenu::textColourId), dark);
        EXPECT_EQ (c.lnf.findColour (juce::PopupMenu::highlightedBackgroundColourId), accent);
        // Highlighted menu text is opaque white for any theme.
        EXPECT_EQ (c.lnf.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xffffffffu));
        EXPECT_EQ (c.lnf.findColour (juce::ComboBox::textColourId), dark);
    }

    // Everything else stays as the framework's dark scheme has it.
    juce::LookAndFeel_V4 plain;
    // Two sample ids stand in for every unstyled id and are compared with a plain LookAndFeel_V4.
    EXPECT_EQ (a.findColour (juce::Slider::thumbColourId), plain.findColour (juce::Slider::thumbColourId));
    EXPECT_EQ (a.findColour (juce::ComboBox::backgroundColourId),
               plain.findColour (juce::ComboBox::backgroundColourId));
}

TEST (OndrellLookAndFeel, BoldDrawsHeavierTextThanThePlainFaceAtTheSameHeight)
{
    // bold (24) must keep the requested height and carry the "Bold" style name.
    const auto bold = OndrellLookAndFeel::bold (24.0f);
    EXPECT_FLOAT_EQ (bold.getHeight(), 24.0f);
    EXPECT_EQ (bold.getTypefaceStyle(), "Bold");

    // Headless text needs an installed font: without one nothing is drawn.
    const auto boldInk = ink (bold, "MARVANE");
    const auto plainInk = ink (juce::Font (juce::FontOptions (24.0f)), "MARVANE");
    // Requiring real ink first means a failing ratio below points at weight, not at a missing
    // font.
    EXPECT_GT (plainInk, 100);
    // Bold must cover more than 20 % more pixels. With integer maths, plainInk 500 gives a
    // threshold of 500 * 6 / 5 = 600.
    EXPECT_GT (boldInk, plainInk * 6 / 5);
}

TEST (OndrellLookAndFeel, PopupAndBubbleUseBoldFifteenAndTheBubbleOpensAbove)
{
    OndrellLookAndFeel lnf (theme (0xff3366ccu, 0xffeadfcdu, 0xff202020u));
    juce::Slider slider;

    // The popup-menu font and the slider-popup font are each checked for height 15 and the Bold
    // style.
    for (auto font : { lnf.getPopupMenuFont(), lnf.getSliderPopupFont (slider) })
    {
        EXPECT_FLOAT_EQ (font.getHeight(), 15.0f);
        EXPECT_EQ (font.getTypefaceStyle(), "Bold");
    }
    EXPECT_EQ (lnf.getSliderPopupPlacement (slider), (int)juce::BubbleComponent::above);
}

// Uses the light and dark ARGB words both for the theme and for the pixel checks, so the two
// cannot drift apart.
TEST (OndrellLookAndFeel, ComboBoxTextStartsAFifthOfTheHeightInAndIsBold)
{
    const juce::Colour light (0xffeadfcdu), dark (0xff202020u);
    OndrellLookAndFeel lnf (theme (0xff3366ccu, light.getARGB(), dark.getARGB()));

    juce::ComboBox box;
    // The look-and-feel is installed before setBounds, so the layout that setBounds triggers uses
    // it to place and style the label.
    box.setLookAndFeel (&lnf);
    box.addItem ("HELLO", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    box.setBounds (0, 0, 200, 40);

    juce::Label* label = nullptr;
    // The box's label is found among its children by type. If there were several, the last one
    // would be kept.
    for (auto* child : box.getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (child))
            label = l;
    ASSERT_NE (label, nullptr);
    // x = 8 is a fifth of the 40 px height. Width 160 ends the label at 168, leaving 32 px before
    // the box's right edge at 200 for the arrows.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (8, 0, 160, 40));
    // 23.2 is 0.58 times the 40 px box height.
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 23.2f);
    EXPECT_EQ (label->getFont().getTypefaceStyle(), "Bold");
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centredLeft);

    const auto image = render (200, 40, [&] (juce::Graphics& g) { box.paintEntireComponent (g, true); });
    // Detached as soon as the image is taken, so the box no longer points at lnf.
    box.setLookAndFeel (nullptr);

    // Body in light, text and arrows in dark.
    EXPECT_TRUE (near (image.getPixelAt (100, 3), light, 2));
    // Tolerance 40 lets anti-aliased glyph and arrow edges still count as dark.
    const auto isDark = [dark] (juce::Colour c) { return near (c, dark, 40); };
    // Text only: inside the outline and left of the arrows.
    const auto text = bounds (image.getClippedImage ({ 4, 4, 156, 32 }), isDark).translated (4, 4);
    // The clip from (4, 4), 156 x 32, leaves out the outline and the arrows at x = 178.
    // Translating back puts the bounds in box coordinates.
    ASSERT_FALSE (text.isEmpty());
    // The text must start no earlier than the label's left edge at 8, with up to 12 px allowed for
    // glyph side bearing and label inset.
    EXPECT_GE (text.getX(), 8);
    EXPECT_LE (text.getX(), 20);
    EXPECT_NEAR (text.getCentreY(), 20, 2); // vertically centred
    EXPECT_GE (text.getHeight(), 14);       // capitals of a 23.2 px font

    // Arrows around (178, 20), 5.6 px half-width: two triangles with a gap.
    EXPECT_TRUE (isDark (image.getPixelAt (178, 16)));
    EXPECT_TRUE (isDark (image.getPixelAt (178, 24)));
    EXPECT_TRUE (near (image.getPixelAt (178, 20), light, 2));
}

TEST (OndrellLookAndFeel, ComboBoxTooNarrowForABodyStillDrawsItsArrows)
{
    const juce::Colour light (0xffeadfcdu), dark (0xff202020u);
    OndrellLookAndFeel lnf (theme (0xff3366ccu, light.getARGB(), dark.getARGB()));
    juce::ComboBox box;

    // A 1 px wide box: its arrows sit left of it, at x = 1 - 22 = -21.
    const auto image = render (60,
                               40,
                               [&] (juce::Graphics& g)
                               {
                                   // Moving the origin right by 40 brings the arrows at x = -21
                                   // onto image column 19, where the checks read.
                                   g.setOrigin (40, 0);
                                   // Box width 1, height 40, not pressed, button area 0, 0, 1, 40.
                                   lnf.drawComboBox (g, 1, 40, false, 0, 0, 1, 40, box);
                               });
    // No pixel near the light colour means no body was filled at all.
    EXPECT_EQ (count (image, [light] (juce::Colour c) { return near (c, light, 2); }), 0);
    EXPECT_TRUE (near (image.getPixelAt (19, 16), dark, 10));
    EXPECT_TRUE (near (image.getPixelAt (19, 24), dark, 10));
}
