// What hosts file the plug-ins under: the VST3 sub-categories (as a host
// reads them from the bundle) and the LV2 plug-in class (in the bundle's
// description), each chosen from what the effect does.

#include "BundleHost.h"

#include <gtest/gtest.h>

namespace
{
struct Filing
{
    const char* plugin;
    const char* vst3Categories;
    const char* lv2Class;
};

const Filing filings[] {
    { "Tamsel FX", "Fx|Filter", "lv2:FilterPlugin" },
    { "Vorsk FX", "Fx|Distortion", "lv2:DistortionPlugin" },
    { "Gurrow FX", "Fx|Modulation", "lv2:ModulatorPlugin" },
    { "Marvane Chain", "Fx|Distortion|Filter|Modulation", "lv2:DistortionPlugin" },
};

/** The classes the LV2 description gives the plug-in: the "a ..." statement
    of its own subject in the bundle's dsp.ttl. */
juce::String lv2ClassesIn (const juce::String& plugin)
{
    const auto ttl = BundleHost::bundleOf (BundleHost::Format::lv2, plugin).getChildFile ("dsp.ttl").loadFileAsString();
    const auto subject = ttl.indexOf ("<" + BundleHost::lv2UriOf (plugin) + ">\n");
    if (subject < 0)
        return {};
    const auto statement = ttl.indexOf (subject, "\ta ");
    const auto end = statement < 0 ? -1 : ttl.indexOf (statement, " ;\n");
    return end < 0 ? juce::String() : ttl.substring (statement + 3, end);
}

TEST (BundleMetadata, EachEffectIsFiledUnderWhatItDoes)
{
    for (const auto& f : filings)
    {
        SCOPED_TRACE (f.plugin);
        const auto vst3 = BundleHost::describe (BundleHost::Format::vst3, f.plugin);
        ASSERT_NE (vst3, nullptr);
        EXPECT_EQ (vst3->category, juce::String (f.vst3Categories));
        EXPECT_FALSE (vst3->isInstrument);

        EXPECT_EQ (lv2ClassesIn (f.plugin), juce::String (f.lv2Class));
        EXPECT_NE (BundleHost::describe (BundleHost::Format::lv2, f.plugin), nullptr);
    }
}
} // namespace
