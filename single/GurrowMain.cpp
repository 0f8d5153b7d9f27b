// Gurrow FX: the plug-in factory that the component client calls once for every
// instance a host opens.

#include "core/GurrowEngine.h"
#include "panel/generated/GurrowLayout.h"
#include "single/SingleProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new SingleProcessor<GurrowEngine> (Gen::gurrowLayout);
}
