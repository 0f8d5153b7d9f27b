#pragma once

#include <juce_core/juce_core.h>

/** The help text shown as the tooltip of a panel control: the text for
    `productId` + "." + `paramId` when there is one, else the generic text for
    "*." + `paramId`, else an empty string (no tooltip). `productId` is a
    layout id ("tamsel", "vorsk", "gurrow"), `paramId` a bare parameter id
    without any chain prefix; both compare case-sensitively.

    The table is built on the first call and never changes, so concurrent calls
    are safe. */
juce::String describe (const juce::String& productId, const juce::String& paramId);

/** The keys of the table, "product.parameter" or "*.parameter", in table
    order: for checking that every control finds a text and every text is
    shown somewhere. */
juce::StringArray helpTextKeys();
