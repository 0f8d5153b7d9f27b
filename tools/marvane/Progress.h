#pragma once

#include <juce_core/juce_core.h>

/** A one-line progress bar on standard error, drawn only when that is a
    terminal; redrawn at most once per percent. */
class Progress
{
public:
    Progress (const juce::String& label, juce::int64 total);
    ~Progress();

    void update (juce::int64 done);

private:
    juce::String label;
    juce::int64 total;
    bool enabled;
    int shown = -1;
};
