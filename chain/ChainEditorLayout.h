#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where everything of the chain editor goes at a given editor size: the
    header across the top, one stage panel below it, and inside the header the
    title, subtitle and logo areas, the three stage tabs and the order and
    program boxes (all header rectangles in header pixels).

    The header is 190 / 2688 of the width high, so it keeps its proportion to
    the panels, whose artwork is 2688 wide. */
struct ChainEditorLayout
{
    juce::Rectangle<int> header;
    juce::Rectangle<int> panel;

    juce::Rectangle<float> titleArea;
    juce::Rectangle<float> subtitleArea;
    juce::Rectangle<float> logoArea;

    juce::Rectangle<int> tabs[3];
    juce::Rectangle<int> orderBox;
    juce::Rectangle<int> programBox;

    static ChainEditorLayout forSize (int width, int height);
};
