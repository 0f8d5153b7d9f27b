/*
 * Builds and runs one effect's editor. The constructor creates a widget for each layout table
 * entry plus the fixed controls, binds each widget to parameter prefix + id through tree
 * attachments, and starts the timer. resized places every child at its design rectangle times the
 * width-derived scale. paint hands everything else to a temporary PanelPainter that uses the
 * panel's background cache. Each tick turns the readout into display state, keeps the preset box
 * in step and repaints the live regions.
 */
#include "panel/ProductPanel.h"

#include "panel/DesignScale.h"
#include "panel/HelpTexts.h"
#include "panel/Images.h"

namespace
{
// About 30 ticks a second.
constexpr int tickIntervalMs = 33;
// Eight 33 ms ticks keep the panic glow for about 264 ms.
constexpr int panicFlashTicks = 8;
constexpr int popupHoverTimeoutMs = 2000;
constexpr int tooltipDelayMs = 700;

/** The plain default of a parameter, or 0 when the tree has no such parameter. */
double defaultValueOf (juce::AudioProcessorValueTreeState& tree, const juce::String& paramId)
{
    // The parameter stores its default normalised, so it is converted to the plain range the
    // slider uses.
    if (auto* p = tree.getParameter (paramId))
        return (double)p->convertFrom0to1 (p->getDefaultValue());
    return 0.0;
}

/** The value bubble every slider of the panel shows while dragged. */
void showPopupWhileDragging (juce::Slider& slider, juce::Component& panel)
{
    // Shows the bubble on drag but not on hover, placed within the panel.
    slider.setPopupDisplayEnabled (true, false, &panel, popupHoverTimeoutMs);
}
} // namespace

