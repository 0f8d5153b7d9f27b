// What hosts file the plug-ins under: the VST3 sub-categories (as a host
// reads them from the bundle) and the LV2 plug-in class (in the bundle's
// description), each as the deliverable's declaration gives it
// (VST3_CATEGORIES and LV2_CLASS of its marvane_add_effect or
// marvane_add_deliverable line), chosen from what the effect does.

#include "BundleHost.h"

#include <gtest/gtest.h>

namespace
{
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
    for (const auto& d : MarvaneDeliverables::all)
    {
        SCOPED_TRACE (d.name);
        // More than "an effect": a declaration without its filing (which the
        // configure step also refuses) would leave the plug-in under JUCE's
        // defaults.
        const auto declaredCategories = juce::StringArray::fromTokens (d.vst3Categories, "|", {});
        EXPECT_TRUE (declaredCategories.size() >= 2 && declaredCategories[0] == "Fx")
            << "declare VST3_CATEGORIES Fx and what it does on its line in single/CMakeLists.txt "
               "(chain/CMakeLists.txt for the chain), got \"" << d.vst3Categories << "\"";
        EXPECT_TRUE (juce::String (d.lv2Class).startsWith ("lv2:") && juce::String (d.lv2Class).endsWith ("Plugin")
                     && juce::String (d.lv2Class) != "lv2:Plugin")
            << "declare LV2_CLASS (what it does) on its line in single/CMakeLists.txt "
               "(chain/CMakeLists.txt for the chain), got \"" << d.lv2Class << "\"";

        const auto vst3 = BundleHost::describe (BundleHost::Format::vst3, d.name);
        ASSERT_NE (vst3, nullptr);
        EXPECT_EQ (vst3->category, juce::String (d.vst3Categories));
        EXPECT_FALSE (vst3->isInstrument);

        EXPECT_EQ (lv2ClassesIn (d.name), juce::String (d.lv2Class));
        EXPECT_NE (BundleHost::describe (BundleHost::Format::lv2, d.name), nullptr);
    }
}
} // namespace
