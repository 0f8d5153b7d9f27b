#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The strip across the top of the chain editor: paper ground with a fixed
    speckle pattern and three faint wavy lines, the product's title and
    subtitle at the left, the maker's logo at the right and an orange rule
    along the bottom.

    It parents the three stage tabs and the order and program boxes, but lays
    nothing out itself: the editor sizes it, writes the three areas and places
    its children. Message thread only. */
class ChainHeader : public juce::Component
{
public:
    ChainHeader();
    ~ChainHeader() override;

    void paint (juce::Graphics& g) override;

    /** Where paint puts the title and subtitle text and what it fits the logo
        into, in header pixels. Empty until the editor lays out, and then the
        texts and logo draw nothing. */
    juce::Rectangle<float> titleArea, subtitleArea, logoArea;

    /** The maker's logo (1096 x 366), or a blank 4 x 4 image when it is not
        embedded. */
    juce::Image logo;

    /** The text heights and the bottom rule of a header of size w x h. */
    struct Look
    {
        float titleHeight;
        float subtitleHeight;
        juce::Rectangle<float> rule;
    };
    static Look lookFor (float w, float h);

    /** An image of imageW x imageH scaled uniformly to fit area (enlarged as
        well as shrunk) and centred in it. */
    static juce::Rectangle<float> fitCentred (juce::Rectangle<float> area, float imageW, float imageH);

    /** The next speckle of the pattern on a w x h ground: x is drawn first,
        then y. Paint starts a new juce::Random seeded 7 every time, so the
        pattern never changes and only stretches with the size. */
    static juce::Point<float> nextSpeckle (juce::Random& random, float w, float h);

    static constexpr int numSpeckles = 900;
    static constexpr juce::int64 speckleSeed = 7;

    /** One stage's tab: the stage's name on a rounded pill in its colour, and
        an LED at the right, green while the stage runs and dark red while it
        is bypassed.

        The toggle state is the stage's bypass (on means bypassed); the editor
        binds it to the parameter. A click on the LED flips the bypass, any
        other click on the tab runs onSelect. The button text stays empty: the
        tab draws its label itself. */
    class StageTab : public juce::ToggleButton
    {
    public:
        StageTab (const juce::String& label, juce::Colour colour);
        ~StageTab() override;

        /** Where the parts of a tab of w x h whole pixels go, in tab pixels. */
        struct Geometry
        {
            juce::Rectangle<float> body; ///< the pill
            float corner;
            float outline;
            juce::Rectangle<float> led; ///< the LED's square, also its hit area
            float glowRadius;
            juce::Rectangle<float> dot; ///< the lit ellipse inside led
            juce::Rectangle<float> textBox;
            float fontHeight;
        };
        static Geometry geometryFor (int w, int h);

        /** What a click at p (tab pixels) does: within 6 px of ledArea it flips
            the toggle state with a synchronous notification, so that the
            attachment writes the bypass as one gesture; anywhere else it runs
            onSelect. clicked() passes the mouse position. */
        void clickAt (juce::Point<float> p);

        const juce::String label;
        const juce::Colour colour;

        /** True while this stage's panel is shown; the editor writes it and
            repaints the tab. */
        bool selected = false;

        /** The LED as last painted, in tab pixels; zero before the first paint. */
        juce::Rectangle<float> ledArea;

        /** Shows this tab's stage; set by the editor. */
        std::function<void()> onSelect;

    protected:
        void clicked() override;
        void buttonStateChanged() override;
        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        bool handlingClick = false;

        // The toggle state as last reported. A bound button hears of every
        // outside change of its parameter through a click message; a call to
        // clicked() that comes with a state this tab has not seen yet is such
        // a report, not a click.
        bool knownState = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StageTab)
    };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChainHeader)
};
