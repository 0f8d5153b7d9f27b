// The class-info dictionary a host hands the component: hostile text never
// reaches the XML reader, and a restore the processor would ignore is
// refused, so the host knows nothing was restored.

#include "UnitTestSupport.h"
#include "core/XmlCheck.h"

#include <juce_audio_processors/juce_audio_processors.h>

using namespace UnitTestSupport;

namespace
{
// The UTF-8 bytes only, without the terminating zero.
juce::MemoryBlock bytesOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

/** The unit's own saved dictionary with its processor state replaced (void: removed). */
juce::MemoryBlock withState (HostedUnit& unit, const juce::var& state)
{
    // Starts from the unit's own saved dictionary, so its codes and every other key match and only
    // the processor state differs.
    const auto saved = unit.classInfo();
    const auto dict = PropertyList::parse (saved.getData(), saved.getSize());
    // A void var removes the key instead of setting it.
    if (state.isVoid())
        dict.getDynamicObject()->removeProperty ("jucePluginState");
    else
        dict.getDynamicObject()->setProperty ("jucePluginState", state);
    return bytesOf (PropertyList::toXml (dict));
}

juce::MemoryBlock wrapped (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    // copyXmlToBinary wraps the XML in the binary form a processor's state takes. The text must
    // parse, since the result is dereferenced.
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
    return block;
}
} // namespace

TEST (ClassInfoRestore, HostileDictionariesAreRefusedUnread)
{
    auto unit = open (testComponent());
    const auto& smooth = *unit->findParameter ("smooth");
    // smooth is set to 0.9 first. Every refused restore must leave it there, which shows nothing
    // was applied.
    ASSERT_EQ (unit->api().setParameter (unit->handle(), smooth.id, 0.9f), MV_OK);

    std::string deep = "<plist version=\"1.0\">";
    for (int i = 0; i < 30000; ++i)
        deep += "<a>";
    // In order: nesting 30000 deep, text cut inside a two-byte character, a processing instruction
    // among text in a dictionary, and an entity that refers to itself.
    const std::string cases[] = {
        deep,
        "<plist version=\"1.0\"><dict><key>type</key><string>caf\xc3",
        "<plist version=\"1.0\"><dict><key>type</key><integer>1</integer><?x?>text</dict></plist>",
        "<!DOCTYPE plist [<!ENTITY a \"<dict>&a;</dict>\">]><plist version=\"1.0\">&a;</plist>",
    };
    for (const auto& text : cases)
    {
        SCOPED_TRACE (text.substr (0, 80));
        EXPECT_EQ (unit->restoreClassInfo ({ text.data(), text.size() }), MV_ERR_INVALID_STATE);
        EXPECT_NEAR (unit->value (smooth), 0.9f, 1e-6f);
    }
}

TEST (ClassInfoRestore, AStateTheProcessorWouldIgnoreIsRefused)
{
    auto unit = open (testComponent());
    const auto& smooth = *unit->findParameter ("smooth");
    ASSERT_EQ (unit->api().setParameter (unit->handle(), smooth.id, 0.9f), MV_OK);

    std::string crowded = "<STATE>";
    // One element more than XmlCheck::stateLimits.maxElements allows.
    for (int i = 0; i < XmlCheck::stateLimits.maxElements + 1; ++i)
        crowded += "<x/>";
    crowded += "</STATE>";

    struct Case
    {
        const char* how;
        juce::var state;
    };
    const Case cases[] = {
        { "another product's", wrapped ("<CHAIN program=\"1\"><PARAM id=\"smooth\" value=\"0.1\"/></CHAIN>") },
        { "empty", juce::MemoryBlock() },
        { "no wrapping", bytesOf ("<STATE><PARAM id=\"smooth\" value=\"0.1\"/></STATE>") },
        { "cut short", juce::MemoryBlock ("VC2!\x40\0\0\0<STATE", 14) },
        { "more elements than a state",
          [&]
          {
              // Built by hand with the correct length, so the only fault is the element count.
              juce::MemoryBlock b;
              juce::MemoryOutputStream out (b, false);
              out.write ("VC2!", 4);
              out.writeInt (static_cast<int> (crowded.size()));
              out.write (crowded.data(), crowded.size());
              return juce::var (b);
          }() },
        { "no state at all", {} },
        { "not data", "some text" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        EXPECT_EQ (unit->restoreClassInfo (withState (*unit, c.state)), MV_ERR_INVALID_STATE);
        EXPECT_NEAR (unit->value (smooth), 0.9f, 1e-6f);
    }

    // Its own state, and one spelled in another case, are taken.
    const auto own = unit->classInfo();
    ASSERT_EQ (unit->api().setParameter (unit->handle(), smooth.id, 0.3f), MV_OK);
    EXPECT_EQ (unit->restoreClassInfo (own), MV_OK);
    EXPECT_NEAR (unit->value (smooth), 0.9f, 1e-6f);
    // The lower-case root tag is still taken.
    EXPECT_EQ (
        unit->restoreClassInfo (withState (*unit, wrapped ("<state><PARAM id=\"smooth\" value=\"0.5\"/></state>"))),
        MV_OK);
    // The value read back is 0.5 / 0.99, about 0.505, not the 0.5 written in the state.
    EXPECT_NEAR (unit->value (smooth), 0.5f / 0.99f, 1e-6f);
}
