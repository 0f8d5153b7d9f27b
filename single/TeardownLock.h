#pragma once

#include <juce_events/juce_events.h>

#include <optional>

/** Keeps JUCE's message thread out of a processor while the processor is
    destroyed on another thread.

    The parameter tree runs a JUCE timer on the message thread, and a timer
    destroyed while its callback runs there takes the callback down with it.
    JUCE's Linux plug-in clients run a message thread of their own inside the
    plug-in, and hosts destroy plug-ins on threads of their own: JUCE's LV2
    client does so without locking the message thread (its VST3 client locks
    it already; the lock is then simply held). A processor engages the lock
    first thing in its destructor; it is let go after the processor's last
    member, the parameter tree, is gone. On the message thread itself, or
    where there is no message manager, it does nothing. */
class TeardownLock
{
public:
    void engage()
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        if (mm != nullptr && !mm->currentThreadHasLockedMessageManager())
            lock.emplace();
    }

private:
    std::optional<juce::MessageManagerLock> lock;
};
