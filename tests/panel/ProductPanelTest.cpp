/*
 * Tests that a panel built from a generated layout places, styles and binds its widgets, and that
 * its timer, preset box, panic button and About card behave as expected. Each test builds a Rig,
 * which owns a parameter tree, a readout, a fake preset host and the panel. The Rig finds widgets
 * by stacking order: the layout's knobs, bottles and toggles come first, then the output and
 * ceiling faders, bypass, panic, preset box, title, About card and tooltip window. Work on the
 * display goes through tick(); timerCallback() only forwards to it while the panel is showing.
 */
#include "panel/ProductPanel.h"
#include "MarvaneEffects.h"
#include "core/GurrowEngine.h"
#include "core/ParamUtil.h"
#include "core/TamselEngine.h"
#include "core/VorskEngine.h"
#include "panel/HelpTexts.h"
#include "panel/generated/GurrowLayout.h"
#include "panel/generated/TamselLayout.h"
#include "panel/generated/VorskLayout.h"
#include "platform/HeadlessWindow.h"
#include "support/TreeHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace
{
/** A preset host that records what the panel asks of it. */
struct FakePresets final : PresetHost
{
    // The names the panel lists; tests add to this list to check that the preset box is rebuilt on
    // refresh.
    juce::StringArray names { "Init", "Deep Space", "Wet Glass" };
    // The index currentPreset() reports; tests set it out of range to check that the box then
    // shows no selection.
    int current = 0;
    // Every index passed to selectPreset, in call order; an empty list proves the panel only
    // followed the host and applied nothing.
    std::vector<int> selected;

    int numPresets() override { return names.size(); }
    juce::String presetName (int i) override { return juce::String::fromUTF8 (names[i].toRawUTF8()); }
    int currentPreset() override { return current; }
    void selectPreset (int i) override { selected.push_back (i); }
};

// Builds a parameter layout from a table with every id prefixed, so a Rig can test panels whose
// ids are prefixed.
juce::AudioProcessorValueTreeState::ParameterLayout paramsFor (const std::vector<ParamDef>& defs,
                                                               const juce::String& prefix)
{
    juce::AudioProcessorValueTreeState::ParameterLayout params;
    ParamUtil::addParams (params, defs, prefix, {});
    return params;
}

/** The parameter table of the effect whose layout this is. */
const std::vector<ParamDef>& defsOf (const Gen::ProductLayout& layout)
{
    // Matches the effect by the address of its layout, not by id, so only the layout objects held
    // in Effects::all are found; any other layout throws.
    for (const auto* product : Effects::all)
        if (&product->layout == &layout)
            return product->paramDefs();
    throw std::invalid_argument (std::string ("no effect has the layout ") + layout.id);
}

/** One panel over its own parameter tree, readout and preset host, laid out
    at 1344 pixels wide. The children are found by their stacking order. */
struct Rig
{
    // Members initialise in declaration order, so host and readout exist before the panel is built
    // in the body; panel is declared last and so is destroyed first, while the tree, readout and
    // presets it refers to still exist.
    explicit Rig (const Gen::ProductLayout& l, const juce::String& prefixIn = {})
        : layout (l)
        , prefix (prefixIn)
        , host (paramsFor (defsOf (l), prefixIn))
    {
        panel = std::make_unique<ProductPanel> (
            layout, PanelStyle {}, host.tree, prefix, *readout, presets, [this] { ++panics; }, "TAMSEL FX");
        // 1344 x 707 is half of the 2688 x 1414 design size, so every design pixel value is scaled
        // by 0.5.
        panel->setBounds (0, 0, 1344, 707);
    }

    // Index into the panel's children in stacking order; the helpers below cast it to the widget
    // type expected at that position.
    juce::Component& child (int index) { return *panel->getChildComponent (index); }
    // Number of children made from the layout's tables; the fixed widgets start at this index.
    int tableWidgets() const { return layout.numKnobs + layout.numBottles + layout.numToggles; }
    juce::Slider& knob (int i) { return dynamic_cast<juce::Slider&> (child (i)); }
    juce::Slider& outputFader() { return dynamic_cast<juce::Slider&> (child (tableWidgets())); }
    juce::Slider& ceilingFader() { return dynamic_cast<juce::Slider&> (child (tableWidgets() + 1)); }
    juce::Button& bypass() { return dynamic_cast<juce::Button&> (child (tableWidgets() + 2)); }
    PanicButton& panic() { return dynamic_cast<PanicButton&> (child (tableWidgets() + 3)); }
    juce::ComboBox& presetBox() { return dynamic_cast<juce::ComboBox&> (child (tableWidgets() + 4)); }
    ProductPanel::TitleHotspot& title()
    {
        return dynamic_cast<ProductPanel::TitleHotspot&> (child (tableWidgets() + 5));
    }

    // Looks up prefix + id, the id the panel must bind to, and records a test failure if the tree
    // lacks it.
    juce::RangedAudioParameter& param (const juce::String& id)
    {
        auto* p = host.tree.getParameter (prefix + id);
        EXPECT_NE (p, nullptr) << (prefix + id);
        return *p;
    }

    const Gen::ProductLayout& layout;
    juce::String prefix;
    TreeHost host;
    std::unique_ptr<Readout> readout = std::make_unique<Readout>();
    FakePresets presets;
    int panics = 0;
    std::unique_ptr<ProductPanel> panel;
};

/** A click (one) or double-click (two) at the centre of a widget, as its
    mouse handlers see it. */
void click (juce::Component& c, int clicks, juce::ModifierKeys modifiers)
{
    // The event is placed at the centre in the widget's own coordinates, with the left button flag
    // added to any modifiers given.
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(),
                              centre,
                              modifiers.withFlags (juce::ModifierKeys::leftButtonModifier),
                              0.0f,
                              0.0f,
                              0.0f,
                              0.0f,
                              0.0f,
                              &c,
                              &c,
                              now,
                              centre,
                              now,
                              clicks,
                              false);
    // The handler is called directly rather than through the desktop, so no window or real mouse
    // is needed.
    if (clicks == 2)
        c.mouseDoubleClick (e);
    else
        c.mouseDown (e);
}

