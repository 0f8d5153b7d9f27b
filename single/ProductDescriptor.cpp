/*
 * Builds the capitalised title from the identity's UTF-8 name.
 */
#include "single/ProductDescriptor.h"

juce::String PluginIdentity::title() const { return juce::String::fromUTF8 (name).toUpperCase(); }
