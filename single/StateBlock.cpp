#include "single/StateBlock.h"

#include "core/HostParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>

namespace
{
const juce::Identifier valueId { "value" };
const juce::Identifier idId { "id" };

// Far more elements than any state of ours holds (one root and one child per
// parameter: 86 at most), and few enough that the XML reader's recursion, one
// level per nested element, stays small on any thread's stack.
constexpr int maxElements = 512;

bool startsWith (const uint8_t* text, size_t size, const char* prefix)
{
    const size_t n = std::strlen (prefix);
    return size >= n && std::memcmp (text, prefix, n) == 0;
}

bool isScalarValue (uint32_t c) { return c >= 1 && c <= 0x10ffff && !(c >= 0xd800 && c <= 0xdfff); }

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
        const int value = juce::CharacterFunctions::getHexDigitValue (text[i]);
        if (value < 0 || (!hex && value > 9) || digits == maxDigits)
            return false;
        code = code * (hex ? 16u : 10u) + static_cast<uint32_t> (value);
    }
    return i < size && digits > 0 && isScalarValue (code);
}

// Whether the text of a block is safe to hand to JUCE's XML reader, which
// trusts its input: a multi-byte UTF-8 sequence cut short makes it read past
// the end of its buffer, a character reference can name no character at all,
// a document type declaration lets entities expand into elements and into
// themselves, a processing instruction inside an element followed by text
// makes it loop for ever, and hundreds of kilobytes of nested tags recurse
// the stack away. Our states are well-formed UTF-8 with the XML declaration
// first and no other declaration or instruction, so a text that is not is no
// state of ours. The text ends at its first zero byte, as the reader's does.
bool readableText (const uint8_t* text, size_t size)
{
    int elements = 0;
    for (size_t i = 0; i < size && text[i] != 0;)
    {
        const uint8_t c = text[i];
        if (c < 0x80)
        {
            if (c == '&' && i + 1 < size && text[i + 1] == '#' && !characterReference (text + i, size - i))
                return false;
            if (c == '<')
            {
                const uint8_t next = i + 1 < size ? text[i + 1] : 0;
                if (next == '!')
                {
                    if (!startsWith (text + i + 2, size - i - 2, "--") &&
                        !startsWith (text + i + 2, size - i - 2, "[CDATA["))
                        return false;
                }
                else if (next == '?')
                {
                    if (elements > 0)
                        return false;
                }
                else if (next != '/' && ++elements > maxElements)
                    return false;
            }
            ++i;
            continue;
        }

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
            return false;

        if (size - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((text[i + k] & 0xc0u) != 0x80u)
                return false;
            codePoint = (codePoint << 6) | (text[i + k] & 0x3fu);
        }
        if ((extra == 2 && codePoint < 0x800u) || (extra == 3 && (codePoint < 0x10000u || codePoint > 0x10ffffu)) ||
            (codePoint >= 0xd800u && codePoint <= 0xdfffu))
            return false;
        i += extra + 1;
    }
    return true;
}

// The text that JUCE's unwrapping would read from a block: the stored length,
// but no more than the block holds. Empty when it would read none.
std::pair<const uint8_t*, size_t> wrappedText (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};
    const auto* bytes = static_cast<const uint8_t*> (data);
    const auto stored = static_cast<int32_t> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (stored <= 0)
        return {};
    return { bytes + 8, static_cast<size_t> (std::min (sizeInBytes - 8, stored)) };
}

// Whether the reader's number parsing can take the text: it gathers an
// exponent in an int, so more than nine significant exponent digits overflow.
bool readableNumber (const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        if (*p != 'e' && *p != 'E')
            continue;

        auto q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        while (*q == '0')
            ++q;
        int digits = 0;
        for (; juce::CharacterFunctions::isDigit (*q); ++q)
            if (++digits > 9)
                return false;
    }
    return true;
}

