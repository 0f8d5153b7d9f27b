// Plug-in factory of the test component.

#include "tests/platform/TestProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new TestProcessor(); }
