#pragma once

#include <cstddef>
#include <cstdint>

/** The one gate in front of JUCE's XML reader for text from outside (saved
    processor state, property lists from hosts, files and bundles).

    juce::XmlDocument trusts its input: a multi-byte UTF-8 sequence cut short
    makes it read past the end of its buffer, a character reference can name
    no character at all (or overflow its arithmetic), an '&' without its ';'
    stops it in its tracks for ever, a document type
    declaration with an internal subset lets entities expand into elements and
    into themselves, a processing instruction inside an element followed by
    text makes it loop for ever, and it recurses once per nested element, so
    deep nesting runs the stack out. readable() accepts only text that steers
    clear of all of that: well-formed UTF-8, references to real characters
    and named references that end, tags in plain form (a name, quoted attributes, an optional
    "/>"), comments and CDATA sections that end, processing instructions only before the root
    element (and, where the caller allows it, a document type declaration
    without internal subset), and no more elements and nesting than the caller allows. It is
    stricter than XML in places; everything our own writers (and the usual
    property-list writers) produce passes.

    The text ends at its first zero byte, as the reader's does. Stateless; any
    thread; linear in the size, no allocation. */
namespace XmlCheck
{
struct Limits
{
    int maxElements; ///< start tags in the whole text
    int maxDepth;    ///< elements open at once
    bool doctype;    ///< whether a document type declaration (without internal subset) may come first
};

/** A processor's saved state: far more elements than any state of ours holds
    (one root and one child per parameter: 86 at most, two levels deep), and
    few enough that the reader's work and its recursion stay small on any
    thread's stack. The processors' restore and the component client's check
    of a block before it goes to the processor use these same limits. */
constexpr Limits stateLimits { 512, 16, false };

bool readable (const void* text, size_t size, Limits limits);

/** Whether size bytes are well-formed UTF-8 (no overlong forms, surrogates
    or code points above U+10FFFF). Zero bytes count as characters here. */
bool validUtf8 (const void* text, size_t size);
} // namespace XmlCheck