/** Each slider of a panel with the parameter id it must be bound to, in stacking order. */
std::vector<std::pair<juce::Slider*, juce::String>> slidersOf (Rig& rig)
{
    // Pairs each slider with the bare id from the layout; Rig::param adds the prefix when looking
    // it up.
    std::vector<std::pair<juce::Slider*, juce::String>> sliders;
    // Walks the stacking order: knobs at 0 .. numKnobs-1, then bottles right after them.
    int c = 0;
    for (int i = 0; i < rig.layout.numKnobs; ++i)
        sliders.emplace_back (&dynamic_cast<juce::Slider&> (rig.child (c++)), rig.layout.knobs[i].id);
    for (int i = 0; i < rig.layout.numBottles; ++i)
        sliders.emplace_back (&dynamic_cast<juce::Slider&> (rig.child (c++)), rig.layout.bottles[i].id);
    sliders.emplace_back (&rig.outputFader(), "output");
    sliders.emplace_back (&rig.ceilingFader(), "ceiling");
    return sliders;
}

// Pairs each toggle button, which sits after the knobs and bottles, and then the bypass button,
// with the id it must be bound to.
std::vector<std::pair<juce::Button*, juce::String>> buttonsOf (Rig& rig)
{
    std::vector<std::pair<juce::Button*, juce::String>> buttons;
    for (int i = 0; i < rig.layout.numToggles; ++i)
        buttons.emplace_back (
            &dynamic_cast<juce::Button&> (rig.child (rig.layout.numKnobs + rig.layout.numBottles + i)),
            rig.layout.toggles[i].id);
    buttons.emplace_back (&rig.bypass(), "bypass");
    return buttons;
}
} // namespace

// The expected bounds come from design pixels scaled by 0.5; the About card fills the whole panel.
TEST (ProductPanel, LaysOutFromDesignPixelsRoundingHalvesToEven)
{
    Rig rig (Gen::tamselLayout);
    EXPECT_EQ (rig.knob (0).getBounds(), juce::Rectangle<int> (53, 190, 125, 125)); // cutoff1
    EXPECT_EQ (rig.bypass().getBounds(), juce::Rectangle<int> (336, 40, 73, 26));
    EXPECT_EQ (rig.outputFader().getBounds(), juce::Rectangle<int> (1052, 32, 170, 44));
    EXPECT_EQ (rig.ceilingFader().getBounds(), juce::Rectangle<int> (763, 492, 29, 154));
    EXPECT_EQ (rig.panic().getBounds(), juce::Rectangle<int> (1271, 38, 32, 32));
    EXPECT_EQ (rig.presetBox().getBounds(), juce::Rectangle<int> (122, 42, 198, 24));
    EXPECT_EQ (rig.title().getBounds(), juce::Rectangle<int> (459, 14, 428, 94));
    EXPECT_EQ (rig.child (rig.tableWidgets() + 6).getBounds(), rig.panel->getLocalBounds()); // About card

    // Full design size: knob bounds are the 3 x radius square around the centre.
    rig.panel->setBounds (0, 0, 2688, 1414);
    EXPECT_EQ (rig.knob (0).getBounds(), juce::Rectangle<int> (107, 380, 250, 250));
}

