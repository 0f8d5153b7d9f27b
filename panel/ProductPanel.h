#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The whole editor surface of one effect.

    For now it only holds the two components behind the clickable title: the
    invisible hotspot over the title lettering and the About card it opens. The
    panel creates both, places the hotspot on the layout's title area and the
    card over its whole area, and wires the hotspot's click to show the card. */
class ProductPanel
{
public:
    /** Invisible, lies over the title lettering of the background. The panel
        gives it the pointing-hand cursor and the tooltip "Info". */
    class TitleHotspot : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        TitleHotspot();
        ~TitleHotspot() override;

        /** Runs onClick when it is set, whatever the button or position. */
        void mouseUp (const juce::MouseEvent& e) override;

        std::function<void()> onClick;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TitleHotspot)
    };

    /** A layer over the whole panel that dims it and shows a card with the
        maker's logo, the panel's title, the version and the line of products.
        Starts hidden; the next click anywhere on it hides it again. While it is
        up it takes every click, so the widgets below get none. */
    class AboutOverlay : public juce::Component
    {
    public:
        /** `title` is shown unchanged; `accent` tints the product line; `logo`
            may be any size (it is fitted into its box) or blank. */
        AboutOverlay (const juce::String& title, juce::Colour accent, juce::Image logo);
        ~AboutOverlay() override;

        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        /** Where the card's parts go on a layer of the given size, in layer
            pixels. The corners and outline of the card keep their size; all
            of this scales with the layer. */
        struct CardLayout
        {
            juce::Rectangle<float> card;
            juce::Rectangle<float> logoBox;
            juce::Rectangle<float> titleRow;
            juce::Rectangle<float> versionRow;
            juce::Rectangle<float> productArea;
            float titleFontHeight;
            float lineFontHeight; ///< the version and product lines
        };
        static CardLayout layoutFor (float width, float height);

    private:
        juce::String title;
        juce::Colour accent;
        juce::Image logo;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutOverlay)
    };
};
