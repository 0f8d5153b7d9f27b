#include "core/CachedCoefficient.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST (CachedCoefficient, RunsTheFormulaOnlyWhenTheArgumentChangesBitForBit)
{
    dsp::CachedCoefficient cached;
    int calls = 0;
    auto formula = [&calls] (float x)
    {
        ++calls;
        return std::exp (x);
    };

    struct Step
    {
        float argument;
        int callsAfter;
    };
    const Step steps[] = {
        { 1.0f, 1 },               // the first call always computes
        { 1.0f, 1 },               // a settled control reuses it
        { 2.0f, 2 },               // a moving one does not
        { 0.0f, 3 }, { -0.0f, 4 }, // equal as floats, but another bit pattern
        { NAN, 5 },  { NAN, 5 },   // the same NaN pattern is the same argument
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.argument);
        const float value = cached.get (s.argument, formula);
        EXPECT_EQ (calls, s.callsAfter);
        if (!std::isnan (s.argument))
        {
            EXPECT_EQ (value, std::exp (s.argument));
        }
    }

    cached.clear(); // something else the formula reads has changed
    cached.get (NAN, formula);
    EXPECT_EQ (calls, 6);
}
} // namespace
