/*
 * Drives a ChainEditor built on a prepared chain processor through its getters, its callbacks and
 * the parameter tree. The fixture makes one editor at 48 kHz and 512 samples. Tests resize it,
 * click its tabs, set its combo boxes with synchronous notification and write parameters from
 * outside, then check panel visibility, tab states, raw parameter values and the processor's
 * slots. shownStage ties panel visibility to tab selection. CountingChain counts program changes,
 * so a test can tell a program the editor sets from one it only shows.
 */
#include "chain/ChainEditor.h"
#include "chain/ChainProcessor.h"
#include "panel/PanicButton.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** The chain processor, counting the program changes that reach it. */
class CountingChain : public ChainProcessor
{
public:
    // Counts each call, then forwards it unchanged, so the chain behaves as before apart from the
    // count.
    void setCurrentProgram (int index) override
    {
        ++programCalls;
        ChainProcessor::setCurrentProgram (index);
    }

    int programCalls = 0;
};

template<class T>
T* childOf (juce::Component& parent)
{
    // Looks only at direct children, not deeper ones, and returns the first of type T, or nullptr
    // when none matches.
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<T*> (child))
            return found;
    return nullptr;
}

juce::ComboBox& presetBoxOf (ProductPanel& panel)
{
    auto* box = childOf<juce::ComboBox> (panel);
    // Throws rather than hand back a null reference, so a panel without a combo box fails the test
    // with a message.
    if (box == nullptr)
        throw std::runtime_error ("panel without a preset box");
    return *box;
}

void paint (juce::Component& c)
{
    // The image is at least 1 x 1, so a component of zero size still gets something to paint into;
    // true clears it to transparent first.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
}

using R = juce::Rectangle<int>;
} // namespace

class ChainEditorTest : public ::testing::Test
{
protected:
    ChainEditorTest()
    {
        chain.prepareToPlay (48000.0, 512);
        editor = std::make_unique<ChainEditor> (chain);
    }

    float raw (const juce::String& id) { return chain.apvts.getRawParameterValue (id)->load(); }

    int shownStage()
    {
        // Stays -1 when no panel is visible. A second visible panel is reported as a failure, and
        // each tab's selected flag must match the one visible panel exactly.
        int shown = -1;
        for (int i = 0; i < numStages; ++i)
            if (editor->getPanel (i).isVisible())
            {
                EXPECT_EQ (shown, -1) << "two panels showing";
                shown = i;
            }
        for (int i = 0; i < numStages; ++i)
            EXPECT_EQ (editor->getTab (i).selected, i == shown) << "tab " << i;
        return shown;
    }

    CountingChain chain;
    std::unique_ptr<ChainEditor> editor;
};

TEST_F (ChainEditorTest, ProcessorCreatesItAtHalfScaleOnStageZero)
{
    // createEditor hands over ownership; the unique_ptr deletes that editor at the end of the
    // test.
    std::unique_ptr<juce::AudioProcessorEditor> created (chain.createEditor());
    auto* fresh = dynamic_cast<ChainEditor*> (created.get());
    ASSERT_NE (fresh, nullptr);
    EXPECT_EQ (fresh->getWidth(), 1344);
    EXPECT_EQ (fresh->getHeight(), 802);
    EXPECT_TRUE (fresh->getPanel (0).isVisible());
    EXPECT_FALSE (fresh->getPanel (1).isVisible());
    EXPECT_FALSE (fresh->getPanel (2).isVisible());

    // Which stage shows is not kept: the next editor starts on stage 0 again.
    editor->selectStage (2);
    editor.reset();
    editor = std::make_unique<ChainEditor> (chain);
    EXPECT_EQ (shownStage(), 0);
}

TEST_F (ChainEditorTest, ResizesAtTheFixedAspectBetweenHalfAndTwiceItsSize)
{
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 672);
    EXPECT_EQ (constrainer->getMinimumHeight(), 401);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2688);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1604);
    // The ratio 1344 / 802 holds at every size, and the limits 672 x 401 and 2688 x 1604 are
    // exactly half and twice the base size.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1344.0 / 802.0);
    EXPECT_TRUE (editor->isResizable());
}

struct EditorLayoutCase
{
    int w, h;
    R header, panel, tab0, tab2, orderBox, programBox;
};

