#include "platform/PropertyList.h"

#include <gtest/gtest.h>

TEST (PropertyList, RoundTripsEveryValueKindInOrder)
{
    auto* dict = new juce::DynamicObject();
    juce::var root (dict);
    const char bytes[] = { 'V', 'C', '2', '!', 0, 1, static_cast<char> (0xff) };
    dict->setProperty ("zeta", "text & <markup>");
    dict->setProperty ("alpha", static_cast<juce::int64> (0x61756678));
    dict->setProperty ("negative", static_cast<juce::int64> (-5));
    dict->setProperty ("real", 0.25);
    dict->setProperty ("flag", true);
    dict->setProperty ("blob", juce::MemoryBlock (bytes, sizeof (bytes)));
    dict->setProperty (
        "list", juce::var (juce::Array<juce::var> { juce::var ("a"), juce::var (static_cast<juce::int64> (2)) }));

    const auto back = PropertyList::parse (PropertyList::toXml (root));
    auto* out = back.getDynamicObject();
    ASSERT_NE (out, nullptr);

    const auto& props = out->getProperties();
    ASSERT_EQ (props.size(), 7);
    EXPECT_EQ (props.getName (0).toString(), "zeta"); // document order kept
    EXPECT_EQ (props["zeta"].toString(), "text & <markup>");
    EXPECT_EQ (static_cast<juce::int64> (props["alpha"]), 0x61756678);
    EXPECT_EQ (static_cast<juce::int64> (props["negative"]), -5);
    EXPECT_DOUBLE_EQ (static_cast<double> (props["real"]), 0.25);
    EXPECT_TRUE (static_cast<bool> (props["flag"]));
    ASSERT_NE (props["blob"].getBinaryData(), nullptr);
    EXPECT_EQ (*props["blob"].getBinaryData(), juce::MemoryBlock (bytes, sizeof (bytes)));
    ASSERT_NE (props["list"].getArray(), nullptr);
    EXPECT_EQ (props["list"].getArray()->size(), 2);
}

TEST (PropertyList, RejectsWhatIsNoPropertyList)
{
    const char* const cases[] = {
        "",
        "not xml at all",
        "<?xml version=\"1.0\"?><dict><key>a</key><string>b</string></dict>",               // no plist root
        "<plist version=\"1.0\"><dict><key>a</key></dict></plist>",                         // key without value
        "<plist version=\"1.0\"><dict><string>a</string><string>b</string></dict></plist>", // value without key
        "<plist version=\"1.0\"><integer>12x</integer></plist>",                            // bad integer
        "<plist version=\"1.0\"><data>@@@@</data></plist>",                                 // bad base64
        "<plist version=\"1.0\"><widget/></plist>",                                         // unknown element
    };
    for (const auto* text : cases)
    {
        SCOPED_TRACE (text);
        EXPECT_TRUE (PropertyList::parse (text).isVoid());
    }
}

namespace
{
std::string nested (int depth, const std::string& open = "<array>", const std::string& close = "</array>")
{
    std::string text = "<plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i)
        text += open;
    text += "<true/>";
    for (int i = 0; i < depth; ++i)
        text += close;
    return text + "</plist>";
}

juce::var parseBytes (const std::string& bytes) { return PropertyList::parse (bytes.data(), bytes.size()); }
} // namespace

TEST (PropertyList, RefusesTextTheXmlReaderCannotTakeSafely)
{
    const std::string body = "<dict><key>name</key><string>x</string></dict>";
    const std::string plist = "<plist version=\"1.0\">";
    const std::string cases[] = {
        // Nesting: 30,000 open elements overflow the reader's stack.
        "<plist>" +
            []
            {
                std::string s;
                for (int i = 0; i < 30000; ++i)
                    s += "<a>";
                return s;
            }(),
        nested (PropertyList::maxDepth),
        // Bytes that are no UTF-8: cut short at the end, a stray
        // continuation byte, an overlong form, a surrogate.
        plist + "<dict><key>name</key><string>caf\xc3",
        plist + "<dict><key>n\x80</key><string>x</string></dict></plist>",
        plist + "<dict><key>n\xc0\xaf</key><string>x</string></dict></plist>",
        plist + "<dict><key>n</key><string>\xed\xa0\x80</string></dict></plist>",
        // An instruction inside an element followed by text: the reader
        // loops for ever on it.
        plist + "<dict><key>type</key><integer>1</integer><?x?>text</dict></plist>",
        // A document type with an internal subset: entities that expand into
        // elements and into themselves.
        "<!DOCTYPE plist [<!ENTITY a \"<dict><key>k</key><string>&a;</string></dict>\">]>" + plist + "&a;</plist>",
        "<plist version=\"1.0\"><!DOCTYPE x>" + body + "</plist>",
        // References to no character, comments and sections that never end,
        // tags in forms the reader reads its own way.
        plist + "<string>&#x110000;</string></plist>",
        plist + "<string>&#0;</string></plist>",
        plist + "<string>&#99999999999;</string></plist>",
        // A reference whose name holds markup: the reader parses that markup
        // again, and again, until it gives up much later.
        "<!DOCTYPE plist PUBLIC \"x\"><plist version=\"1.0\"><dict><key>k</key>&<integer>1</integer>;</dict></plist>",
        plist + "<string>a & b</string></plist>",
        plist + "<!-- never closed " + body + "</plist>",
        plist + "<array><![CDATA[ never closed </array></plist>",
        plist + "< dict>" + body + "</plist>",
        plist + "<dict key=value>" + body + "</plist>",
        "</plist>" + plist + body + "</plist>",
        // Reals that do not fit a double, or whose exponent overflows the
        // reader's int.
        plist + "<real>1e99999999999</real></plist>",
        plist + "<real>1e400</real></plist>",
        plist + "<real>nan</real></plist>",
        plist + "<real>0x10</real></plist>",
    };
    for (const auto& text : cases)
    {
        SCOPED_TRACE (text.substr (0, 120));
        EXPECT_TRUE (parseBytes (text).isVoid());
    }

    // Larger than any real property list.
    const std::string big = plist + "<string>" + std::string (PropertyList::maxBytes, 'a') + "</string></plist>";
    EXPECT_TRUE (parseBytes (big).isVoid());
}

