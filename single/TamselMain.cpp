// Tamsel FX: the plug-in factory that the component client calls once for every
// instance a host opens.

#include "core/TamselEngine.h"
#include "panel/generated/TamselLayout.h"
#include "single/SingleProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new SingleProcessor<TamselEngine> (Gen::tamselLayout);
}
