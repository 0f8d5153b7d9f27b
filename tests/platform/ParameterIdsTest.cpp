// The numeric ids under which a host finds a processor's parameters.

#include "platform/ParameterIds.h"

#include "support/TreeHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** A parameter with no text identifier, as a processor may still have. */
class Bare final : public juce::AudioProcessorParameter
{
public:
    float getValue() const override { return 0.0f; }
    void setValue (float) override {}
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int) const override { return "Bare"; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String&) const override { return 0.0f; }
};

uint32_t hashed (const char* identifier)
{
    return static_cast<uint32_t> (juce::String (identifier).hashCode()) & 0x7fffffffu;
}

juce::AudioProcessorValueTreeState::ParameterLayout layout (std::initializer_list<const char*> identifiers)
{
    juce::AudioProcessorValueTreeState::ParameterLayout l;
    for (const char* identifier : identifiers)
        l.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { identifier, 1 }, identifier, 0.0f, 1.0f, 0.5f));
    return l;
}
} // namespace

TEST (ParameterIds, HashOfTheIdentifierWithTheTopBitClear)
{
    // "Aa" and "BB" hash alike; a hash with its top bit set comes out positive.
    ASSERT_EQ (juce::String ("Aa").hashCode(), juce::String ("BB").hashCode());
    ASSERT_LT (juce::String ("lfo rate").hashCode(), 0);

    TreeHost host (layout ({ "cutoff1", "lfo rate", "Aa", "BB" }));
    auto* bare = new Bare();
    host.addParameter (bare);
    const auto& all = host.getParameters();
    const ParameterIds ids (all);

    struct Case
    {
        uint32_t id;
        juce::AudioProcessorParameter* found;
    };
    const Case cases[] = {
        { hashed ("cutoff1"), all[0] },
        { hashed ("lfo rate"), all[1] },
        { hashed ("Aa"), all[2] }, // the first of two with the same id
        { 4u, bare },
        { hashed ("missing"), nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_LT (c.id, 0x80000000u);
        EXPECT_EQ (ids.find (c.id), c.found);
    }
    EXPECT_EQ (ids.ids(),
               (std::vector<uint32_t> { hashed ("cutoff1"), hashed ("lfo rate"), hashed ("Aa"), hashed ("BB"), 4u }));
}
