/*
 * Moves text into and out of fixed C buffers as UTF-8. copy cuts the text on a character boundary;
 * read stops at the first zero byte or the buffer's end and masks non-ASCII bytes when the
 * encoding is broken.
 */
#include "platform/CText.h"

#include "core/XmlCheck.h"

#include <algorithm>
#include <cstring>
#include <string>

bool CText::copy (const juce::String& text, char* out, size_t capacity)
{
    if (out == nullptr || capacity == 0)
        return false;
    const auto bytes = text.getNumBytesAsUTF8();
    size_t n = std::min (bytes, capacity - 1);
    const char* utf8 = text.toRawUTF8();
    // Steps back over continuation bytes (10xxxxxx). For example, "abcdé" is 6 bytes; with
    // capacity 6, n starts at 5, lands inside "é" and drops to 4.
    while (n > 0 && n < bytes && (static_cast<unsigned char> (utf8[n]) & 0xc0) == 0x80)
        --n;
    std::memcpy (out, utf8, n);
    out[n] = 0;
    return n == bytes;
}

juce::String CText::read (const char* in, size_t capacity)
{
    if (in == nullptr)
        return {};
    const size_t n = strnlen (in, capacity);
    if (XmlCheck::validUtf8 (in, n))
        return juce::String::fromUTF8 (in, static_cast<int> (n));

    std::string ascii (in, n);
    for (auto& c : ascii)
        if (static_cast<unsigned char> (c) >= 0x80)
            c = '?';
    return juce::String (ascii.c_str());
}
