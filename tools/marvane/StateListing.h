#pragma once

#include "core/StatePolicy.h"
#include "platform/ComponentBundle.h"
#include "platform/HostedUnit.h"

#include <juce_core/juce_core.h>

#include <vector>

/** A processor state as marvane reads it: through StatePolicy, the reading
    the processors restore by, so what it shows and warns of is what loading
    the state does.

    `state show` prints the root and its attributes (the program by number and
    name), then every parameter in the plug-in's order with the stored number
    (shortest form that reads back as the same float), the value loading
    gives it and the plug-in's text for that, then the entries loading does
    not use. Loading a state (--state) and `state show` print one warning per
    item that loading does not take as written. */
namespace StateListing
{
/** The parameters of an open plug-in as a restore sees them. */
std::vector<StatePolicy::Parameter> parameters (const HostedUnit& unit);

/** One line per item of `state` that a restore into `unit` does not take as
    written, naming the item and what loading takes instead. */
juce::StringArray warnings (const juce::XmlElement& state, const HostedUnit& unit, const juce::String& pluginName);

/** The warnings on standard error, each "marvane: warning: FILE: ...". */
void warn (const juce::XmlElement& state,
           const HostedUnit& unit,
           const juce::String& pluginName,
           const juce::File& file);

/** `owner`: the state's plug-in, or null when none is known (the values
    loading gives are then not known). `file`: where the state came from,
    for the warnings. */
void print (const juce::XmlElement& state, const ComponentBundle* owner, const juce::File& file);
} // namespace StateListing
