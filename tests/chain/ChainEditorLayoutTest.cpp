/*
 * Checks that ChainEditorLayout::forSize turns an editor size into the header, the panel, three
 * tabs, two boxes and the float title, subtitle and logo areas. Integer rectangles are compared
 * exactly at 1344 x 802, at twice that and at half of it. Float areas are compared within 0.002
 * px. Sizes too small for the header must still give no negative width or height.
 */
#include "chain/ChainEditorLayout.h"

#include <gtest/gtest.h>

namespace
{
// Compares a float rectangle edge by edge within 2.0e-3, so small float rounding in the layout
// does not fail the test.
void expectRect (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), 2.0e-3f);
    EXPECT_NEAR (actual.getY(), expected.getY(), 2.0e-3f);
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 2.0e-3f);
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 2.0e-3f);
}

using R = juce::Rectangle<int>;
} // namespace

struct LayoutCase
{
    int w, h;
    R header, panel;
    R tabs[3];
    R orderBox, programBox;
};

TEST (ChainEditorLayout, HeaderPanelsTabsAndBoxesAtTheThreeScales)
{
    // At 1344 x 802 the tabs stand 240 px apart (460, 700, 940) and the program box starts 15 px
    // after the order box ends (460 + 345 + 15 = 820). At 2688 x 1604 the header doubles, from 95
    // to 190.
    const LayoutCase cases[] {
        { 1344,
          802,
          { 0, 0, 1344, 95 },
          { 0, 95, 1344, 707 },
          { { 460, 21, 225, 29 }, { 700, 21, 225, 29 }, { 940, 21, 225, 29 } },
          { 460, 53, 345, 21 },
          { 820, 53, 345, 21 } },
        { 2688,
          1604,
          { 0, 0, 2688, 190 },
          { 0, 190, 2688, 1414 },
          { { 920, 42, 451, 59 }, { 1400, 42, 451, 59 }, { 1880, 42, 451, 59 } },
          { 920, 106, 691, 42 },
          { 1640, 106, 691, 42 } },
        // 47.5 rounds to the even 48.
        { 672,
          401,
          { 0, 0, 672, 48 },
          { 0, 48, 672, 353 },
          { { 230, 11, 113, 15 }, { 350, 11, 113, 15 }, { 470, 11, 113, 15 } },
          { 230, 27, 173, 11 },
          { 410, 27, 173, 11 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        const auto l = ChainEditorLayout::forSize (c.w, c.h);
        EXPECT_EQ (l.header, c.header);
        EXPECT_EQ (l.panel, c.panel);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (l.tabs[i], c.tabs[i]) << "tab " << i;
        EXPECT_EQ (l.orderBox, c.orderBox);
        EXPECT_EQ (l.programBox, c.programBox);
    }
}

TEST (ChainEditorLayout, TextAndLogoAreasAtEditorScale)
{
    const auto l = ChainEditorLayout::forSize (1344, 802);
    expectRect (l.titleArea, { 14.25f, 11.4f, 415.02f, 44.764f });
    expectRect (l.subtitleArea, { 14.25f, 56.164f, 415.02f, 27.436f });
    expectRect (l.logoArea, { 1193.3136f, 19.0f, 139.2864f, 57.0f });

    // At double size the title area is exactly twice the base one (28.5 = 2 × 14.25, 830.04 = 2 ×
    // 415.02).
    const auto big = ChainEditorLayout::forSize (2688, 1604);
    expectRect (big.titleArea, { 28.5f, 22.8f, 830.04f, 89.528f });
    expectRect (big.logoArea, { 2386.6272f, 38.0f, 278.5728f, 114.0f });
}

TEST (ChainEditorLayout, AHeaderTallerThanTheEditorIsCutAndNothingGoesNegative)
{
    const auto l = ChainEditorLayout::forSize (1344, 40);
    EXPECT_EQ (l.header, R (0, 0, 1344, 40));
    EXPECT_EQ (l.panel, R (0, 40, 1344, 0));

    // Zero, tiny and very tall sizes; for each rectangle the smaller of width and height must be
    // at least 0.
    for (const auto& size : { juce::Point<int> (0, 0), juce::Point<int> (3, 1), juce::Point<int> (1, 500) })
    {
        const auto t = ChainEditorLayout::forSize (size.x, size.y);
        for (const auto& r : { t.titleArea, t.subtitleArea, t.logoArea })
            EXPECT_GE (juce::jmin (r.getWidth(), r.getHeight()), 0.0f);
        for (const auto& r : { t.tabs[0], t.tabs[1], t.tabs[2], t.orderBox, t.programBox, t.panel })
            EXPECT_GE (juce::jmin (r.getWidth(), r.getHeight()), 0);
    }
}
