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

    Text from outside goes through XmlCheck before the XML reader sees it:
    it must be well-formed UTF-8, at most maxBytes long and at most
    maxDepth elements deep (a class-info dictionary is three, an Info.plist
    five), and take no declaration beyond the XML header and a document type
    naming the property-list format.

    Stateless; safe on any thread. */
struct PropertyList
{
    /** Far more than any class-info dictionary or bundle description. */
    static constexpr size_t maxBytes = 16u << 20;
    static constexpr int maxDepth = 32;
    static constexpr int maxElements = 1 << 16;

    /** The whole document, declaration and doctype included. Values of other
        var types are written as strings. */
    static juce::String toXml (const juce::var& root);

    /** The document's single top-level value, or a void var when the bytes
        are no property list (not XML, another root, malformed values, or text
        the checks above refuse). */
    static juce::var parse (const void* data, size_t size);
    static juce::var parse (const juce::String& text);
};
