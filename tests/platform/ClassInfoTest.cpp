// The class-info dictionary: what the client writes, and what it reads back
// only from a dictionary of its own component.

#include "platform/ClassInfo.h"

#include "platform/PropertyList.h"

#include <gtest/gtest.h>

namespace
{
const ClassInfo::Codes own { 0x61756678u, 0x546d736cu, 0x4f6e6472u }; // 'aufx' 'Tmsl' 'Ondr'

// Parses the dictionary, sets the key or removes it when the value is void, and writes it back as
// XML.
juce::String edited (const juce::String& xml, const char* key, const juce::var& value)
{
    const auto dict = PropertyList::parse (xml);
    if (value.isVoid())
        dict.getDynamicObject()->removeProperty (key);
    else
        dict.getDynamicObject()->setProperty (key, value);
    return PropertyList::toXml (dict);
}

std::optional<ClassInfo::Saved> read (const juce::String& xml, const ClassInfo::Codes& codes = own)
{
    // Reads the raw UTF-8 bytes, checked against this component's codes unless others are given.
    return ClassInfo::read (xml.toRawUTF8(), xml.getNumBytesAsUTF8(), codes);
}
} // namespace

TEST (ClassInfo, WritesTheComponentsCodesNameAndState)
{
    // 12 bytes the writer must carry through unchanged. They are compared byte for byte below.
    const juce::MemoryBlock state ("VC2!\x03\0\0\0<A/>", 12);
    const auto dict = PropertyList::parse (ClassInfo::write (own, juce::String::fromUTF8 ("Init · Wärme"), state));
    ASSERT_NE (dict.getDynamicObject(), nullptr);
    // The version is written as 0; a reader accepts it missing but refuses any other number.
    EXPECT_EQ (static_cast<juce::int64> (dict["version"]), 0);
    EXPECT_EQ (static_cast<juce::int64> (dict["type"]), own.type);
    EXPECT_EQ (static_cast<juce::int64> (dict["subtype"]), own.subtype);
    EXPECT_EQ (static_cast<juce::int64> (dict["manufacturer"]), own.manufacturer);
    EXPECT_EQ (dict["name"].toString(), juce::String::fromUTF8 ("Init · Wärme"));
    ASSERT_NE (dict["jucePluginState"].getBinaryData(), nullptr);
    EXPECT_EQ (*dict["jucePluginState"].getBinaryData(), state);

    // An empty state is left out.
    EXPECT_FALSE (PropertyList::parse (ClassInfo::write (own, "x", {})).hasProperty ("jucePluginState"));
}

TEST (ClassInfo, ReadsOnlyItsOwnComponentsDictionary)
{
    const juce::MemoryBlock state ("opaque", 6);
    const auto saved = ClassInfo::write (own, "Init", state);
    // The subtype plus 2^32 has the same low 32 bits as the real subtype. Refusing it shows the
    // value is not cut to 32 bits before it is compared.
    const auto big = static_cast<juce::int64> (own.subtype) + (static_cast<juce::int64> (1) << 32);

    struct Case
    {
        const char* what;
        juce::String xml;
        ClassInfo::Codes codes;
        bool read, hasState;
    };
    const Case cases[] = {
        { "its own", saved, own, true, true },
        { "its own without a state", ClassInfo::write (own, "Init", {}), own, true, false },
        { "without a version", edited (saved, "version", {}), own, true, true },
        { "another type", saved, { 1, own.subtype, own.manufacturer }, false, false },
        { "another subtype", saved, { own.type, 1, own.manufacturer }, false, false },
        { "another manufacturer", saved, { own.type, own.subtype, 1 }, false, false },
        { "a subtype beyond 32 bits", edited (saved, "subtype", big), own, false, false },
        { "the subtype as text", edited (saved, "subtype", juce::String (own.subtype)), own, false, false },
        { "no subtype", edited (saved, "subtype", {}), own, false, false },
        { "another version", edited (saved, "version", 7), own, false, false },
        { "a state that is not data", edited (saved, "jucePluginState", "opaque"), own, false, false },
        { "an array", "<plist version=\"1.0\"><array/></plist>", own, false, false },
        { "garbage", "garbage", own, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto got = read (c.xml, c.codes);
        ASSERT_EQ (got.has_value(), c.read);
        // A refused dictionary yields nothing, so there is no state to check.
        if (!got)
            continue;
        EXPECT_EQ (got->hasState, c.hasState);
        if (c.hasState)
        {
            EXPECT_EQ (got->state, state);
        }
        else
        {
            EXPECT_TRUE (got->state.isEmpty());
        }
    }
}

// A key holding zero bytes reads as hasState with an empty state, unlike an absent key, which
// reads as no state.
TEST (ClassInfo, ReadsAnEmptyStateAsAnEmptyState)
{
    // Written by another host: the key is there with no bytes in it.
    const auto got = read (edited (ClassInfo::write (own, "Init", {}), "jucePluginState", juce::MemoryBlock()));
    ASSERT_TRUE (got.has_value());
    EXPECT_TRUE (got->hasState);
    EXPECT_TRUE (got->state.isEmpty());
}
