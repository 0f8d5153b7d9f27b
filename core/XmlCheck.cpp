#include "core/XmlCheck.h"

#include <cstring>

namespace
{
constexpr size_t none = static_cast<size_t> (-1);

// Length of the well-formed UTF-8 sequence at the start of `text` (with
// `size` bytes to go), or 0 when it is malformed.
size_t sequenceLength (const uint8_t* text, size_t size)
{
    const uint8_t c = text[0];
    if (c < 0x80)
        return 1;

    // The lead byte gives the length; no overlong forms, no surrogates,
    // nothing above U+10FFFF.
    size_t extra = 0;
    uint32_t codePoint = 0;
    if (c >= 0xc2 && c <= 0xdf)
        extra = 1, codePoint = c & 0x1fu;
    else if (c >= 0xe0 && c <= 0xef)
        extra = 2, codePoint = c & 0x0fu;
    else if (c >= 0xf0 && c <= 0xf4)
        extra = 3, codePoint = c & 0x07u;
    else
        return 0;

    if (size <= extra)
        return 0;
    for (size_t k = 1; k <= extra; ++k)
    {
        if ((text[k] & 0xc0u) != 0x80u)
            return 0;
        codePoint = (codePoint << 6) | (text[k] & 0x3fu);
    }
    if ((extra == 2 && codePoint < 0x800u) || (extra == 3 && (codePoint < 0x10000u || codePoint > 0x10ffffu)) ||
        (codePoint >= 0xd800u && codePoint <= 0xdfffu))
        return 0;
    return extra + 1;
}

bool isScalarValue (uint32_t c) { return c >= 1 && c <= 0x10ffff && !(c >= 0xd800 && c <= 0xdfff); }

int hexDigit (uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A character reference as the XML writer makes them ("&#" decimal digits
// ";", or the hexadecimal form) naming a Unicode character; the reader
// would turn anything else after "&#" into an arbitrary code.
bool characterReference (const uint8_t* text, size_t size)
{
    const bool hex = size > 2 && (text[2] == 'x' || text[2] == 'X');
    size_t i = hex ? 3 : 2;
    const size_t maxDigits = hex ? 6 : 7;
    uint32_t code = 0;
    size_t digits = 0;
    for (; i < size && text[i] != ';'; ++i, ++digits)
    {
        const int value = hexDigit (text[i]);
        if (value < 0 || (!hex && value > 9) || digits == maxDigits)
            return false;
        code = code * (hex ? 16u : 10u) + static_cast<uint32_t> (value);
    }
    return i < size && digits > 0 && isScalarValue (code);
}

// A named entity reference, "&name;". Without the semicolon the reader
// stops moving through the text and loops for ever.
bool entityReference (const uint8_t* text, size_t size)
{
    size_t i = 1;
    while (i < size &&
           ((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z') ||
            (text[i] >= '0' && text[i] <= '9') || text[i] == '_' || text[i] == '-' || text[i] == '.' || text[i] == ':'))
        ++i;
    return i > 1 && i < size && text[i] == ';';
}

bool isSpace (uint8_t c) { return c == ' ' || (c >= 9 && c <= 13); }

// The reader's identifier characters, ASCII only: names from outside that
// need more are refused rather than read differently here and there.
bool isNameChar (uint8_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

/** Walks the markup of text[0, end) the way the reader tokenises it. */
class Markup
{
public:
    Markup (const uint8_t* t, size_t e, XmlCheck::Limits l)
        : text (t)
        , end (e)
        , limits (l)
    {
    }

    bool walk()
    {
        for (size_t i = 0; i < end;)
        {
            if (text[i] != '<')
            {
                ++i;
                continue;
            }
            if (!markupAt (i))
                return false;
        }
        return true;
    }

private:
    const uint8_t* text;
    size_t end;
    XmlCheck::Limits limits;
    int elements = 0;
    int depth = 0;
    bool doctype = false;

    bool startsWith (size_t i, const char* prefix) const
    {
        const size_t n = std::strlen (prefix);
        return end - i >= n && std::memcmp (text + i, prefix, n) == 0;
    }

    size_t find (size_t from, const char* what) const
    {
        const size_t n = std::strlen (what);
        for (size_t i = from; i + n <= end; ++i)
            if (std::memcmp (text + i, what, n) == 0)
                return i;
        return none;
    }

    // Moves i past the end marker that follows it; false when there is none.
    bool skipPast (size_t& i, size_t from, const char* marker) const
    {
        const size_t at = find (from, marker);
        if (at == none)
            return false;
        i = at + std::strlen (marker);
        return true;
    }

    // The markup starting with the '<' at i; on success i is past it.
    bool markupAt (size_t& i)
    {
        if (startsWith (i, "<!--"))
            return skipPast (i, i + 4, "-->");
        if (startsWith (i, "<![CDATA["))
            return depth > 0 && skipPast (i, i + 9, "]]>");
        if (startsWith (i, "<?"))
            return elements == 0 && skipPast (i, i + 2, "?>");
        if (startsWith (i, "<!DOCTYPE"))
            return declaration (i);
        if (startsWith (i, "</"))
        {
            // The reader takes everything up to the next '>' as the close tag.
            if (depth == 0)
                return false;
            --depth;
            return skipPast (i, i + 2, ">");
        }
        return startTag (i);
    }

    // A document type declaration naming an outside definition at most: no
    // internal subset, so no entity of its own, and nothing the reader
    // would count as nested.
    bool declaration (size_t& i)
    {
        if (!limits.doctype || elements > 0 || doctype)
            return false;
        doctype = true;
        for (size_t k = i + 9; k < end; ++k)
        {
            const uint8_t c = text[k];
            if (c == '>')
            {
                i = k + 1;
                return true;
            }
            if (c == '<' || c == '[' || c == ']' || c == '%' || c == '&')
                return false;
        }
        return false;
    }

    // "<name", then attributes name = "value" (or 'value'), then ">" or "/>".
    bool startTag (size_t& i)
    {
        size_t k = i + 1;
        if (k >= end || !isNameChar (text[k]))
            return false;
        while (k < end && isNameChar (text[k]))
            ++k;

        for (;;)
        {
            while (k < end && isSpace (text[k]))
                ++k;
            if (k >= end)
                return false;

            const uint8_t c = text[k];
            if (c == '/' || c == '>')
            {
                if (c == '/' && (k + 1 >= end || text[k + 1] != '>'))
                    return false;
                if (++elements > limits.maxElements)
                    return false;
                if (c == '>' && ++depth > limits.maxDepth)
                    return false;
                i = k + (c == '/' ? 2 : 1);
                return true;
            }
            if (!isNameChar (c))
                return false;

            while (k < end && isNameChar (text[k]))
                ++k;
            while (k < end && isSpace (text[k]))
                ++k;
            if (k >= end || text[k] != '=')
                return false;
            ++k;
            while (k < end && isSpace (text[k]))
                ++k;
            if (k >= end || (text[k] != '"' && text[k] != '\''))
                return false;
            const uint8_t quote = text[k];
            for (++k; k < end && text[k] != quote; ++k)
            {
            }
            if (k >= end)
                return false;
            ++k;
        }
    }
};
} // namespace

bool XmlCheck::validUtf8 (const void* data, size_t size)
{
    const auto* text = static_cast<const uint8_t*> (data);
    for (size_t i = 0; i < size;)
    {
        const size_t n = sequenceLength (text + i, size - i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

bool XmlCheck::readable (const void* data, size_t size, Limits limits)
{
    if (data == nullptr)
        return size == 0;
    const auto* text = static_cast<const uint8_t*> (data);
    const auto* zero = static_cast<const uint8_t*> (std::memchr (text, 0, size));
    const size_t end = zero != nullptr ? static_cast<size_t> (zero - text) : size;

    if (!validUtf8 (text, end))
        return false;
    for (size_t i = 0; i < end; ++i)
        if (text[i] == '&' && !(i + 1 < end && text[i + 1] == '#' ? characterReference (text + i, end - i)
                                                                  : entityReference (text + i, end - i)))
            return false;

    return Markup (text, end, limits).walk();
}
