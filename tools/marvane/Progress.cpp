/*
 * Draws a percent bar on stderr and overwrites its one line with a carriage return each time. The
 * destructor ends the line only if update drew at least once.
 */
#include "Progress.h"

#include "TerminalText.h"

#include "platform/HostSystem.h"

#include <cstdio>

Progress::Progress (const juce::String& l, juce::int64 t)
    : label (TerminalText::escape (l))
    , total (std::max<juce::int64> (1, t))
    , enabled (HostSystem::stderrIsTerminal())
{
}

Progress::~Progress()
{
    if (enabled && shown >= 0)
        std::fputs ("\n", stderr);
}

void Progress::update (juce::int64 done)
{
    if (!enabled)
        return;
    // Example: 250 done of 1000 gives 25%, so 7 of the 30 cells are filled. The constructor keeps
    // total at 1 or more, so this never divides by zero.
    const int percent = static_cast<int> (juce::jlimit<juce::int64> (0, 100, done * 100 / total));
    if (percent == shown)
        return;
    shown = percent;
    constexpr int width = 30;
    const int filled = percent * width / 100;
    const auto bar = juce::String::repeatedString ("#", filled) + juce::String::repeatedString ("-", width - filled);
    std::fprintf (stderr, "\r%s [%s] %3d%%", label.toRawUTF8(), bar.toRawUTF8(), percent);
    std::fflush (stderr);
}
