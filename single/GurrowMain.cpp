// Gurrow's deliverable: the plug-in factory that the plug-in clients call once for
// every instance a host opens.

#include "core/GurrowEngine.h"
#include "single/GurrowProduct.h"
#include "single/SingleProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new SingleProcessor<GurrowEngine> (gurrowProduct); }
