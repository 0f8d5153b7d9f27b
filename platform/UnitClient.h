#pragma once

#include "platform/UnitAbi.h"

/** The component side of the C interface in UnitAbi.h: adapts whatever
    juce::AudioProcessor the library's createPluginFilter() returns to the
    host's calls, the way JUCE's AudioUnit client does on macOS.

    A library holds one component; its factory exports (UnitEntry.cpp) pass
    the component's own description here. */
namespace UnitClient
{
/** The dispatch table when `requested` is null or matches `own` (zero fields
    of `requested` match anything), otherwise null. The first call fixes the component's identity. */
const MvUnitInterface* factory (const MvComponentDescription* requested, const MvComponentDescription& own);
} // namespace UnitClient
