// What the component libraries show the outside world, and how several of
// them share one process.

#include "UnitTestSupport.h"

using namespace UnitTestSupport;

namespace
{
const char* const deliverableNames[] = { "Tamsel FX", "Vorsk FX", "Gurrow FX", "Marvane Chain" };

std::vector<ComponentBundle> builtBundles()
{
    std::vector<ComponentBundle> all;
    juce::String error;
    for (const auto* name : deliverableNames)
        if (auto b = ComponentBundle::read (pluginDir().getChildFile (juce::String (name) + ".component"), error))
            all.push_back (*b);
    return all;
}

juce::StringArray definedDynamicSymbols (const juce::File& library)
{
    juce::ChildProcess nm;
    if (!nm.start (juce::StringArray { "nm", "-D", "--defined-only", library.getFullPathName() }))
        return { "<nm failed to start>" };
    const auto output = nm.readAllProcessOutput();
    nm.waitForProcessToFinish (10000);
    juce::StringArray symbols;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.trim().isNotEmpty())
            symbols.add (line.fromLastOccurrenceOf (" ", false, false));
    symbols.sort (false);
    return symbols;
}
} // namespace

TEST (BundleExports, EachLibraryExportsExactlyItsTwoFactories)
{
    auto bundles = builtBundles();
    bundles.push_back (bundle (testPluginDir(), "Marvane Test"));
    for (const auto& b : bundles)
    {
        SCOPED_TRACE (b.name);
        juce::StringArray expected { "JuceAUFactory", b.name.replace (" ", "_") + "AUFactory" };
        expected.sort (false);
        EXPECT_EQ (definedDynamicSymbols (b.library), expected);
        EXPECT_EQ (b.factoryName, b.name.replace (" ", "_") + "AUFactory");
    }
}

TEST (BundleExports, AllDeliverablesAreBuiltWithTheirDescriptions)
{
    const auto bundles = builtBundles();
    if (bundles.empty())
        GTEST_SKIP() << "no deliverable built yet";
    ASSERT_EQ (bundles.size(), 4u);
    std::set<uint32_t> subtypes;
    for (const auto& b : bundles)
    {
        SCOPED_TRACE (b.name);
        EXPECT_EQ (ComponentBundle::codeText (b.description.type), "aufx");
        EXPECT_EQ (b.versionText, "1.0.0");
        subtypes.insert (b.description.subtype);
    }
    EXPECT_EQ (subtypes.size(), 4u);
}

TEST (BundleExports, AllDeliverablesAndTwoInstancesOfOneShareAProcess)
{
    const auto bundles = builtBundles();
    if (bundles.empty())
        GTEST_SKIP() << "no deliverable built yet";

    // Each deliverable rendered alone first, one instance in the process.
    constexpr int frames = 4800;
    std::vector<juce::AudioBuffer<float>> alone;
    for (const auto& b : bundles)
    {
        auto unit = open (load (b));
        ASSERT_EQ (unit->initialize (48000.0, 2, 256), MV_OK);
        alone.push_back (testSignal (2, frames));
        renderAll (*unit, alone.back(), 256);
    }

    // Then all of them at once plus a second instance of the first, block by
    // block in turn; every instance must give what it gave alone.
    std::vector<std::unique_ptr<HostedUnit>> units;
    for (const auto& b : bundles)
        units.push_back (open (load (b)));
    units.push_back (open (load (bundles.front())));
    for (const auto& b : bundles)
        EXPECT_EQ (load (b).liveInstances(), &b == &bundles.front() ? 2u : 1u);

    std::vector<juce::AudioBuffer<float>> together;
    for (auto& unit : units)
    {
        ASSERT_EQ (unit->initialize (48000.0, 2, 256), MV_OK);
        together.push_back (testSignal (2, frames));
    }
    for (int start = 0; start < frames; start += 256)
        for (size_t u = 0; u < units.size(); ++u)
        {
            float* ch[] = { together[u].getWritePointer (0, start), together[u].getWritePointer (1, start) };
            ASSERT_EQ (units[u]->render (ch, 2, std::min (256, frames - start)), MV_OK);
        }

    for (size_t u = 0; u < units.size(); ++u)
    {
        SCOPED_TRACE (u);
        const auto& expected = alone[u < bundles.size() ? u : 0];
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                ASSERT_EQ (together[u].getSample (c, i), expected.getSample (c, i)) << c << " " << i;
    }

    units.clear();
    for (const auto& b : bundles)
        EXPECT_EQ (load (b).messageSystemRunning(), 0u);
}
