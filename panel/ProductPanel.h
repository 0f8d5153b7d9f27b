#pragma once

#include "core/Readout.h"
#include "panel/BottleSlider.h"
#include "panel/ImageFader.h"
#include "panel/LivingKnob.h"
#include "panel/OndrellLookAndFeel.h"
#include "panel/OverlayToggle.h"
#include "panel/PanelDisplay.h"
#include "panel/PanelPainter.h"
#include "panel/PanelStyle.h"
#include "panel/PanicButton.h"
#include "panel/PresetHost.h"
#include "panel/generated/Layout.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** The whole editor surface of one effect, built from its generated layout:
    the background artwork, one widget per knob, bottle and toggle entry, the
    output and ceiling faders, the bypass toggle, the panic button, the preset
    box, the clickable title with its About card, and the screens, meters and
    LEDs it paints itself.

    Every control is bound to the parameter prefix + its id ("" in a single
    plug-in, "t_", "v_" or "g_" in the chain). A 33 ms timer turns the engine's
    Readout into the display state, keeps the preset box in step with the
    preset host and repaints only the live regions; it does nothing while the
    panel is not showing, so the chain's hidden panels cost nothing.

    The layout, the readout and the preset host must outlive the panel. The
    owner sizes it; the panel scales everything from its width. Message thread
    only; the Readout is read without locks. */
class ProductPanel : public juce::Component, public juce::Timer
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

    /** `style` is the effect's painting choices (kept as a copy). `prefix`
        must be the one the processor created the effect's parameters with.
        `onPanic` may be empty (a click then only flashes the button); `title`
        is shown on the About card. */
    ProductPanel (const Gen::ProductLayout& layout,
                  const PanelStyle& style,
                  juce::AudioProcessorValueTreeState& tree,
                  const juce::String& prefix,
                  Readout& readout,
                  PresetHost& presetHost,
                  std::function<void()> onPanic,
                  const juce::String& title);
    ~ProductPanel() override;

    /** Refills the preset box from the preset host and selects its current
        preset, without applying anything. */
    void refreshPresetBox();

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Does nothing while the panel is not showing; otherwise tick(). */
    void timerCallback() override;

    /** The timer's work for one tick while the panel is showing: display
        state, preset box, panic flash and the repaint of the live regions. */
    void tick();

    const PanelDisplay& getDisplay() const noexcept { return display; }

private:
    const Gen::ProductLayout& layout;
    Readout& readout;
    PresetHost& presetHost;
    std::function<void()> onPanic;
    juce::String title;
    OndrellLookAndFeel lnf;
    juce::Image background;
    BackgroundCache backgroundCache; ///< the background stretched to the panel's size
    PanelColours colours;
    const PanelStyle style;

    std::vector<std::unique_ptr<LivingKnob>> knobs;
    std::vector<std::unique_ptr<BottleSlider>> bottles;
    std::vector<std::unique_ptr<OverlayToggle>> toggles;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::unique_ptr<ImageFader> outputFader;
    std::unique_ptr<ImageFader> ceilingFader;
    std::unique_ptr<OverlayToggle> bypassToggle;
    PanicButton panicButton;
    juce::ComboBox presetBox;
    std::unique_ptr<TitleHotspot> titleHotspot;
    std::unique_ptr<AboutOverlay> aboutOverlay;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    PanelDisplay display;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProductPanel)
};