// Checks the widget type at each stacking position and which tooltip each widget carries.
TEST (ProductPanel, StacksWidgetsInTableOrderWithTheFixedOnesOnTop)
{
    Rig rig (Gen::gurrowLayout);
    // n is the index of the first fixed widget: the output fader.
    const int n = rig.tableWidgets();
    for (int i = 0; i < rig.layout.numKnobs; ++i)
        EXPECT_NE (dynamic_cast<LivingKnob*> (&rig.child (i)), nullptr) << i;
    for (int i = 0; i < rig.layout.numBottles; ++i)
        EXPECT_NE (dynamic_cast<BottleSlider*> (&rig.child (rig.layout.numKnobs + i)), nullptr) << i;
    EXPECT_NE (dynamic_cast<ImageFader*> (&rig.child (n)), nullptr);
    EXPECT_NE (dynamic_cast<ImageFader*> (&rig.child (n + 1)), nullptr);
    EXPECT_NE (dynamic_cast<OverlayToggle*> (&rig.child (n + 2)), nullptr);
    EXPECT_EQ (rig.panic().getName(), "Panic");

    // Tooltips: help texts on the controls, fixed texts on panic and title, none on bypass and presets.
    EXPECT_EQ (dynamic_cast<juce::Slider&> (rig.child (0)).getTooltip(), describe ("gurrow", rig.layout.knobs[0].id));
    EXPECT_EQ (dynamic_cast<juce::Slider&> (rig.child (rig.layout.numKnobs)).getTooltip(),
               describe ("gurrow", rig.layout.bottles[0].id));
    // child (n - 1) is the last toggle, and it must show the help text of toggles[1], so this
    // layout has exactly two toggles.
    EXPECT_EQ (dynamic_cast<juce::Button&> (rig.child (n - 1)).getTooltip(),
               describe ("gurrow", rig.layout.toggles[1].id));
    EXPECT_EQ (dynamic_cast<juce::Slider&> (rig.child (n)).getTooltip(), describe ("gurrow", "output"));
    EXPECT_EQ (dynamic_cast<juce::Slider&> (rig.child (n + 1)).getTooltip(), describe ("gurrow", "ceiling"));
    EXPECT_TRUE (dynamic_cast<juce::Button&> (rig.child (n + 2)).getTooltip().isEmpty());
    // The expected text is built from UTF-8 bytes so the non-ASCII characters compare equal.
    EXPECT_EQ (rig.panic().getTooltip(),
               juce::String::fromUTF8 ("Panic \xe2\x80\x93 stoppt R\xc3\xbc"
                                       "ckkopplung und Resonanzen sofort"));
    EXPECT_EQ (rig.title().getTooltip(), "Info");
    EXPECT_FALSE (describe ("gurrow", "output").isEmpty());
    // The About card starts hidden; the tooltip window comes after it so tooltips draw above the
    // card.
    EXPECT_NE (dynamic_cast<ProductPanel::AboutOverlay*> (&rig.child (n + 6)), nullptr);
    EXPECT_FALSE (rig.child (n + 6).isVisible());
    EXPECT_NE (dynamic_cast<juce::TooltipWindow*> (&rig.child (n + 7)), nullptr);
    // Eight fixed children follow the table widgets: two faders, bypass, panic, preset box, title,
    // About card and tooltip window.
    EXPECT_EQ (rig.panel->getNumChildComponents(), n + 8);
}

