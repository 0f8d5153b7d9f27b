// Vorsk FX: the plug-in factory that the component client calls once for every
// instance a host opens.

#include "core/VorskEngine.h"
#include "panel/generated/VorskLayout.h"
#include "single/SingleProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new SingleProcessor<VorskEngine> (Gen::vorskLayout); }
