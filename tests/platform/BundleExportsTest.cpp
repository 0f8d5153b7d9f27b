// What the component libraries show the outside world, and how several of
// them share one process.

#include "MarvaneEffects.h"
#include "UnitTestSupport.h"

#include <optional>

using namespace UnitTestSupport;

namespace
{
// The deliverables this build makes (all four once every main file exists).
juce::StringArray deliverableNames() { return juce::StringArray::fromTokens (MARVANE_DELIVERABLES, "|", ""); }

// Builds one bundle per name in MARVANE_DELIVERABLES, in the macro's order, each looked up in
// pluginDir(); the tests below pair their results with this order by index.
std::vector<ComponentBundle> builtBundles()
{
    std::vector<ComponentBundle> all;
    for (const auto& name : deliverableNames())
        all.push_back (bundle (pluginDir(), name));
    return all;
}

/** Names from `nm OPTIONS library`, one per symbol. */
juce::StringArray symbols (const juce::File& library, const juce::StringArray& options)
{
    juce::ChildProcess nm;
    juce::StringArray command { "nm" };
    command.addArray (options);
    command.add (library.getFullPathName());
    // If nm cannot start, a single placeholder name is returned. Any comparison against an
    // expected list then fails and shows why, instead of an empty list slipping through.
    if (!nm.start (command))
        return { "<nm failed to start>" };
    // The whole output is read before the wait, which is capped at 10000 ms.
    const auto output = nm.readAllProcessOutput();
    nm.waitForProcessToFinish (10000);
    juce::StringArray names;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.trim().isNotEmpty())
            names.add (line.substring (19)); // after the address and the type letter
    // The expected lists are sorted the same way, so the comparison ignores the order nm prints
    // in.
    names.sort (false);
    return names;
}

juce::StringArray definedDynamicSymbols (const juce::File& library)
{
    // With -D, only the dynamic symbol table is read, and --defined-only leaves out imports. What
    // is left is exactly what the library exports.
    return symbols (library, { "-D", "--defined-only" });
}
} // namespace

TEST (BundleExports, EachLibraryExportsExactlyItsTwoFactories)
{
    auto bundles = builtBundles();
    // The test component is checked alongside the deliverables and must keep to the same rule.
    bundles.push_back (bundle (testPluginDir(), "Marvane Test"));
    for (const auto& b : bundles)
    {
        SCOPED_TRACE (b.name);
        // Spaces become underscores, so "Marvane Test" must export "Marvane_TestAUFactory" next to
        // JuceAUFactory and nothing else.
        juce::StringArray expected { "JuceAUFactory", b.name.replace (" ", "_") + "AUFactory" };
        expected.sort (false);
        EXPECT_EQ (definedDynamicSymbols (b.library), expected);
        // The factory name the bundle reports must be the very symbol it exports.
        EXPECT_EQ (b.factoryName, b.name.replace (" ", "_") + "AUFactory");
    }
}

TEST (BundleExports, EachDeliverableCarriesItsOwnEnginesLayoutsAndAllImages)
{
    const auto effects = juce::StringArray::fromTokens (MARVANE_EFFECT_NAMES, "|", {});
    const auto chainStages = juce::StringArray::fromTokens (MARVANE_CHAIN_STAGES, "|", {});
    for (const auto& b : builtBundles())
    {
        SCOPED_TRACE (b.name);
        // With -C, names are demangled and every defined symbol is listed, not only exported ones.
        // Joining them into one text lets contains() find a prefix such as "XEngine::" anywhere in
        // it.
        const auto names = symbols (b.library, { "-C", "--defined-only" }).joinIntoString ("\n");
        for (const auto& effect : effects)
        {
            // The chain owns every effect listed among its stages. Any other deliverable owns the
            // effect whose name its bundle name starts with.
            const bool own = b.name == "Marvane Chain" ? chainStages.contains (effect) : b.name.startsWith (effect);
            // Engine and layout code must be present exactly for owned effects. A deliverable that
            // links in another effect's engine fails here as surely as one that lacks its own.
            EXPECT_EQ (names.contains (juce::String (effect) + "Engine::"), own) << effect;
            EXPECT_EQ (names.contains ("Gen::" + juce::String (effect).toLowerCase() + "Layout"), own) << effect;
        }
        int images = 0;
        // Images are counted apart from engines: every deliverable carries all of them, whichever
        // effects it owns.
        for (const auto& line : juce::StringArray::fromLines (names))
            if (line.startsWith ("BinaryData::") && (line.endsWith ("_png") || line.endsWith ("_jpg")))
                ++images;
        EXPECT_EQ (images, MARVANE_IMAGE_COUNT); // every file of resources/
    }
}

