#pragma once

#include <juce_core/juce_core.h>

/** XML property lists, the file format of bundle metadata (Info.plist) and of
    saved class-info dictionaries, mapped onto juce::var:

    | plist            | juce::var                              |
    |------------------|----------------------------------------|
    | dict             | DynamicObject, keys in document order  |
    | array            | Array                                  |
    | string           | String                                 |
    | integer          | int64                                  |
    | real             | double                                 |
    | true / false     | bool                                   |
    | data (base64)    | MemoryBlock                            |

    Stateless; safe on any thread. */
struct PropertyList
{
    /** The whole document, declaration and doctype included. Values of other
        var types are written as strings. */
    static juce::String toXml (const juce::var& root);

    /** The document's single top-level value, or a void var when the text is
        no property list (not XML, another root, malformed values). */
    static juce::var parse (const juce::String& text);

    /** Reads and parses a file; a void var when it is missing or unreadable. */
    static juce::var parseFile (const juce::File& file);
};
