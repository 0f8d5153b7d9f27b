// Tamsel's deliverable: the plug-in factory that the plug-in clients call once for
// every instance a host opens.

#include "core/TamselEngine.h"
#include "single/SingleProcessor.h"
#include "single/TamselProduct.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new SingleProcessor<TamselEngine> (tamselProduct); }
