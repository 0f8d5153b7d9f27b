/*
 * Checks the single-effect editor that a SingleProcessor opens, once for each engine in the typed
 * suite. It covers the editor's starting size and resize limits, the panic button, and the preset
 * box following the host program across close, reopen and live changes. It also checks that two
 * processors with their own editors share nothing. The helpers reach widgets by child index, so
 * every test relies on the panel adding its knobs, bottles and toggles first and its fixed widgets
 * after them in one order. Each editor is held in a unique_ptr declared after its processor, so it
 * is destroyed first.
 */
#include "single/SingleEditor.h"
#include "single/SingleProcessor.h"

#include "support/Deliverable.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Checks that the processor offers an editor and that the one it creates is a SingleEditor, then
// wraps the raw pointer so the test owns and deletes it. Both checks are nonfatal, so a failed
// cast still returns, with an empty pointer.
template<class E>
std::unique_ptr<SingleEditor<E>> openEditor (SingleProcessor<E>& processor)
{
    EXPECT_TRUE (processor.hasEditor());
    auto* editor = processor.createEditor();
    auto* single = dynamic_cast<SingleEditor<E>*> (editor);
    EXPECT_NE (single, nullptr);
    return std::unique_ptr<SingleEditor<E>> (single);
}

/** The panel's fixed widgets sit after its table widgets, in a fixed order. */
juce::Component& fixedWidget (ProductPanel& panel, const Gen::ProductLayout& layout, int which)
{
    // Example: with 5 knobs, 2 bottles and 3 toggles, which = 3 names child 5 + 2 + 3 + 3 = 13.
    return *panel.getChildComponent (layout.numKnobs + layout.numBottles + layout.numToggles + which);
}

juce::ComboBox& presetBoxOf (ProductPanel& panel, const Gen::ProductLayout& layout)
{
    // Fixed widget 4 is the preset box. A reference dynamic_cast throws std::bad_cast on a child
    // of another type, which fails the test rather than reading a wrong widget.
    return dynamic_cast<juce::ComboBox&> (fixedWidget (panel, layout, 4));
}

PanicButton& panicOf (ProductPanel& panel, const Gen::ProductLayout& layout)
{
    // Fixed widget 3 is the panic button, fetched and cast the same way.
    return dynamic_cast<PanicButton&> (fixedWidget (panel, layout, 3));
}

/** The mix knob, which every effect has among its knobs. */
juce::Slider& mixKnobOf (ProductPanel& panel, const Gen::ProductLayout& layout)
{
    // Knob i of the layout is child i of the panel, because the knobs are added first; the id is
    // matched as text.
    for (int i = 0; i < layout.numKnobs; ++i)
        if (juce::String (layout.knobs[i].id) == "mix")
            return dynamic_cast<juce::Slider&> (*panel.getChildComponent (i));
    // The failure is recorded, but child 0 is still returned so that the reference stays bound and
    // the caller can continue.
    ADD_FAILURE() << "no mix knob";
    return dynamic_cast<juce::Slider&> (*panel.getChildComponent (0));
}
} // namespace

template<class E>
class SingleEditorTest : public ::testing::Test
{
};

// Instantiates each test below once per type in EffectEngines, with EffectNames giving each
// instance its name.
TYPED_TEST_SUITE (SingleEditorTest, EffectEngines, EffectNames);

TYPED_TEST (SingleEditorTest, OpensAtHalfTheDesignSizeAndKeepsTheRatioWithinItsLimits)
{
    SingleProcessor<TypeParam> processor (Deliverable<TypeParam>::product());
    auto editor = openEditor (processor);
    // 1344 x 707 is half of the 2688 x 1414 maximum checked below.
    EXPECT_EQ (editor->getWidth(), 1344);
    EXPECT_EQ (editor->getHeight(), 707);
    EXPECT_EQ (editor->getPanel().getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (editor->isResizable());

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The minimum is a quarter of the maximum: 2688 / 4 = 672, and 1414 / 4 = 353.5, which is
    // expected as 353.
    EXPECT_EQ (constrainer->getMinimumWidth(), 672);
    EXPECT_EQ (constrainer->getMinimumHeight(), 353);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2688);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1414);
    // The fixed ratio is the maximum's, 2688 / 1414 ≈ 1.901, so every allowed size keeps the
    // panel's shape.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 2688.0 / 1414.0);

    // Dragging the corner anywhere: the ratio holds, the limits hold, the panel fills the editor.
    const juce::Rectangle<int> proposals[] { { 0, 0, 2000, 700 }, { 0, 0, 100, 100 },  { 0, 0, 5000, 5000 },
                                             { 0, 0, 1344, 900 }, { 0, 0, 700, 2000 }, { 0, 0, 2688, 1414 } };
    for (const auto& proposal : proposals)
    {
        SCOPED_TRACE (proposal.toString());
        // The last four flags mark the bottom and right edges as the ones dragged, as a corner
        // resizer does. The constrainer applies its limits and ratio to the proposal and then sets
        // the editor's bounds.
        constrainer->setBoundsForComponent (editor.get(), proposal, false, false, true, true);
        const int w = editor->getWidth(), h = editor->getHeight();
        EXPECT_GE (w, 672);
        EXPECT_LE (w, 2688);
        EXPECT_GE (h, 353);
        EXPECT_LE (h, 1414);
        // The 0.01 tolerance allows for width and height each being rounded to whole pixels.
        EXPECT_NEAR ((double)w / (double)h, 2688.0 / 1414.0, 0.01);
        EXPECT_EQ (editor->getPanel().getBounds(), editor->getLocalBounds());
    }
}

