#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The window this client gives an editor while the host shows it: a
    top-level component on a peer with no native window behind it. Inside it
    the editor is showing, as it would be in a host's open window, so the
    timers that only run while their component shows (meters, scopes) run;
    nothing reaches a screen, and the host sees the editor through snapshots.

    The window follows the editor's size. It holds the editor without owning
    it and must be destroyed before it. Message thread only. */
class HeadlessWindow : public juce::Component
{
public:
    explicit HeadlessWindow (juce::Component& content);
    ~HeadlessWindow() override;

    void childBoundsChanged (juce::Component* child) override;

protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void* nativeWindowToAttachTo) override;

private:
    juce::Component& content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeadlessWindow)
};