TEST (BundleExports, AllDeliverablesAreBuiltWithTheirDescriptions)
{
    const auto bundles = builtBundles();
    if (bundles.empty())
        GTEST_SKIP() << "no deliverable built yet";
    // A set drops repeats, so equal sizes after the loop prove no two deliverables share a
    // subtype.
    std::set<uint32_t> subtypes;
    for (const auto& b : bundles)
    {
        SCOPED_TRACE (b.name);
        EXPECT_EQ (ComponentBundle::codeText (b.description.type), "aufx");
        EXPECT_EQ (b.versionText, "1.0.0");
        subtypes.insert (b.description.subtype);
    }
    EXPECT_EQ (subtypes.size(), bundles.size());
    // Every bundle found in the folder must carry a deliverable's name, so a stray or renamed
    // bundle fails the test.
    for (const auto& b : ComponentBundle::findIn (pluginDir())) // nothing else in the folder
        EXPECT_TRUE (deliverableNames().contains (b.name)) << b.name;
}

TEST (BundleExports, AllDeliverablesAndTwoInstancesOfOneShareAProcess)
{
    const auto bundles = builtBundles();
    if (bundles.empty())
        GTEST_SKIP() << "no deliverable built yet";

    // Each deliverable rendered alone first, one instance in the process.
    constexpr int frames = 4800;
    // Each unit lives for a single loop pass and is destroyed before the next one opens. Each
    // reference buffer is therefore rendered with only one instance alive.
    std::vector<juce::AudioBuffer<float>> alone;
    for (const auto& b : bundles)
    {
        auto unit = open (load (b));
        ASSERT_EQ (unit->initialize (48000.0, 2, 256), MV_OK);
        alone.push_back (testSignal (2, frames));
        // Rendering works in place, so each buffer ends up holding that unit's output.
        renderAll (*unit, alone.back(), 256);
    }

    // Then all of them at once plus a second instance of the first, block by
    // block in turn; every instance must give what it gave alone.
    std::vector<std::unique_ptr<HostedUnit>> units;
    for (const auto& b : bundles)
        units.push_back (open (load (b)));
    // The duplicate goes last, so units[bundles.size()] is the second instance of the first
    // bundle.
    units.push_back (open (load (bundles.front())));
    for (const auto& b : bundles)
        EXPECT_EQ (load (b).liveInstances(), &b == &bundles.front() ? 2u : 1u);

    std::vector<juce::AudioBuffer<float>> together;
    for (auto& unit : units)
    {
        ASSERT_EQ (unit->initialize (48000.0, 2, 256), MV_OK);
        together.push_back (testSignal (2, frames));
    }
    // Blocks are interleaved across all units, so every instance runs between two blocks of every
    // other one. 4800 frames make 18 full blocks of 256 and a last one of 4800 - 4608 = 192
    // frames, hence the min.
    for (int start = 0; start < frames; start += 256)
        for (size_t u = 0; u < units.size(); ++u)
        {
            // Channel pointers are offset to the block's start, so each render writes its block in
            // place.
            float* ch[] = { together[u].getWritePointer (0, start), together[u].getWritePointer (1, start) };
            ASSERT_EQ (units[u]->render (ch, 2, std::min (256, frames - start)), MV_OK);
        }

    for (size_t u = 0; u < units.size(); ++u)
    {
        SCOPED_TRACE (u);
        // The duplicate, whose index equals bundles.size(), is compared with the first bundle's
        // lone output. Any shared state between instances or libraries would make the samples
        // differ.
        const auto& expected = alone[u < bundles.size() ? u : 0];
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                ASSERT_EQ (together[u].getSample (c, i), expected.getSample (c, i)) << c << " " << i;
    }

    // Destroying every unit must leave each library with no message system running.
    units.clear();
    for (const auto& b : bundles)
        EXPECT_EQ (load (b).messageSystemRunning(), 0u);
}

