// Marvane Chain: the plug-in factory that the component client calls once for
// every instance a host opens.

#include "chain/ChainProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new ChainProcessor(); }