// Checks the slider style, drag sensitivity and cursor of every knob and bottle in every layout
// from Effects::layouts().
TEST (ProductPanel, KnobsTurnAndBottlesSlideAsDesigned)
{
    for (const auto* layout : Effects::layouts())
    {
        SCOPED_TRACE (layout->id);
        Rig rig (*layout);
        for (int i = 0; i < layout->numKnobs; ++i)
        {
            SCOPED_TRACE (layout->knobs[i].id);
            auto& knob = rig.knob (i);
            EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
            EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
            EXPECT_TRUE (knob.isTextBoxEditable());
            // 270 degrees clockwise through the top, stopping at the ends.
            const auto rotary = knob.getRotaryParameters();
            // 3.926991 is 1.25 pi and 8.63938 is 2.75 pi; the 1.5 pi between them is the
            // 270-degree sweep.
            EXPECT_FLOAT_EQ (rotary.startAngleRadians, 3.926991f);
            EXPECT_FLOAT_EQ (rotary.endAngleRadians, 8.63938f);
            EXPECT_TRUE (rotary.stopAtEnd);
            EXPECT_EQ (knob.getMouseDragSensitivity(), 260);
            EXPECT_TRUE (knob.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
        }
        for (int i = 0; i < layout->numBottles; ++i)
        {
            SCOPED_TRACE (layout->bottles[i].id);
            auto& bottle = dynamic_cast<juce::Slider&> (rig.child (layout->numKnobs + i));
            EXPECT_EQ (bottle.getSliderStyle(), juce::Slider::LinearVertical);
            EXPECT_EQ (bottle.getTextBoxPosition(), juce::Slider::NoTextBox);
            EXPECT_FALSE (bottle.getSliderSnapsToMousePosition());
            EXPECT_EQ (bottle.getMouseDragSensitivity(), 220);
            EXPECT_TRUE (bottle.getMouseCursor() == juce::MouseCursor::UpDownResizeCursor);
        }
        EXPECT_TRUE (rig.panic().getMouseCursor() == juce::MouseCursor::PointingHandCursor);
        EXPECT_TRUE (rig.title().getMouseCursor() == juce::MouseCursor::PointingHandCursor);
    }
}

TEST (ProductPanel, BindsEveryControlToPrefixPlusId)
{
    // Each case is a layout with a prefix; the same layout appears with and without one to show
    // that only the prefix changes the ids.
    struct Case
    {
        const Gen::ProductLayout& layout;
        const char* prefix;
    };
    const Case cases[] { { Gen::tamselLayout, "" },
                         { Gen::vorskLayout, "" },
                         { Gen::gurrowLayout, "" },
                         { Gen::gurrowLayout, "g_" },
                         { Gen::tamselLayout, "t_" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.layout.id) + " '" + c.prefix + "'");
        Rig rig (c.layout, c.prefix);
        auto sliders = slidersOf (rig);
        auto buttons = buttonsOf (rig);
        // Knobs, bottles and toggles plus output, ceiling and bypass: tableWidgets() + 3 = 28, so
        // each of these layouts has 25 table widgets.
        EXPECT_EQ (sliders.size() + buttons.size(), 28u); // every parameter has exactly one control

        // Parameter to widget.
        for (auto& [slider, id] : sliders)
        {
            // A normalised value of 0.3 must show on the slider as the matching plain value, e.g.
            // 0.3 of a 0 to 100 range shows 30.
            auto& p = rig.param (id);
            p.setValueNotifyingHost (0.3f);
            EXPECT_NEAR (slider->getValue(), p.convertFrom0to1 (p.getValue()), 1e-4) << id;
        }
        for (auto& [button, id] : buttons)
        {
            // Each button must follow its parameter both ways, on at 1 and off at 0.
            rig.param (id).setValueNotifyingHost (1.0f);
            EXPECT_TRUE (button->getToggleState()) << id;
            rig.param (id).setValueNotifyingHost (0.0f);
            EXPECT_FALSE (button->getToggleState()) << id;
        }

        // Widget to parameter.
        for (auto& [slider, id] : sliders)
        {
            auto& p = rig.param (id);
            // Moves the slider to 80% of its length and expects the parameter to follow within
            // 0.1% of the slider's range, e.g. 0.1 on a 0 to 100 range.
            slider->setValue (slider->proportionOfLengthToValue (0.8), juce::sendNotificationSync);
            EXPECT_NEAR (p.convertFrom0to1 (p.getValue()),
                         slider->getValue(),
                         1e-3 * (slider->getMaximum() - slider->getMinimum()))
                << id;
        }
        for (auto& [button, id] : buttons)
        {
            // Buttons were left off above, so turning one on must push the parameter to exactly 1.
            button->setToggleState (true, juce::sendNotificationSync);
            EXPECT_EQ (rig.param (id).getValue(), 1.0f) << id;
        }
    }
}