TYPED_TEST (SingleEditorTest, PanicSetsTheEngineResetFlagOncePerPress)
{
    SingleProcessor<TypeParam> processor (Deliverable<TypeParam>::product());
    auto editor = openEditor (processor);
    auto& panic = panicOf (editor->getPanel(), Deliverable<TypeParam>::layout());

    EXPECT_FALSE (processor.engine.resetPending.load());
    // onClick is called directly, so no mouse event or message loop is needed.
    panic.onClick();
    // exchange(false) reads and clears the flag in one step; the load after it shows that one
    // press set the flag only once.
    EXPECT_TRUE (processor.engine.resetPending.exchange (false));
    EXPECT_FALSE (processor.engine.resetPending.load());
    EXPECT_EQ (panic.flashTicks, 8);
}

TYPED_TEST (SingleEditorTest, ReopeningShowsTheCurrentValuesAndProgram)
{
    const auto& layout = Deliverable<TypeParam>::layout();
    SingleProcessor<TypeParam> processor (Deliverable<TypeParam>::product());
    auto* mix = processor.apvts.getParameter ("mix");
    ASSERT_NE (mix, nullptr);

    auto editor = openEditor (processor);
    auto& box = presetBoxOf (editor->getPanel(), layout);
    // The box holds one item per program, with ids starting at 1, so id 1 is program 0.
    EXPECT_EQ (box.getNumItems(), Deliverable<TypeParam>::programs());
    EXPECT_EQ (box.getSelectedId(), 1);

    // Chosen in the box: the program is applied.
    box.setSelectedId (3, juce::sendNotificationSync);
    // Item id 3 is program index 2. sendNotificationSync runs the box's change handler before
    // setSelectedId returns, so the program is already applied here.
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    // Closes the editor so that the next changes happen with no panel open.
    editor.reset();

    // Changed by the host while the editor is closed.
    processor.setCurrentProgram (Deliverable<TypeParam>::programs() - 1);
    mix->setValueNotifyingHost (0.25f);
    // The plain value that mix holds after the normalised 0.25 set; the reopened knob must show
    // it.
    const double mixValue = mix->convertFrom0to1 (mix->getValue());

    editor = openEditor (processor);
    auto& reopened = presetBoxOf (editor->getPanel(), layout);
    // The last program, index programs() - 1, is item id programs().
    EXPECT_EQ (reopened.getSelectedId(), Deliverable<TypeParam>::programs());
    // The tolerance covers the float parameter value read back through a double slider.
    EXPECT_NEAR (mixKnobOf (editor->getPanel(), layout).getValue(), mixValue, 1e-4);

    // A host program change while open: the box follows on the next tick and nothing is re-applied.
    processor.setCurrentProgram (1);
    mix->setValueNotifyingHost (0.75f);
    // tick() is called by hand in place of a timer callback, so the sync happens at once.
    editor->getPanel().tick();
    // Program 1 is item id 2.
    EXPECT_EQ (reopened.getSelectedId(), 2);
    EXPECT_EQ (processor.getCurrentProgram(), 1);
    // mix still holds the host's 0.75, so the box moving to item 2 did not apply program 1's
    // values again.
    EXPECT_FLOAT_EQ (mix->getValue(), 0.75f);
}

TYPED_TEST (SingleEditorTest, TwoInstancesAreIndependent)
{
    const auto& layout = Deliverable<TypeParam>::layout();
    SingleProcessor<TypeParam> a (Deliverable<TypeParam>::product()), b (Deliverable<TypeParam>::product());
    auto editorA = openEditor (a);
    auto editorB = openEditor (b);
    // Id 2 selects program 1 on a only.
    presetBoxOf (editorA->getPanel(), layout).setSelectedId (2, juce::sendNotificationSync);
    panicOf (editorA->getPanel(), layout).onClick();
    EXPECT_EQ (a.getCurrentProgram(), 1);
    EXPECT_EQ (b.getCurrentProgram(), 0);
    // Only a's reset flag is set, so each editor drives its own processor's engine.
    EXPECT_TRUE (a.engine.resetPending.load());
    EXPECT_FALSE (b.engine.resetPending.load());
}
