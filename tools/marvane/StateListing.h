#pragma once

#include "platform/ComponentBundle.h"

#include <juce_core/juce_core.h>

/** How `state show` prints a processor state: its root and attributes (the
    program by number and name), then its parameters with the stored numbers
    (shortest form that reads back as the same float) and, when the plug-in
    that owns the state can be opened, in that plug-in's order with the text
    the plug-in shows for each. */
namespace StateListing
{
/** `owner`: the state's plug-in, or null when none is known. */
void print (const juce::XmlElement& state, const ComponentBundle* owner);
} // namespace StateListing
