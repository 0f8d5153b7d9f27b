// Vorsk's deliverable: the plug-in factory that the plug-in clients call once for
// every instance a host opens.

#include "core/VorskEngine.h"
#include "single/SingleProcessor.h"
#include "single/VorskProduct.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new SingleProcessor<VorskEngine> (vorskProduct); }
