#include "PropertyList.h"

#include "core/XmlCheck.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace
{
juce::String realText (double value)
{
    char buffer[64];
    const auto r = std::to_chars (buffer, buffer + sizeof (buffer), value);
    return juce::String (buffer, static_cast<size_t> (r.ptr - buffer));
}

// Text as element content that the reader gives back exactly: markup
// characters and every control character but tab and newline as references
// (the reader turns a bare carriage return into a newline), and so is white
// space at the start (the reader skips white space before a tag, so a string
// of blanks would come back empty).
void writeText (juce::MemoryOutputStream& out, const juce::String& text)
{
    bool leading = true;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        leading = leading && juce::CharacterFunctions::isWhitespace (c);
        if (c == '&')
            out << "&amp;";
        else if (c == '<')
            out << "&lt;";
        else if (c == '>')
            out << "&gt;";
        else if (leading || (c < 0x20 && c != '\t' && c != '\n'))
            out << "&#" << static_cast<int> (c) << ";";
        else
            out.appendUTF8Char (c);
    }
}

void writeLeaf (juce::MemoryOutputStream& out, const char* tag, const juce::String& text)
{
    out << "<" << tag << ">";
    writeText (out, text);
    out << "</" << tag << ">\n";
}

void writeValue (juce::MemoryOutputStream& out, const juce::var& value, int depth)
{
    const auto indent = [&out] (int d) { out.writeRepeatedByte (' ', static_cast<size_t> (2 * d)); };
    indent (depth);
    if (auto* object = value.getDynamicObject())
    {
        out << "<dict>\n";
        for (const auto& entry : object->getProperties())
        {
            indent (depth + 1);
            writeLeaf (out, "key", entry.name.toString());
            writeValue (out, entry.value, depth + 1);
        }
        indent (depth);
        out << "</dict>\n";
    }
    else if (auto* array = value.getArray())
    {
        out << "<array>\n";
        for (const auto& item : *array)
            writeValue (out, item, depth + 1);
        indent (depth);
        out << "</array>\n";
    }
    else if (value.isBool())
        out << (static_cast<bool> (value) ? "<true/>\n" : "<false/>\n");
    else if (auto* block = value.getBinaryData())
        writeLeaf (out, "data", juce::Base64::toBase64 (block->getData(), block->getSize()));
    else if (value.isInt() || value.isInt64())
        writeLeaf (out, "integer", juce::String (static_cast<juce::int64> (value)));
    else if (value.isDouble())
        writeLeaf (out, "real", realText (static_cast<double> (value)));
    else
        writeLeaf (out, "string", value.toString());
}

// The reader keeps text that is only white space (a string of blanks is a
// value), so the layout between elements shows up as text children too.
bool isLayout (const juce::XmlElement& child)
{
    return child.isTextElement() && !child.getText().containsNonWhitespaceChars();
}

const juce::XmlElement* onlyElement (const juce::XmlElement& parent)
{
    const juce::XmlElement* found = nullptr;
    for (auto* child : parent.getChildIterator())
    {
        if (isLayout (*child))
            continue;
        if (found != nullptr)
            return nullptr;
        found = child;
    }
    return found;
}

bool isInteger (const juce::String& text)
{
    const auto t = text.trim();
    const auto digits = t.startsWithChar ('-') || t.startsWithChar ('+') ? t.substring (1) : t;
    return digits.isNotEmpty() && digits.containsOnly ("0123456789") && digits.length() <= 18;
}

// Reals as plain decimal text ("0.25", "-1e-7"), read and written exactly
// and whatever the locale; a value that does not fit a double is refused.
std::optional<double> realFrom (const juce::String& text)
{
    auto digits = text.trim().toStdString();
    if (!digits.empty() && digits[0] == '+')
        digits.erase (0, 1);
    if (digits.empty() || digits.find_first_not_of ("0123456789.eE+-") != std::string::npos)
        return std::nullopt;
    double value = 0.0;
    const auto* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars (digits.data(), end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite (value))
        return std::nullopt;
    return value;
}

juce::var fromElement (const juce::XmlElement& element, bool& ok)
{
    const auto tag = element.getTagName();
    const auto text = element.getAllSubText();

    if (tag == "dict")
    {
        auto* object = new juce::DynamicObject();
        juce::var result (object);
        juce::String key;
        bool haveKey = false;
        for (auto* child : element.getChildIterator())
        {
            if (isLayout (*child))
                continue;
            if (!haveKey)
            {
                if (!child->hasTagName ("key"))
                    ok = false;
                key = child->getAllSubText();
                haveKey = true;
                continue;
            }
            // A repeated key keeps its first place and takes the last value;
            // set in place, since replacing compares the old value with the
            // new one, and JUCE compares two empty data blocks unsafely.
            auto value = fromElement (*child, ok);
            if (auto* existing = object->getProperties().getVarPointer (key))
                *existing = std::move (value);
            else
                object->setProperty (key, std::move (value));
            haveKey = false;
        }
        if (haveKey)
            ok = false;
        return result;
    }
    if (tag == "array")
    {
        juce::Array<juce::var> items;
        for (auto* child : element.getChildIterator())
            if (!isLayout (*child))
                items.add (fromElement (*child, ok));
        return items;
    }
    if (tag == "string")
        return text;
    if (tag == "integer")
    {
        if (!isInteger (text))
            ok = false;
        return text.trim().getLargeIntValue();
    }
    if (tag == "real")
    {
        const auto value = realFrom (text);
        if (!value)
            ok = false;
        return value.value_or (0.0);
    }
    if (tag == "true" || tag == "false")
        return tag == "true";
    if (tag == "data")
    {
        juce::MemoryOutputStream decoded;
        const auto compact = text.removeCharacters (" \t\r\n");
        if (!juce::Base64::convertFromBase64 (decoded, compact))
            ok = false;
        return decoded.getMemoryBlock();
    }
    ok = false;
    return {};
}
} // namespace

juce::String PropertyList::toXml (const juce::var& root)
{
    juce::MemoryOutputStream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n";
    writeValue (out, root, 0);
    out << "</plist>\n";
    return out.toUTF8();
}

juce::var PropertyList::parse (const void* data, size_t size)
{
    // A UTF-8 byte order mark, as some editors save one, is no content.
    if (data != nullptr && size >= 3 && std::memcmp (data, "\xef\xbb\xbf", 3) == 0)
    {
        data = static_cast<const char*> (data) + 3;
        size -= 3;
    }
    if (data == nullptr || size > maxBytes || !XmlCheck::readable (data, size, { maxElements, maxDepth, true }))
        return {};

    juce::XmlDocument document (juce::String::fromUTF8 (static_cast<const char*> (data), static_cast<int> (size)));
    document.setEmptyTextElementsIgnored (false);
    const auto root = document.getDocumentElement();
    const auto* top = root != nullptr && root->hasTagName ("plist") ? onlyElement (*root) : nullptr;
    if (top == nullptr)
        return {};

    bool ok = true;
    auto value = fromElement (*top, ok);
    return ok ? value : juce::var();
}

juce::var PropertyList::parse (const juce::String& text) { return parse (text.toRawUTF8(), text.getNumBytesAsUTF8()); }