// Checks, for every slider of every layout with the prefix v_, that a double-click and an
// alt-click each return the parameter to its default.
TEST (ProductPanel, DoubleClickOrAltClickReturnsToTheParameterDefault)
{
    for (const auto* layout : Effects::layouts())
    {
        Rig rig (*layout, "v_");
        for (auto& [slider, id] : slidersOf (rig))
        {
            SCOPED_TRACE (juce::String (layout->id) + "." + id);
            auto& p = rig.param (id);
            // The slider works in plain units, so the normalised default is converted before
            // comparison.
            const double plainDefault = p.convertFrom0to1 (p.getDefaultValue());
            ASSERT_TRUE (slider->isDoubleClickReturnEnabled());
            EXPECT_NEAR (slider->getDoubleClickReturnValue(), plainDefault, 1e-6);

            // Moves the parameter to the far end from its default, e.g. a default of 0.7 goes to 0
            // and 0.3 goes to 1, so a working reset must visibly move it.
            const float away = p.getDefaultValue() > 0.5f ? 0.0f : 1.0f;
            p.setValueNotifyingHost (away);
            click (*slider, 2, {});
            EXPECT_NEAR (p.getValue(), p.getDefaultValue(), 1e-4f);

            p.setValueNotifyingHost (away);
            click (*slider, 1, juce::ModifierKeys::altModifier);
            EXPECT_NEAR (p.getValue(), p.getDefaultValue(), 1e-4f);
        }
    }
}

// Checks that the preset box lists the host's names in upper case and that only a selection by the
// user calls selectPreset.
TEST (ProductPanel, PresetBoxListsUpperCaseAndOnlyTheUserSelects)
{
    Rig rig (Gen::vorskLayout);
    auto& box = rig.presetBox();
    ASSERT_EQ (box.getNumItems(), 3);
    EXPECT_EQ (box.getItemText (0), "INIT");
    EXPECT_EQ (box.getItemText (1), "DEEP SPACE");
    EXPECT_EQ (box.getItemText (2), "WET GLASS");
    // Item ids are index + 1, since a ComboBox uses id 0 for no selection.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (box.getItemId (i), i + 1);
    EXPECT_EQ (box.getSelectedId(), 1);

    // After the refresh the host's current index 2 shows as id 3, and the added name gives a
    // fourth item.
    rig.presets.current = 2;
    rig.presets.names.add ("Late");
    rig.panel->refreshPresetBox();
    EXPECT_EQ (box.getNumItems(), 4);
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_TRUE (rig.presets.selected.empty());

    // The timer follows the host without applying anything.
    rig.presets.current = 1;
    rig.panel->tick();
    EXPECT_EQ (box.getSelectedId(), 2);
    // With an index past the end the box shows id 0; two ticks check that it stays that way and
    // that nothing is applied.
    rig.presets.current = 7; // out of range: nothing selected, nothing applied
    rig.panel->tick();
    rig.panel->tick();
    EXPECT_EQ (box.getSelectedId(), 0);
    EXPECT_TRUE (rig.presets.selected.empty());

    // The user picks the first entry.
    box.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (rig.presets.selected, std::vector<int> { 0 });
}

// Checks that a panic click calls the callback once, sets the glow to 8, and that each tick()
// counts it down to 0.
TEST (ProductPanel, PanicCallsBackOnceAndGlowsForEightTicks)
{
    Rig rig (Gen::tamselLayout);
    auto& panic = rig.panic();
    ASSERT_TRUE (panic.onClick != nullptr);
    panic.onClick();
    EXPECT_EQ (rig.panics, 1);
    EXPECT_EQ (panic.flashTicks, 8);

    // Hidden: the countdown waits.
    rig.panel->timerCallback();
    EXPECT_EQ (panic.flashTicks, 8);

    for (int i = 0; i < 7; ++i)
        rig.panel->tick();
    EXPECT_EQ (panic.flashTicks, 1);
    rig.panel->tick();
    EXPECT_EQ (panic.flashTicks, 0);
    // The count stops at 0 and does not go negative.
    rig.panel->tick();
    EXPECT_EQ (panic.flashTicks, 0);
    EXPECT_EQ (rig.panics, 1);

    // Without a callback the click only flashes.
    TreeHost host (paramsFor (TamselEngine::paramDefs(), {}));
    auto readout = std::make_unique<Readout>();
    FakePresets presets;
    ProductPanel bare (Gen::tamselLayout, {}, host.tree, {}, *readout, presets, {}, "X");
    // 25 table widgets in this layout plus 3 gives the panic button's index.
    auto& bareButton = dynamic_cast<PanicButton&> (*bare.getChildComponent (25 + 3));
    bareButton.onClick();
    EXPECT_EQ (bareButton.flashTicks, 8);
}

