// The reading that both processors restore by and marvane warns and shows
// by: what counts as a plain number, as an index, and the legal value a
// stored number gives a parameter.

#include "core/StatePolicy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

namespace
{
// Expected result for exponents too large for a double, and an input to legalValue at both ends of
// a range.
constexpr double inf = std::numeric_limits<double>::infinity();

// plainNumber takes surrounding spaces, a leading plus, a bare leading or trailing point and
// either exponent letter. It refuses spellings of nan and inf, hex, a decimal comma, units and
// inner spaces. An exponent too large gives plus or minus infinity and one too small gives 0,
// rather than being refused.
TEST (StatePolicy, PlainNumbers)
{
    struct Case
    {
        const char* text;
        std::optional<double> number;
    };
    const Case cases[] = {
        { "900", 900.0 },
        { " 900", 900.0 },
        { "+900", 900.0 },
        { "900 ", 900.0 },
        { "-12", -12.0 },
        { "0.5", 0.5 },
        { ".5", 0.5 },
        { "5.", 5.0 },
        { "1e-05", 1.0e-5 },
        { "7E+2", 700.0 },
        { "2.0", 2.0 },
        { "1e40", 1.0e40 },
        { "1e400", inf },
        { "-1e400", -inf },
        { "1e-400", 0.0 },
        { "1e99999999999", inf },
        { "0e99999999999", 0.0 },
        { "1e-99999999999", 0.0 },
        { "", std::nullopt },
        { " ", std::nullopt },
        { "50 %", std::nullopt },
        { "0,5", std::nullopt },
        { "nan", std::nullopt },
        { "inf", std::nullopt },
        { "-inf", std::nullopt },
        { "0x10", std::nullopt },
        { "1e", std::nullopt },
        { "1e+", std::nullopt },
        { "+-1", std::nullopt },
        { ".", std::nullopt },
        { "1 2", std::nullopt },
        { "--1", std::nullopt },
        { "e5", std::nullopt },
        { "900Hz", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto number = StatePolicy::plainNumber (c.text);
        // ASSERT rather than EXPECT: if the presence differs, the dereference below would read an
        // empty optional, so the whole test stops at the first such case.
        ASSERT_EQ (number.has_value(), c.number.has_value());
        if (number)
        {
            // Compared exactly, so "1e-05" must give the very double that the literal 1.0e-5 does.
            EXPECT_EQ (*number, *c.number);
        }
    }
}

// An index is any plain number whose value is whole and fits int: "2.0" gives 2 and "1e3" gives
// 1000. One past either end of int is refused rather than wrapped, as are 1.5, words and infinity.
TEST (StatePolicy, IndicesAreWholeNumbersThatFit32Bits)
{
    struct Case
    {
        const char* text;
        std::optional<int> index;
    };
    const Case cases[] = {
        { "0", 0 },
        { "99", 99 },
        { "-5", -5 },
        { "2.0", 2 },
        { "+3", 3 },
        { " 4 ", 4 },
        { "1e3", 1000 },
        { "2147483647", 2147483647 },
        { "-2147483648", -2147483647 - 1 },
        { "2147483648", std::nullopt },
        { "-2147483649", std::nullopt },
        { "99999999999999", std::nullopt },
        { "1.5", std::nullopt },
        { "two", std::nullopt },
        { "", std::nullopt },
        { "1e400", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (StatePolicy::index (c.text), c.index);
    }
}

TEST (StatePolicy, LegalValuesAreLimitedAndOnAStep)
{
    const StatePolicy::Parameter frequency { "cutoff1", 20.0f, 20000.0f, 0.0f, 1200.0f };
    const StatePolicy::Parameter toggle { "bypass", 0.0f, 1.0f, 1.0f, 0.0f };
    const StatePolicy::Parameter choice { "order", 0.0f, 5.0f, 1.0f, 0.0f };
    struct Case
    {
        // A reference: each case points at one of the three Parameters above, which outlive the
        // array.
        const StatePolicy::Parameter& parameter;
        double number;
        float legal;
    };
    const Case cases[] = {
        { frequency, 900.0, 900.0f }, { frequency, 1.0e40, 20000.0f }, { frequency, inf, 20000.0f },
        { frequency, -5.0, 20.0f },   { frequency, -inf, 20.0f },      { frequency, 20000.0000001, 20000.0f },
        { toggle, 0.6, 1.0f },        { toggle, 0.5, 1.0f },           { toggle, 0.49, 0.0f },
        { toggle, 0.3, 0.0f },        { toggle, 7.0, 1.0f },           { toggle, -1.0, 0.0f },
        { choice, 2.5, 3.0f },        { choice, 2.4, 2.0f },           { choice, 9.0, 5.0f },
        { choice, -0.7, 0.0f },       { choice, 1.0e40, 5.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter.id + " " + juce::String (c.number));
        EXPECT_EQ (StatePolicy::legalValue (c.parameter, c.number), c.legal);
    }
}

// read makes one entry per child of the root, in document order, with the matched parameter's
// index or -1. Traced: 500 lies in range (replaced), 0.6 rounds to 1 (stepped), "50 %" keeps mix's
// 0.7 (notANumber). An unknown id and a non-PARAM element are ignored. The second cutoff1 clamps
// 1e40 to 20000 (limited), and a PARAM without value keeps drive's 0.2 (noValue).
TEST (StatePolicy, EachEntryIsTakenByTheRules)
{
    const std::vector<StatePolicy::Parameter> params { { "cutoff1", 20.0f, 20000.0f, 0.0f, 1200.0f },
                                                       { "bypass", 0.0f, 1.0f, 1.0f, 0.0f },
                                                       { "mix", 0.0f, 1.0f, 0.0f, 0.7f },
                                                       { "drive", 0.0f, 1.0f, 0.0f, 0.2f } };
    const auto xml = juce::parseXML (R"(<STATE program="7" slot0="x">)"
                                     R"(<PARAM id="cutoff1" value="500"/><PARAM id="bypass" value="0.6"/>)"
                                     R"(<PARAM id="mix" value="50 %"/><PARAM id="nosuch" value="1"/>)"
                                     R"(<OTHER id="drive" value="1"/><PARAM id="cutoff1" value="1e40"/>)"
                                     R"(<PARAM id="drive"/></STATE>)");
    ASSERT_NE (xml, nullptr);
    const auto r = StatePolicy::read (*xml, params);

    using T = StatePolicy::Taken;
    struct Expected
    {
        int parameter;
        T taken;
        float value;
    };
    // value is not compared for ignored entries, so their 0.0f is only a filler.
    const Expected expected[] = { { 0, T::replaced, 500.0f }, { 1, T::stepped, 1.0f },  { 2, T::notANumber, 0.7f },
                                  { -1, T::ignored, 0.0f },   { -1, T::ignored, 0.0f }, { 0, T::limited, 20000.0f },
                                  { 3, T::noValue, 0.2f } };
    ASSERT_EQ (r.entries.size(), std::size (expected));
    for (size_t i = 0; i < r.entries.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (r.entries[i].parameter, expected[i].parameter);
        EXPECT_EQ (r.entries[i].taken, expected[i].taken);
        if (expected[i].taken != T::ignored)
        {
            EXPECT_EQ (r.entries[i].value, expected[i].value);
        }
    }
    // setBy gives, per parameter, the last entry that decided its value. cutoff1 goes to entry 5,
    // not 0, so a later duplicate wins. Entries that fell back to a default still count, as mix
    // and drive show.
    EXPECT_EQ (r.setBy, (std::vector<int> { 5, 1, 2, 6 }));

    // A single effect's state has a program only; slot0 is none of its indices.
    ASSERT_EQ (r.indices.size(), 1u);
    EXPECT_EQ (r.indexValue ("program"), 7);
    EXPECT_TRUE (r.indices[0].asWritten);

    // With a chain root the slot attributes are read as indices as well as program. A program one
    // past int range becomes 0 and is marked as not written; 99999, -5 and "2.0" are kept as
    // written.
    const auto chain = juce::parseXML (R"(<chain program="2147483648" slot0="99999" slot1="-5" slot2="2.0"/>)");
    const auto c = StatePolicy::read (*chain, params);
    ASSERT_EQ (c.indices.size(), 4u);
    EXPECT_EQ (c.indexValue ("program"), 0);
    EXPECT_FALSE (c.indices[0].asWritten);
    EXPECT_EQ (c.indexValue ("slot0"), 99999);
    EXPECT_EQ (c.indexValue ("slot1"), -5);
    EXPECT_EQ (c.indexValue ("slot2"), 2);
    // No PARAM children, so no parameter is set by any entry.
    EXPECT_EQ (c.setBy, (std::vector<int> { -1, -1, -1, -1 }));
}
} // namespace
