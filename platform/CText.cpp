#include "platform/CText.h"

#include <algorithm>
#include <cstring>

bool CText::copy (const juce::String& text, char* out, size_t capacity)
{
    if (out == nullptr || capacity == 0)
        return false;
    const auto bytes = text.getNumBytesAsUTF8();
    size_t n = std::min (bytes, capacity - 1);
    const char* utf8 = text.toRawUTF8();
    while (n > 0 && n < bytes && (static_cast<unsigned char> (utf8[n]) & 0xc0) == 0x80)
        --n;
    std::memcpy (out, utf8, n);
    out[n] = 0;
    return n == bytes;
}