TEST (BundleExports, EachDeliverableOpensItsOwnProcessor)
{
    // What each deliverable's processor shows: an effect's from its own
    // descriptor (its name in capitals, its table and its factory presets),
    // the chain's from its three stages and its programs.
    struct Expected
    {
        juce::String processor;
        size_t parameters;
        uint32_t programs;
        juce::String firstParameter;
    };
    // Returns nullopt for a name that is neither the chain nor a listed effect, so the assert
    // below can say where expectations belong.
    const auto expectedOf = [] (const juce::String& name) -> std::optional<Expected>
    {
        if (name == "Marvane Chain")
            return Expected { "MARVANE CHAIN", 85, 7, "order" };
        for (const auto* p : Effects::all)
            if (name == p->plugin.name)
                return Expected { name.toUpperCase(),
                                  p->paramDefs().size(),
                                  static_cast<uint32_t> (p->presets().size()),
                                  p->paramDefs().front().id };
        return std::nullopt;
    };

    for (const auto& name : deliverableNames())
    {
        SCOPED_TRACE (name);
        const auto e = expectedOf (name);
        ASSERT_TRUE (e.has_value()) << name << " is neither an effect of MARVANE_EFFECTS nor the chain: "
                                    << "give it its expectations in tests/platform/BundleExportsTest.cpp";
        auto unit = open (load (bundle (pluginDir(), name)));
        const auto props = unit->properties();
        EXPECT_EQ (juce::String (props.name), e->processor);
        EXPECT_DOUBLE_EQ (props.tailSeconds, 2.0);
        EXPECT_EQ (props.midiInputs + props.midiOutputs, 0u);
        EXPECT_EQ (unit->parameters().size(), e->parameters);
        EXPECT_EQ (unit->api().presetCount (unit->handle()), e->programs);
        EXPECT_EQ (unit->currentPreset(), 0);
        // Asserted before front() is used, so an empty parameter list stops the test instead of
        // being read.
        ASSERT_FALSE (unit->parameters().empty());
        EXPECT_EQ (juce::String (unit->parameters().front().identifier), e->firstParameter);
        // The numeric parameter id is the identifier's hashCode with the top bit cleared, which
        // keeps it within 0 to 0x7fffffff.
        EXPECT_EQ (unit->parameters().front().id,
                   static_cast<uint32_t> (e->firstParameter.hashCode()) & 0x7fffffffu);
        // Of these two argument pairs, only (1, 1) is accepted.
        EXPECT_EQ (unit->api().supportsFormat (unit->handle(), 2, 1), MV_ERR_FORMAT_NOT_SUPPORTED);
        EXPECT_EQ (unit->api().supportsFormat (unit->handle(), 1, 1), MV_OK);
    }
}

TEST (BundleExports, HostResetLeavesTheSoundRinging)
{
    for (const auto& b : builtBundles())
    {
        SCOPED_TRACE (b.name);
        juce::AudioBuffer<float> outputs[2];
        // Two runs on the same signal: run 0 plays straight through, run 1 calls the host's reset
        // after 4800 frames, which is 10 blocks of 480.
        for (int withReset = 0; withReset < 2; ++withReset)
        {
            // Each run opens a fresh unit, so both start from the same state.
            auto unit = open (load (b));
            ASSERT_EQ (unit->initialize (48000.0, 2, 480), MV_OK);
            outputs[withReset] = testSignal (2, 9600);
            for (int start = 0; start < 9600; start += 480)
            {
                if (withReset == 1 && start == 4800)
                {
                    ASSERT_EQ (unit->api().reset (unit->handle()), MV_OK);
                }
                float* ch[] = { outputs[withReset].getWritePointer (0, start),
                                outputs[withReset].getWritePointer (1, start) };
                ASSERT_EQ (unit->render (ch, 2, 480), MV_OK);
            }
        }
        // Only the second half of channel 0 is compared. Equal samples there show that reset did
        // not cut off what was still sounding.
        for (int i = 4800; i < 9600; ++i)
            ASSERT_EQ (outputs[0].getSample (0, i), outputs[1].getSample (0, i)) << i;
    }
}