TEST_F (ChainEditorTest, LaysOutHeaderPanelsTabsAndBoxes)
{
    const EditorLayoutCase cases[] {
        { 1344,
          802,
          { 0, 0, 1344, 95 },
          { 0, 95, 1344, 707 },
          { 460, 21, 225, 29 },
          { 940, 21, 225, 29 },
          { 460, 53, 345, 21 },
          { 820, 53, 345, 21 } },
        { 672,
          401,
          { 0, 0, 672, 48 },
          { 0, 48, 672, 353 },
          { 230, 11, 113, 15 },
          { 470, 11, 113, 15 },
          { 230, 27, 173, 11 },
          { 410, 27, 173, 11 } },
        { 2688,
          1604,
          { 0, 0, 2688, 190 },
          { 0, 190, 2688, 1414 },
          { 920, 42, 451, 59 },
          { 1880, 42, 451, 59 },
          { 920, 106, 691, 42 },
          { 1640, 106, 691, 42 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        // setSize makes JUCE call the editor's resized(), so each case checks the bounds the
        // editor really gives its children.
        editor->setSize (c.w, c.h);
        EXPECT_EQ (editor->getHeader().getBounds(), c.header);
        for (int i = 0; i < numStages; ++i)
            EXPECT_EQ (editor->getPanel (i).getBounds(), c.panel) << "panel " << i; // hidden ones too
        EXPECT_EQ (editor->getTab (0).getBounds(), c.tab0);
        EXPECT_EQ (editor->getTab (2).getBounds(), c.tab2);
        EXPECT_EQ (editor->getOrderBox().getBounds(), c.orderBox);
        EXPECT_EQ (editor->getProgramBox().getBounds(), c.programBox);
    }

    // Back at base size, the header's float areas match the ones the layout test expects at 1344 x
    // 802.
    editor->setSize (1344, 802);
    const auto& header = editor->getHeader();
    EXPECT_NEAR (header.titleArea.getY(), 11.4f, 1.0e-3f);
    EXPECT_NEAR (header.subtitleArea.getHeight(), 27.436f, 1.0e-3f);
    EXPECT_NEAR (header.logoArea.getX(), 1193.3136f, 1.0e-3f);
    // The tabs and boxes sit in the header.
    EXPECT_EQ (editor->getTab (1).getParentComponent(), &editor->getHeader());
    EXPECT_EQ (editor->getOrderBox().getParentComponent(), &editor->getHeader());
    EXPECT_EQ (editor->getProgramBox().getParentComponent(), &editor->getHeader());
}

TEST_F (ChainEditorTest, TabsCarryTheirStagesAndTheTooltip)
{
    const char* labels[] { "TAMSEL FX", "VORSK FX", "GURROW FX" };
    const juce::uint32 colours[] { 0xffd98b7a, 0xff7b3a5e, 0xffd9893a };
    for (int i = 0; i < numStages; ++i)
    {
        auto& tab = editor->getTab (i);
        EXPECT_EQ (tab.label, labels[i]);
        EXPECT_EQ (tab.colour, juce::Colour (colours[i]));
        EXPECT_TRUE (tab.getButtonText().isEmpty());
        const auto tip = tab.getTooltip();
        EXPECT_EQ (tip, juce::String::fromUTF8 ("Klick: Effekt anzeigen  \xc2\xb7  LED: an/aus"));
        // "Klick: Effekt anzeigen" plus two spaces is 24 characters, so the dot at index 24 shows
        // the two bytes were decoded as one code point; read as single bytes, 0xb7 would sit at
        // 25.
        EXPECT_EQ (tip.indexOfChar (0xb7), 24); // the middle dot is one character
    }
    EXPECT_EQ (editor->getOrderBox().getTooltip(), "Reihenfolge der Effekte");
    EXPECT_EQ (editor->getProgramBox().getTooltip(), "Chain-Preset");
}

TEST_F (ChainEditorTest, TabClicksSelectTheStageAndLedClicksBypassIt)
{
    for (int i = 0; i < numStages; ++i)
        paint (editor->getTab (i)); // places the LEDs

    // Text of tab 1: its panel shows, no bypass changes.
    editor->getTab (1).clickAt ({ 40.0f, 14.0f });
    EXPECT_EQ (shownStage(), 1);
    EXPECT_EQ (raw ("t_bypass"), 0.0f);
    EXPECT_EQ (raw ("v_bypass"), 0.0f);
    EXPECT_EQ (raw ("g_bypass"), 0.0f);

    // LED of tab 2 while stage 1 shows: stage 2 is bypassed, stage 1 still shows.
    auto& tab2 = editor->getTab (2);
    // ledArea was set by painting; clicking its centre flips g_bypass without changing the shown
    // stage, and the second click below sets it back to 0.
    tab2.clickAt (tab2.ledArea.getCentre());
    EXPECT_EQ (raw ("g_bypass"), 1.0f);
    EXPECT_EQ (raw ("v_bypass"), 0.0f);
    EXPECT_EQ (shownStage(), 1);
    EXPECT_TRUE (tab2.getToggleState());

    tab2.clickAt (tab2.ledArea.getCentre());
    EXPECT_EQ (raw ("g_bypass"), 0.0f);

    // The panel's own bypass toggle and the tab show the same parameter.
    chain.apvts.getParameter ("t_bypass")->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (editor->getTab (0).getToggleState());
    EXPECT_EQ (shownStage(), 1);

    editor->showPage (0);
    EXPECT_EQ (shownStage(), 0);
    // Page numbers 3 and -1 lie outside the three stages and leave stage 0 showing.
    editor->showPage (3);
    editor->showPage (-1);
    EXPECT_EQ (shownStage(), 0);
}

TEST_F (ChainEditorTest, OrderBoxFollowsAndSetsTheOrder)
{
    auto& box = editor->getOrderBox();
    // Six items, one for each order of the three stages. Item ids are one above the order value:
    // id 4 writes 3, and a value of 5 selects id 6.
    ASSERT_EQ (box.getNumItems(), 6);
    EXPECT_EQ (box.getItemText (0), "Tamsel > Vorsk > Gurrow");
    EXPECT_EQ (box.getItemText (5), "Gurrow > Vorsk > Tamsel");
    EXPECT_EQ (box.getSelectedId(), 1);

    box.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (raw ("order"), 3.0f);

    auto* order = chain.apvts.getParameter ("order");
    order->setValueNotifyingHost (order->convertTo0to1 (5.0f));
    EXPECT_EQ (box.getSelectedId(), 6);
}

TEST_F (ChainEditorTest, HostProgramChangeShowsWithinOneTickWithoutBeingSetAgain)
{
    auto& box = editor->getProgramBox();
    // Seven programs, each id one above its program index.
    ASSERT_EQ (box.getNumItems(), 7);
    EXPECT_EQ (box.getItemText (0), "FULL ONDRELL");
    EXPECT_EQ (box.getItemText (2), "PLUM IN A BOTTLE");
    EXPECT_EQ (box.getSelectedId(), 1);

    chain.programCalls = 0;
    // The box does not change at once. It picks up program 4 as id 5 on the next timerCallback,
    // and the count staying at 1 shows the editor did not call setCurrentProgram itself.
    chain.setCurrentProgram (4); // as the host does it
    EXPECT_EQ (box.getSelectedId(), 1);
    editor->timerCallback();
    EXPECT_EQ (box.getSelectedId(), 5);
    EXPECT_EQ (chain.programCalls, 1);

    // A restored program outside the list shows an empty box and still
    // sets nothing.
    chain.currentProgram = 12;
    editor->timerCallback();
    editor->timerCallback();
    EXPECT_EQ (box.getSelectedId(), 0);
    EXPECT_EQ (chain.programCalls, 1);
    EXPECT_EQ (chain.getCurrentProgram(), 12);
}

TEST_F (ChainEditorTest, ChoosingAProgramRefreshesEveryStagePresetBoxHiddenOnesIncluded)
{
    editor->selectStage (1);
    chain.programCalls = 0;
    // Id 3 is program 2. Its stage presets 1, 5 and 6 show as ids 2, 6 and 7 in every stage's box:
    // the hidden panels 0 and 2 as well as the shown panel 1.
    editor->getProgramBox().setSelectedId (3, juce::sendNotificationSync); // "Plum in a Bottle"

    EXPECT_EQ (chain.programCalls, 1);
    EXPECT_EQ (chain.getCurrentProgram(), 2);
    const int expected[] { 1, 5, 6 }; // the program's stage presets
    for (int i = 0; i < numStages; ++i)
    {
        SCOPED_TRACE (i);
        auto& presetBox = presetBoxOf (editor->getPanel (i));
        EXPECT_EQ (presetBox.getSelectedId(), expected[i] + 1);
    }

    // The program switched Tamsel off: its tab shows it, the view stays.
    EXPECT_EQ (raw ("t_bypass"), 1.0f);
    EXPECT_TRUE (editor->getTab (0).getToggleState());
    EXPECT_FALSE (editor->getTab (1).getToggleState());
    EXPECT_EQ (shownStage(), 1);
    // The program also sets the order, which the order box shows as id 3.
    EXPECT_EQ (editor->getOrderBox().getSelectedId(), 3);
}

TEST_F (ChainEditorTest, StagePresetBoxAppliesToItsStageOnly)
{
    auto& vorskBox = presetBoxOf (editor->getPanel (1));
    ASSERT_EQ (vorskBox.getNumItems(), 8);
    // Id 5 is Vorsk preset 4. Only slot 1 takes it; the other slots stay at 0 and the chain
    // program stays 0.
    vorskBox.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (chain.slot[1].load(), 4);
    EXPECT_EQ (chain.slot[0].load(), 0);
    EXPECT_EQ (chain.slot[2].load(), 0);
    EXPECT_EQ (chain.getCurrentProgram(), 0);
}

TEST_F (ChainEditorTest, EachPanelsPanicFlagsItsOwnStage)
{
    for (int i = 0; i < numStages; ++i)
    {
        SCOPED_TRACE (i);
        // Clears every engine's flag first, so each round sees only what its own panel's panic
        // button sets.
        for (int j = 0; j < numStages; ++j)
            chain.engine (j).resetPending = false;

        auto* panic = childOf<PanicButton> (editor->getPanel (i));
        ASSERT_NE (panic, nullptr);
        ASSERT_TRUE (panic->onClick != nullptr);
        panic->onClick();
        for (int j = 0; j < numStages; ++j)
            EXPECT_EQ (chain.engine (j).resetPending.load(), i == j) << "engine " << j;
    }
}

TEST_F (ChainEditorTest, PanelsAreBoundToTheirOwnStagePrefixes)
{
    // Collects the values of the panel's direct Slider children in child order. changed counts
    // positions that differ between two such lists of equal length.
    const auto sliderValues = [this] (int i)
    {
        std::vector<double> values;
        for (auto* child : editor->getPanel (i).getChildren())
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                values.push_back (slider->getValue());
        return values;
    };
    const auto changed = [] (const std::vector<double>& a, const std::vector<double>& b)
    {
        int n = 0;
        for (size_t k = 0; k < a.size(); ++k)
            n += a[k] != b[k] ? 1 : 0;
        return n;
    };

    // Moving one stage's "mix" from outside moves one slider of that stage's
    // panel and nothing in the other two.
    for (int stage = 0; stage < numStages; ++stage)
    {
        SCOPED_TRACE (stage);
        std::vector<double> before[numStages];
        for (int i = 0; i < numStages; ++i)
            before[i] = sliderValues (i);
        auto* mix = chain.apvts.getParameter (prefixes[stage] + "mix");
        // Moves mix to 0.1 or 0.9, whichever is far from its current value, so the write is a real
        // change whatever the start value.
        mix->setValueNotifyingHost (mix->getValue() > 0.5f ? 0.1f : 0.9f);
        for (int i = 0; i < numStages; ++i)
            EXPECT_EQ (changed (before[i], sliderValues (i)), i == stage ? 1 : 0) << "panel " << i;
    }
}

TEST_F (ChainEditorTest, PaintsTheHeaderAboveTheShownStagesPanel)
{
    const auto snapshot = [] (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        return image;
    };
    // Samples every 7th pixel in each direction of part and compares it with the pixel of whole
    // shifted by offset. Returns how many samples differ; whole must cover the shifted region.
    const auto sameRegion = [] (const juce::Image& whole, juce::Point<int> offset, const juce::Image& part)
    {
        int differing = 0;
        for (int y = 0; y < part.getHeight(); y += 7)
            for (int x = 0; x < part.getWidth(); x += 7)
                differing += whole.getPixelAt (x + offset.x, y + offset.y) != part.getPixelAt (x, y) ? 1 : 0;
        return differing;
    };

    // Only stages 2 and 1 are checked, so 3 - stage below is always the other one of the two.
    for (const int stage : { 2, 1 })
    {
        SCOPED_TRACE (stage);
        editor->selectStage (stage);
        const auto whole = snapshot (*editor);
        // Offset (0, 95) is the header height at 1344 x 802. Up to 4 sampled pixels may differ,
        // where the editor's resize corner lies over the panel.
        EXPECT_LE (sameRegion (whole, { 0, 95 }, snapshot (editor->getPanel (stage))), 4); // the resize corner
        EXPECT_EQ (sameRegion (whole, { 0, 0 }, snapshot (editor->getHeader())), 0);
        // The two stages' artwork differs, so the comparison would notice the wrong panel.
        EXPECT_GT (sameRegion (whole, { 0, 95 }, snapshot (editor->getPanel (3 - stage))), 1000);
    }
}