ProductPanel::ProductPanel (const Gen::ProductLayout& layoutIn,
                            const PanelStyle& styleIn,
                            juce::AudioProcessorValueTreeState& tree,
                            const juce::String& prefix,
                            Readout& readoutIn,
                            PresetHost& presetHostIn,
                            std::function<void()> onPanicIn,
                            const juce::String& titleIn)
    : layout (layoutIn)
    , readout (readoutIn)
    , presetHost (presetHostIn)
    , onPanic (std::move (onPanicIn))
    , title (titleIn)
    , lnf (layoutIn.theme)
    , colours (layoutIn.theme)
    , style (styleIn)
{
    panicButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Children without their own look and feel use this one; the destructor resets it before lnf
    // is destroyed.
    setLookAndFeel (&lnf);
    background = loadImage (layout.background);

    // The attachments are kept for the panel's lifetime; with prefix "t_" and id "x" the bound
    // parameter is "t_x".
    const auto bindSlider = [&] (juce::Slider& slider, const char* id)
    {
        sliderAttachments.push_back (
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, prefix + id, slider));
    };
    const auto bindButton = [&] (juce::Button& button, const char* id)
    {
        buttonAttachments.push_back (
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, prefix + id, button));
    };
    // Popup, tooltip, child, attachment, then the double-click default: the
    // same for knobs and bottles.
    const auto finishTableSlider = [&] (juce::Slider& slider, const char* id)
    {
        showPopupWhileDragging (slider, *this);
        slider.setTooltip (describe (layout.id, id));
        addAndMakeVisible (slider);
        bindSlider (slider, id);
        // Alt plus double-click returns to the parameter's default, or to 0 when the tree has no
        // such parameter.
        slider.setDoubleClickReturnValue (true, defaultValueOf (tree, prefix + id), juce::ModifierKeys::altModifier);
    };

    constexpr float pi = juce::MathConstants<float>::pi;
    for (int i = 0; i < layout.numKnobs; ++i)
    {
        const auto& def = layout.knobs[i];
        auto knob = std::make_unique<LivingKnob> (loadImage (def.image), def.radius, def.motion, colours.accent);
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // A 270° sweep centred on straight up; stopAtEnd keeps the knob from wrapping around.
        knob->setRotaryParameters (1.25f * pi, 2.75f * pi, true);
        // Pixels of drag for the full range.
        knob->setMouseDragSensitivity (260);
        knob->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        finishTableSlider (*knob, def.id);
        knobs.push_back (std::move (knob));
    }

    for (int i = 0; i < layout.numBottles; ++i)
    {
        const auto& def = layout.bottles[i];
        // The liquid limits are turned from panel design coordinates into offsets inside the
        // bottle's own bounds.
        auto bottle = std::make_unique<BottleSlider> (loadImage (def.fullImage),
                                                      loadImage (def.emptyImage),
                                                      def.liquidTopY - (float)def.bounds.y,
                                                      def.liquidBottomY - (float)def.bounds.y,
                                                      juce::Colour (def.liquidColour));
        bottle->setSliderStyle (juce::Slider::LinearVertical);
        bottle->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // A click does not jump the level; only a drag changes it.
        bottle->setSliderSnapsToMousePosition (false);
        bottle->setMouseDragSensitivity (220);
        bottle->setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        finishTableSlider (*bottle, def.id);
        bottles.push_back (std::move (bottle));
    }

    for (int i = 0; i < layout.numToggles; ++i)
    {
        const auto& def = layout.toggles[i];
        // Style 1 selects the image glow and any other value selects the plain glow; a null image
        // gives a blank image.
        auto toggle = std::make_unique<OverlayToggle> (def.style == 1 ? OverlayToggle::Style::ImageGlow
                                                                      : OverlayToggle::Style::Glow,
                                                       colours.accent,
                                                       def.image != nullptr ? loadImage (def.image) : juce::Image());
        toggle->setTooltip (describe (layout.id, def.id));
        addAndMakeVisible (*toggle);
        bindButton (*toggle, def.id);
        toggles.push_back (std::move (toggle));
    }

    outputFader = std::make_unique<ImageFader> (loadImage (layout.thumbH), false);
    ceilingFader = std::make_unique<ImageFader> (loadImage (layout.thumbV), true);
    outputFader->setTooltip (describe (layout.id, "output"));
    ceilingFader->setTooltip (describe (layout.id, "ceiling"));
    for (auto* fader : { outputFader.get(), ceilingFader.get() })
    {
        showPopupWhileDragging (*fader, *this);
        addAndMakeVisible (*fader);
    }
    // The faders keep the double-click default that their attachments set.
    bindSlider (*outputFader, "output");
    bindSlider (*ceilingFader, "ceiling");

    bypassToggle = std::make_unique<OverlayToggle> (OverlayToggle::Style::Bypass, colours.accent, juce::Image());
    addAndMakeVisible (*bypassToggle);
    bindButton (*bypassToggle, "bypass");

    panicButton.setTooltip (juce::String::fromUTF8 ("Panic \xe2\x80\x93 stoppt R\xc3\xbc"
                                                    "ckkopplung und Resonanzen sofort"));
    // Runs the owner's panic action when one is set, then starts the flash that tick counts down.
    panicButton.onClick = [this]
    {
        if (onPanic)
            onPanic();
        panicButton.flashTicks = panicFlashTicks;
    };
    addAndMakeVisible (panicButton);

    // Item ids are index + 1 because a ComboBox uses 0 for no selection, so ids below 1 are
    // ignored.
    presetBox.onChange = [this]
    {
        const int id = presetBox.getSelectedId();
        if (id >= 1)
            presetHost.selectPreset (id - 1);
    };
    addAndMakeVisible (presetBox);
    // Fills the box without notification, so opening the panel applies no preset.
    refreshPresetBox();

    titleHotspot = std::make_unique<TitleHotspot>();
    titleHotspot->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    titleHotspot->setTooltip ("Info");
    titleHotspot->onClick = [this]
    {
        // aboutOverlay is created further down in the constructor, before any click can arrive.
        aboutOverlay->setVisible (true);
        aboutOverlay->toFront (false);
    };
    addAndMakeVisible (*titleHotspot);

    aboutOverlay = std::make_unique<AboutOverlay> (title, colours.accent, loadImage ("holvik_logo_light_t_png"));
    // Added hidden; the title click shows it.
    addChildComponent (*aboutOverlay);

    // Tooltips of this panel's children appear after 700 ms.
    tooltipWindow = std::make_unique<juce::TooltipWindow> (this, tooltipDelayMs);

    startTimer (tickIntervalMs);
}

