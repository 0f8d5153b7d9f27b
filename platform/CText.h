#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** Text crossing the C interface: UTF-8, NUL-terminated, in fixed buffers.
    The component hands text out with copy(); the host takes it back with
    read(), trusting neither the terminator nor the encoding. */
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

    /** The text in a buffer of `capacity` bytes that the other side filled:
        up to its first zero byte or the buffer's end, whichever comes first.
        Text that is not well-formed UTF-8 comes back with every byte outside
        ASCII as '?', so nothing reads past the buffer or decodes garbage.
        Null `in` reads as empty. */
    static juce::String read (const char* in, size_t capacity);

    /** The same from a fixed field. */
    template<size_t N>
    static juce::String read (const char (&field)[N])
    {
        return read (field, N);
    }
};
