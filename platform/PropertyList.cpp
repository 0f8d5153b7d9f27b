#include "PropertyList.h"

#include "core/XmlCheck.h"

#include <charconv>
#include <cmath>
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

std::unique_ptr<juce::XmlElement> toElement (const juce::var& value)
{
    if (auto* object = value.getDynamicObject())
    {
        auto dict = std::make_unique<juce::XmlElement> ("dict");
        for (const auto& entry : object->getProperties())
        {
            dict->createNewChildElement ("key")->addTextElement (entry.name.toString());
            dict->addChildElement (toElement (entry.value).release());
        }
        return dict;
    }
    if (auto* array = value.getArray())
    {
        auto list = std::make_unique<juce::XmlElement> ("array");
        for (const auto& item : *array)
            list->addChildElement (toElement (item).release());
        return list;
    }
    if (value.isBool())
        return std::make_unique<juce::XmlElement> (static_cast<bool> (value) ? "true" : "false");

    auto element = std::make_unique<juce::XmlElement> ("string");
    if (auto* block = value.getBinaryData())
    {
        element->setTagName ("data");
        element->addTextElement (juce::Base64::toBase64 (block->getData(), block->getSize()));
    }
    else if (value.isInt() || value.isInt64())
    {
        element->setTagName ("integer");
        element->addTextElement (juce::String (static_cast<juce::int64> (value)));
    }
    else if (value.isDouble())
    {
        element->setTagName ("real");
        element->addTextElement (realText (static_cast<double> (value)));
    }
    else
    {
        element->addTextElement (value.toString());
    }
    return element;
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
    juce::XmlElement plist ("plist");
    plist.setAttribute ("version", "1.0");
    plist.addChildElement (toElement (root).release());

    auto format = juce::XmlElement::TextFormat();
    format.dtd = "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";
    format.newLineChars = "\n";
    format.lineWrapLength = 1 << 30;
    return plist.toString (format);
}

juce::var PropertyList::parse (const void* data, size_t size)
{
    if (data == nullptr || size > maxBytes || !XmlCheck::readable (data, size, { maxElements, maxDepth, true }))
        return {};

    juce::XmlDocument document (juce::String::fromUTF8 (static_cast<const char*> (data), static_cast<int> (size)));
    const auto root = document.getDocumentElement();
    if (root == nullptr || !root->hasTagName ("plist") || root->getNumChildElements() != 1)
        return {};

    bool ok = true;
    auto value = fromElement (*root->getChildElement (0), ok);
    return ok ? value : juce::var();
}

juce::var PropertyList::parse (const juce::String& text) { return parse (text.toRawUTF8(), text.getNumBytesAsUTF8()); }
