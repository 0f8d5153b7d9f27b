// The title hotspot and the About card of ProductPanel.

#include "panel/OndrellLookAndFeel.h"
#include "panel/ProductPanel.h"

// TitleHotspot turns a mouse release into a call of its onClick handler. AboutOverlay paints a
// card over whatever it covers and hides itself on any click. The card's geometry comes from
// layoutFor, a pure function of the overlay's size, so paint recomputes it on each call and no
// size is stored; the title, accent colour and logo are fixed at construction.
ProductPanel::TitleHotspot::TitleHotspot() = default;

ProductPanel::TitleHotspot::~TitleHotspot() = default;

void ProductPanel::TitleHotspot::mouseUp (const juce::MouseEvent&)
{
    // A hotspot with no handler set ignores the click.
    if (onClick)
        onClick();
}

ProductPanel::AboutOverlay::AboutOverlay (const juce::String& panelTitle,
                                          juce::Colour accentColour,
                                          juce::Image logoImage)
    : title (panelTitle)
    , accent (accentColour)
    , logo (std::move (logoImage))
{
}

ProductPanel::AboutOverlay::~AboutOverlay() = default;

// A click on the card itself hides the overlay too, not only a click on the backdrop around it.
void ProductPanel::AboutOverlay::mouseUp (const juce::MouseEvent&) { setVisible (false); }

ProductPanel::AboutOverlay::CardLayout ProductPanel::AboutOverlay::layoutFor (float width, float height)
{
    CardLayout l;
    // Worked through for 600 by 400: the card is inset 120 at each side and 72 at top and bottom,
    // giving 360 by 256 at (120, 72).
    l.card = juce::Rectangle<float> (0.0f, 0.0f, width, height).reduced (0.2f * width, 0.18f * height);

    const auto cw = l.card.getWidth();
    const auto ch = l.card.getHeight();
    l.logoBox = l.card.withHeight (0.42f * ch).reduced (0.18f * cw, 0.06f * ch);

    // Text starts at 45 % of the card, below the 42 % logo band; for the 256 px card that leaves
    // 140.8 px: a 42.24 px title row with a 22.5 px font, a 34.5 px version row, and the rest for
    // the products.
    auto text = l.card.withTrimmedTop (0.45f * ch);
    const auto th = text.getHeight();
    l.titleFontHeight = 0.16f * th;
    l.titleRow = text.removeFromTop (0.3f * th);

    const auto rem = text.getHeight();
    l.lineFontHeight = 0.13f * rem;
    l.versionRow = text.removeFromTop (0.35f * rem);
    l.productArea = text;
    return l;
}

void ProductPanel::AboutOverlay::paint (juce::Graphics& g)
{
    const auto l = layoutFor ((float)getWidth(), (float)getHeight());

    g.fillAll (juce::Colour (0xe0111113));

    g.setColour (juce::Colour (0xff17171a));
    g.fillRoundedRectangle (l.card, 18.0f);
    g.setColour (juce::Colour (0xfff77f23));
    g.drawRoundedRectangle (l.card, 18.0f, 2.0f);

    if (logo.isValid())
        g.drawImage (logo, l.logoBox, juce::RectanglePlacement::centred);

    g.setColour (juce::Colours::white);
    g.setFont (OndrellLookAndFeel::bold (l.titleFontHeight));
    g.drawText (title, l.titleRow, juce::Justification::centred, true);

    const juce::Font lineFont (juce::FontOptions (l.lineFontHeight));
    g.setFont (lineFont);
    g.setColour (juce::Colour (0xffbdbdbd));
    // fromUTF8 because the line holds a non-ASCII separator, which a plain literal would not
    // decode correctly.
    g.drawText (
        juce::String::fromUTF8 ("Marvane_Ondrell  ·  Version 1.0.0"), l.versionRow, juce::Justification::centred, true);

    g.setColour (accent.brighter (0.4f));
    g.drawText (juce::String::fromUTF8 ("Tamsel FX · Vorsk FX · Gurrow FX · Chain"),
                l.productArea,
                juce::Justification::centredTop,
                true);
}
