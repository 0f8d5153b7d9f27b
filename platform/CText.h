#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** Text handed out into a caller's buffer as C text: UTF-8, NUL-terminated. */
struct CText
{
    /** Copies as much of `text` as fits in `capacity` bytes with its
        terminating zero, cut on a character boundary so the result stays
        valid UTF-8. True when the whole text fitted; false when it was cut
        short, and when there is no room at all (null `out` or zero
        capacity, where nothing is written). */
    static bool copy (const juce::String& text, char* out, size_t capacity);

    /** The same into a fixed field. */
    template<size_t N>
    static bool copy (const juce::String& text, char (&field)[N])
    {
        return copy (text, field, N);
    }
};
