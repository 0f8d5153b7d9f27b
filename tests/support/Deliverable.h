#pragma once

#include "MarvaneEffects.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

/** What each single-effect deliverable pairs with its engine E: the
    descriptor its factory passes, and what that should show, worked out from
    the effect's own data: its layout, its title (its name in capitals) and
    its number of programs (its factory presets). */
template<class E>
struct Deliverable
{
    static const ProductDescriptor& product() { return Effects::productOf<E>(); }
    static const Gen::ProductLayout& layout() { return product().layout; }
    static juce::String title() { return juce::String (product().plugin.name).toUpperCase(); }
    static int programs() { return static_cast<int> (product().presets().size()); }
};

namespace detail
{
template<class Tuple>
struct TestTypesOf;

template<class... E>
struct TestTypesOf<std::tuple<E...>>
{
    using type = ::testing::Types<E...>;
};
} // namespace detail

/** Every effect's engine class, for typed test suites:
    TYPED_TEST_SUITE (Suite, EffectEngines, EffectNames). */
using EffectEngines = detail::TestTypesOf<Effects::Engines>::type;

/** Names a typed test after its effect ("Vorsk") rather than its index. */
struct EffectNames
{
    template<class E>
    static std::string GetName (int)
    {
        return Effects::productOf<E>().stageName;
    }
};

/** A suite run once per effect: TEST_P (Suite, ...) over GetParam(), the
    effect's descriptor, with
    INSTANTIATE_TEST_SUITE_P (EveryEffect, Suite, ::testing::ValuesIn (Effects::all), effectName). */
using EachEffect = ::testing::TestWithParam<const ProductDescriptor*>;

/** Names a value-parameterised test after its effect ("Vorsk"). */
inline std::string effectName (const ::testing::TestParamInfo<const ProductDescriptor*>& info)
{
    return info.param->stageName;
}

/** Shows an effect in a test's name and messages as its name. */
inline void PrintTo (const ProductDescriptor* product, std::ostream* os) { *os << product->plugin.name; }
