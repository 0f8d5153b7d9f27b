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