TEST (PropertyList, TakesWhatPropertyListWritersMake)
{
    const std::string plist = "<plist version=\"1.0\">";
    const std::string cases[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n" +
            plist + "<dict>\n\t<key>k</key>\n\t<string>v</string>\n</dict>\n</plist>\n",
        "<!-- a comment first -->" + plist + "<dict><!-- and inside --><key>k</key><string>v</string></dict></plist>",
        plist + "<dict><key>k</key><string><![CDATA[v]]></string></dict></plist>",
        plist + "<dict><key>k</key><string>&#x76;</string></dict></plist>",
        plist + "<dict ><key >k</key><string\n>v</string></dict></plist>",
        "<plist version='1.0'><dict><key>k</key><string>v</string></dict></plist>",
    };
    for (const auto& text : cases)
    {
        SCOPED_TRACE (text.substr (0, 120));
        EXPECT_FALSE (parseBytes (text).isVoid());
    }
    EXPECT_EQ (parseBytes (cases[0])["k"].toString(), "v");
    EXPECT_EQ (parseBytes (cases[3])["k"].toString(), "v");

    // The depth limit is the limit: one level more is refused.
    EXPECT_FALSE (parseBytes (nested (PropertyList::maxDepth - 2)).isVoid());
    EXPECT_TRUE (parseBytes (nested (PropertyList::maxDepth)).isVoid());
}

TEST (PropertyList, RealsReadBackExactly)
{
    for (const double value : { 0.1, -1.0e-300, 1.7976931348623157e308, 5e-324, 48000.0, -0.0 })
    {
        SCOPED_TRACE (value);
        auto* dict = new juce::DynamicObject();
        juce::var root (dict);
        dict->setProperty ("r", value);
        const auto back = PropertyList::parse (PropertyList::toXml (root));
        ASSERT_TRUE (back["r"].isDouble());
        EXPECT_EQ (static_cast<double> (back["r"]), value);
    }
}

TEST (PropertyList, StringsReadBackExactly)
{
    // The reader turns a bare carriage return into a newline and drops text
    // that is only white space, unless it is written with care.
    for (const char* text : { "\r", "a\r\nb", " ", "\n", "\t x \t", "\x01\x1f", "<&>\"'", "" })
    {
        SCOPED_TRACE (juce::String (text).replace ("\r", "\\r").replace ("\n", "\\n"));
        auto* dict = new juce::DynamicObject();
        juce::var root (dict);
        dict->setProperty (text[0] != 0 ? text : "empty", text);
        dict->setProperty ("list", juce::var (juce::Array<juce::var> { juce::var (text) }));
        const auto back = PropertyList::parse (PropertyList::toXml (root));
        ASSERT_NE (back.getDynamicObject(), nullptr);
        EXPECT_EQ (back[text[0] != 0 ? text : "empty"].toString(), juce::String (text));
        EXPECT_EQ (back["list"][0].toString(), juce::String (text));
    }
}

TEST (PropertyList, ARepeatedKeyKeepsItsPlaceAndTakesTheLastValue)
{
    const std::string text = "<plist version=\"1.0\"><dict><key>a</key><data></data><key>b</key><true/>"
                             "<key>a</key><data>QUI=</data></dict></plist>";
    const auto dict = PropertyList::parse (text.data(), text.size());
    ASSERT_NE (dict.getDynamicObject(), nullptr);
    const auto& props = dict.getDynamicObject()->getProperties();
    ASSERT_EQ (props.size(), 2);
    EXPECT_EQ (props.getName (0).toString(), "a");
    ASSERT_NE (props["a"].getBinaryData(), nullptr);
    EXPECT_EQ (props["a"].getBinaryData()->toString(), "AB");
}
