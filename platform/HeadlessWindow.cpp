/*
 * Gives an editor a top-level home with no native window. HeadlessWindow sizes itself to the
 * editor and holds it as its child. It goes on the desktop through createNewPeer(), which hands
 * JUCE a HeadlessPeer in place of a native peer. The peer reports itself showing and never
 * minimised, and keeps the bounds it is given, so components inside count as showing while every
 * repaint is dropped.
 */
#include "platform/HeadlessWindow.h"

namespace
{
/** A peer that keeps its bounds and its component's showing state and draws
    nowhere: repaint requests are dropped, since nothing is on a screen. */
class HeadlessPeer final : public juce::ComponentPeer
{
public:
    HeadlessPeer (juce::Component& comp, int flags)
        : juce::ComponentPeer (comp, flags)
        , bounds (comp.getBounds())
    {
    }

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}

    // Calling handleMovedOrResized() after storing the bounds lets JUCE update the window
    // component, as a native peer does after a move or resize.
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override
    {
        bounds = newBounds;
        handleMovedOrResized();
    }

    juce::Rectangle<int> getBounds() const override { return bounds; }
    // The peer's position acts as its screen offset. A point at (5, 5) in a window placed at (100,
    // 50) is (105, 55) globally.
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }

    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    bool isShowing() const override { return true; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}

    bool contains (juce::Point<int> localPos, bool) const override
    {
        return bounds.withZeroOrigin().contains (localPos);
    }

    juce::ComponentPeer::OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }

private:
    juce::Rectangle<int> bounds;
};
} // namespace

HeadlessWindow::HeadlessWindow (juce::Component& contentToShow)
    : content (contentToShow)
{
    // The size is at least 1 x 1, so an editor that is not yet sized still gives the window a
    // non-empty size.
    setSize (std::max (1, content.getWidth()), std::max (1, content.getHeight()));
    addAndMakeVisible (content);
    content.setTopLeftPosition (0, 0);
    setVisible (true);
    // addToDesktop() calls createNewPeer() to make the HeadlessPeer once the editor is placed and
    // the window is visible.
    addToDesktop (0);
}

HeadlessWindow::~HeadlessWindow()
{
    // The peer goes first. The editor is then detached without being deleted, since the window
    // does not own it.
    removeFromDesktop();
    removeChildComponent (&content);
}

void HeadlessWindow::childBoundsChanged (juce::Component* child)
{
    // Only the editor's bounds changes resize the window, with the same floor of 1 pixel.
    if (child == &content)
        setSize (std::max (1, content.getWidth()), std::max (1, content.getHeight()));
}

juce::ComponentPeer* HeadlessWindow::createNewPeer (int styleFlags, void*)
{
    return new HeadlessPeer (*this, styleFlags);
}