ProductPanel::~ProductPanel()
{
    // Stops the ticks before the members they touch are destroyed.
    stopTimer();
    setLookAndFeel (nullptr);
    // An attachment must go before the widget it binds.
    buttonAttachments.clear();
    sliderAttachments.clear();
}

void ProductPanel::refreshPresetBox()
{
    presetBox.clear (juce::dontSendNotification);
    for (int i = 0; i < presetHost.numPresets(); ++i)
        presetBox.addItem (presetHost.presetName (i).toUpperCase(), i + 1);
    // Names are shown in upper case; the selected id is currentPreset + 1, matching the item ids.
    presetBox.setSelectedId (presetHost.currentPreset() + 1, juce::dontSendNotification);
}

void ProductPanel::paint (juce::Graphics& g)
{
    // A painter is built for each paint; it holds only references, so nothing is kept between
    // calls.
    PanelPainter (layout, style, readout, colours, display, background, &backgroundCache)
        .paint (g, getWidth(), getHeight());
}

void ProductPanel::resized()
{
    const float s = DesignScale::factor (layout, getWidth());

    // Relies on knobs matching layout.knobs in order and count, as the constructor built them.
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& def = layout.knobs[i];
        // A square reaching 1.5 radii either side of the centre, e.g. radius 20 at s = 2 gives
        // half = 60 and a 120-pixel square.
        const float half = def.radius * 1.5f * s;
        const int side = juce::roundToInt (2.0f * half);
        knobs[i]->setBounds (juce::roundToInt (def.cx * s - half), juce::roundToInt (def.cy * s - half), side, side);
        knobs[i]->setScale (s);
    }

    for (size_t i = 0; i < bottles.size(); ++i)
    {
        bottles[i]->setBounds (DesignScale::scaledPixels (layout.bottles[i].bounds, s));
        bottles[i]->setScale (s);
    }

    for (size_t i = 0; i < toggles.size(); ++i)
        toggles[i]->setBounds (DesignScale::scaledPixels (layout.toggles[i].bounds, s));

    outputFader->setBounds (DesignScale::scaledPixels (layout.outputFader, s));
    outputFader->setScale (s);
    ceilingFader->setBounds (DesignScale::scaledPixels (layout.ceilingFader, s));
    ceilingFader->setScale (s);
    bypassToggle->setBounds (DesignScale::scaledPixels (layout.bypassRect, s));
    panicButton.setBounds (DesignScale::scaledPixels (layout.panicRect, s));
    presetBox.setBounds (DesignScale::scaledPixels (layout.presetBox, s));
    titleHotspot->setBounds (DesignScale::scaledPixels (layout.titleArea, s));
    // The overlay covers the whole panel so it can take every click.
    aboutOverlay->setBounds (getLocalBounds());
}

void ProductPanel::timerCallback()
{
    // Skips all work while hidden, so a panel that is not showing neither updates nor repaints.
    if (isShowing())
        tick();
}

void ProductPanel::tick()
{
    display.update (readout, style);

    // Follow program changes made elsewhere (host, restore, chain program)
    // without applying anything.
    const int current = presetHost.currentPreset() + 1;
    if (presetBox.getSelectedId() != current)
        presetBox.setSelectedId (current, juce::dontSendNotification);

    // Counts down only while positive and repaints once, on the tick that reaches zero, to drop
    // the glow.
    if (panicButton.flashTicks > 0 && --panicButton.flashTicks == 0)
        panicButton.repaint();

    // Repaints just the regions PanelMeters reports as live for this size, not the whole panel.
    PanelMeters::forEachLiveRegion (layout, getWidth(), getHeight(), [this] (juce::Rectangle<int> r) { repaint (r); });
}