// Checks that timerCallback() changes nothing while the panel is off screen, runs every part of
// tick() once it shows, and stops again when the panel itself is hidden.
TEST (ProductPanel, TimerRunsOnlyWhileThePanelShows)
{
    Rig rig (Gen::gurrowLayout);
    // Full peaks and a changed preset index give the tick something to show, so a skipped tick is
    // visible in the display.
    rig.readout->inPeak = 1.0f;
    rig.readout->outPeak = 1.0f;
    rig.presets.current = 2;
    const auto& d = rig.panel->getDisplay();
    auto& panic = rig.panic();
    panic.onClick();

    // Not on any window: nothing moves.
    ASSERT_FALSE (rig.panel->isShowing());
    // Every part of the tick stays unchanged: meters, animation, LED, scope, preset box and panic
    // countdown.
    rig.panel->timerCallback();
    EXPECT_EQ (d.meter[0], 0.0f);
    EXPECT_EQ (d.animPhase, 0.0f);
    EXPECT_FALSE (d.signalLed);
    EXPECT_TRUE (d.scopeSnapshot.empty());
    EXPECT_EQ (rig.presetBox().getSelectedId(), 1);
    EXPECT_EQ (panic.flashTicks, 8);

    // In a window: every part of the tick runs.
    juce::Component holder;
    holder.setSize (1344, 707);
    holder.addAndMakeVisible (*rig.panel);
    {
        // The headless window makes the holder, and so the panel, report that it is showing for
        // this scope only.
        HeadlessWindow window (holder);
        ASSERT_TRUE (rig.panel->isShowing());
        rig.panel->timerCallback();
        // One showing tick moves every part: meter, LED, a 1024-sample scope snapshot, the preset
        // box now at id 3, and the panic count from 8 to 7.
        EXPECT_FLOAT_EQ (d.meter[0], 0.35f);
        EXPECT_TRUE (d.signalLed);
        EXPECT_EQ (d.scopeSnapshot.size(), 1024u);
        EXPECT_EQ (rig.presetBox().getSelectedId(), 3);
        EXPECT_EQ (panic.flashTicks, 7);

        // Hidden inside a showing parent (a chain stage not selected): frozen again.
        rig.panel->setVisible (false);
        rig.panel->timerCallback();
        EXPECT_FLOAT_EQ (d.meter[0], 0.35f);
        EXPECT_EQ (panic.flashTicks, 7);
    }
    // Takes the panel back out of the holder after the window is gone, leaving the Rig as its only
    // owner.
    holder.removeChildComponent (rig.panel.get());
}

// Checks that clicking the title shows the About card without moving it above the tooltip window.
TEST (ProductPanel, TitleShowsTheAboutCardUnderTheTooltipWindow)
{
    Rig rig (Gen::tamselLayout);
    const int n = rig.tableWidgets();
    auto& about = rig.child (n + 6);
    ASSERT_TRUE (rig.title().onClick != nullptr);
    EXPECT_EQ (rig.title().getTooltip(), "Info");
    rig.title().onClick();
    EXPECT_TRUE (about.isVisible());
    // Showing the card keeps its stacking index, so the tooltip window at n + 7 still draws on
    // top.
    EXPECT_EQ (rig.panel->getIndexOfChildComponent (&about), n + 6);
    EXPECT_NE (dynamic_cast<juce::TooltipWindow*> (&rig.child (n + 7)), nullptr);
}

// The panel is destroyed first; setting every parameter afterwards must not reach any of its
// widgets, so the test passes by running through.
TEST (ProductPanel, ParametersMoveFreelyAfterThePanelIsGone)
{
    Rig rig (Gen::gurrowLayout, "g_");
    rig.panel.reset();
    for (auto* p : rig.host.getParameters())
        p->setValueNotifyingHost (0.9f);
    SUCCEED();
}

// Checks that the panel paints its widgets into an image with no window, using the display state
// left by one tick().
TEST (ProductPanel, PaintsHeadlessWithItsWidgets)
{
    Rig rig (Gen::tamselLayout);
    rig.readout->outPeak = 0.5f;
    // One tick copies the output peak into the display state that lights the signal LED.
    rig.panel->tick();
    juce::Image image (juce::Image::ARGB, 1344, 707, true);
    juce::Graphics g (image);
    rig.panel->paintEntireComponent (g, false);
    EXPECT_GT (image.getPixelAt (1248, 44).getGreen(), 0xd0); // signal LED lit
}