// Keeps a restored value inside what its parameter can hold. A value the
// parameter's own normalisation cannot place (not a number, or below zero on
// a logarithmic range) would otherwise end up as a NaN in the engine; a value
// that is not decimal text is dropped like one that is not a number.
void mendValue (const juce::AudioProcessorValueTreeState& tree, juce::ValueTree child)
{
    if (!child.hasProperty (valueId))
        return;

    auto* param = tree.getParameter (child.getProperty (idId).toString());
    if (param == nullptr)
        return;

    const auto& property = child.getProperty (valueId);
    if (!property.isString() || !readableNumber (property.toString()))
    {
        child.removeProperty (valueId, nullptr);
        return;
    }

    const float value = static_cast<float> (property.toString().getDoubleValue());
    if (std::isnan (value))
    {
        child.removeProperty (valueId, nullptr);
        return;
    }

    const auto& range = param->getNormalisableRange();
    if (value < range.start)
        child.setProperty (valueId, range.start, nullptr);
    else if (value > range.end)
        child.setProperty (valueId, range.end, nullptr);
}
} // namespace

void StateBlock::write (juce::AudioProcessorValueTreeState& tree, Attributes attributes, juce::MemoryBlock& dest)
{
    auto state = tree.copyState();
    for (const auto& [name, value] : attributes)
        state.setProperty (name, value, nullptr);

    if (auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, dest);
}

juce::ValueTree StateBlock::read (const juce::AudioProcessorValueTreeState& tree, const void* data, int sizeInBytes)
{
    const auto [text, textSize] = wrappedText (data, sizeInBytes);
    if (text == nullptr || !readableText (text, textSize))
        return {};

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || !xml->hasTagName (tree.state.getType()))
        return {};

    auto state = juce::ValueTree::fromXml (*xml);
    for (auto child : state)
        mendValue (tree, child);
    return state;
}

void StateBlock::restore (juce::AudioProcessorValueTreeState& tree, juce::ValueTree state)
{
    // The parameters the block names, with the plain value each is to take
    // (the range's legal value of the stored one, or the default).
    std::vector<std::pair<juce::RangedAudioParameter*, float>> named;
    std::set<juce::String> stored;
    for (const auto& child : state)
    {
        const auto id = child.getProperty (idId).toString();
        stored.insert (id);
        if (auto* param = tree.getParameter (id))
        {
            const auto& range = param->getNormalisableRange();
            named.emplace_back (param,
                                child.hasProperty (valueId)
                                    ? range.snapToLegalValue (static_cast<float> (child.getProperty (valueId)))
                                    : param->convertFrom0to1 (param->getDefaultValue()));
        }
    }

    // The parameter tree would set a parameter without an entry to its default.
    for (auto* param : tree.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            if (stored.count (ranged->getParameterID()) == 0)
                state.appendChild (
                    juce::ValueTree ("PARAM",
                                     { { idId, ranged->getParameterID() },
                                       { valueId, tree.getRawParameterValue (ranged->getParameterID())->load() } }),
                    nullptr);

    // The tree leaves a parameter alone when the new value is within a float
    // step of the raw value it holds, so a host that set an on/off parameter
    // to 0.3 (raw value 0) would still read 0.3 after a restore of 0, and a
    // continuous one could stay a step beside the saved value. Each named
    // parameter therefore takes its value first, exactly: the host reads the
    // normalised form of the restored value and the engines the value itself.
    // The tree then finds every value in place and keeps the state's text.
    for (const auto& [param, plain] : named)
    {
        if (auto* exact = dynamic_cast<PlainParameter*> (param))
            exact->setPlainValueNotifyingHost (plain);
        else if (param->getValue() != param->convertTo0to1 (plain))
            param->setValueNotifyingHost (param->convertTo0to1 (plain));
        tree.getRawParameterValue (param->getParameterID())->store (plain);
    }

    tree.replaceState (state);
}

int StateBlock::intAttribute (const juce::ValueTree& state, const juce::Identifier& name)
{
    const auto& property = state.getProperty (name);
    if (!property.isString())
        return 0;

    // JUCE's own text-to-int reads the same way, but negates the most negative
    // number as a signed value; here the arithmetic stays unsigned.
    const auto text = property.toString();
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative)
        ++p;

    uint32_t magnitude = 0;
    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        magnitude = magnitude * 10u + static_cast<uint32_t> (c - '0');

    return static_cast<int32_t> (negative ? 0u - magnitude : magnitude);
}
