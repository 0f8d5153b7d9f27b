/*
 * Tests `ParamUtil`, which turns `ParamDef` tables into JUCE parameters. It covers per-kind value
 * texts and text readers, logarithmic ranges, exact plain-value setting through `PlainParameter`,
 * binding a cache of raw value pointers, applying factory presets, and bounds-checked lookup of
 * table rows and names. Most tests build a layout with `layoutOf` and host it in a `TreeHost`.
 * They drive the parameters the way a host or the plug-in would, then read back the tree's raw
 * values, normalised values and texts. Two parameterised suites hold the formatting and reading
 * cases as rows, so a new case is one more row.
 */
#include "core/ParamUtil.h"
#include "core/TamselEngine.h"
#include "support/TreeHost.h"

#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <optional>
#include <utility>
#include <vector>

namespace
{
// One formatting case: a kind, a plain value and the exact text it must print as.
struct TextCase
{
    PKind kind;
    float value;
    const char* text;
};

// gtest prints a failing parameter with this. The kind shows as its underlying integer.
std::ostream& operator<< (std::ostream& os, const TextCase& c)
{
    return os << "kind " << static_cast<int> (c.kind) << " value " << c.value;
}

class ValueText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P (ValueText, IsExactlyAsShown)
{
    const auto& c = GetParam();
    // `formatter(kind)` returns a callable taking the plain value and a length. Every expected
    // text is longer than 3 characters, so that length does not shorten the output.
    EXPECT_EQ (ParamUtil::formatter (c.kind) (c.value, 3).toStdString(), c.text);
}

INSTANTIATE_TEST_SUITE_P (
    ParamUtil,
    ValueText,
    ::testing::Values (TextCase { PKind::Linear, 0.7f, "70 %" },
                       TextCase { PKind::Linear, 0.125f, "12 %" }, // 12.5 goes to the even 12
                       TextCase { PKind::Linear, 0.135f, "14 %" },
                       TextCase { PKind::Linear, 0.0f, "0 %" },
                       TextCase { PKind::Linear, 1.0f, "100 %" },
                       TextCase { PKind::Frequency, 1200.0f, "1.20 kHz" },
                       TextCase { PKind::Frequency, 0.6f, "0.60 Hz" },
                       TextCase { PKind::Frequency, 110.0f, "110 Hz" },
                       TextCase { PKind::Frequency, 440.5f, "440.5 Hz" },
                       TextCase { PKind::Frequency, 999.99f, "999.99 Hz" },
                       TextCase { PKind::Frequency, 1000.0f, "1.00 kHz" },
                       TextCase { PKind::Frequency, 20000.0f, "20.00 kHz" },
                       TextCase { PKind::Frequency, 9.999f, "10.00 Hz" },
                       TextCase { PKind::Frequency, 10.0f, "10 Hz" },
                       TextCase { PKind::Frequency, 0.02f, "0.02 Hz" },
                       TextCase { PKind::Time, 8.0f, "8.0 ms" },
                       TextCase { PKind::Time, 80.0f, "80 ms" },
                       TextCase { PKind::Time, 12.5f, "12.5 ms" },
                       TextCase { PKind::Time, 9.99f, "10.0 ms" },
                       TextCase { PKind::Time, 10.0f, "10 ms" },
                       TextCase { PKind::Time, 0.2f, "0.2 ms" },
                       TextCase { PKind::Time, 250.0f, "250 ms" },
                       TextCase { PKind::Decibels, -0.3f, "-0.3 dB" },
                       TextCase { PKind::Decibels, 0.0f, "0.0 dB" },
                       TextCase { PKind::Decibels, -24.0f, "-24.0 dB" },
                       TextCase { PKind::Decibels, -0.03f, "-0.0 dB" },
                       TextCase { PKind::Shape, 0.0f, "Sine" },
                       TextCase { PKind::Shape, 0.04f, "Sine" },
                       TextCase { PKind::Shape, 0.05f, "0.05" }, // exactly 0.05 away is not close enough
                       TextCase { PKind::Shape, 1.0f, "Triangle" },
                       TextCase { PKind::Shape, 1.96f, "Saw" },
                       TextCase { PKind::Shape, 2.5f, "2.50" }, // nearest is the even 2, 0.5 away
                       TextCase { PKind::Shape, 3.0f, "Square" },
                       TextCase { PKind::Shape, 4.0f, "S&H" },
                       TextCase { PKind::FilterBlend, 0.0f, "LP" },
                       TextCase { PKind::FilterBlend, 0.1f, "LP/BP" },
                       TextCase { PKind::FilterBlend, 0.4f, "BP" },
                       TextCase { PKind::FilterBlend, 0.6f, "BP/HP" },
                       TextCase { PKind::FilterBlend, 0.9f, "HP" },
                       TextCase { PKind::FilterBlend, 1.0f, "HP" },
                       TextCase { PKind::Octaves, 0.5f, "3.0 oct" },
                       TextCase { PKind::Octaves, 1.0f, "6.0 oct" },
                       TextCase { PKind::Pulse, 0.04f, "Smooth" },
                       TextCase { PKind::Pulse, 0.05f, "5 % Pulse" },
                       TextCase { PKind::Pulse, 0.5f, "50 % Pulse" },
                       TextCase { PKind::Pulse, 0.95f, "95 % Pulse" },
                       TextCase { PKind::Pulse, 0.96f, "Hard Pulse" },
                       TextCase { static_cast<PKind> (42), 0.7f, "70 %" })); // unknown kinds read as Linear

// A locale that writes "," as the decimal point; value texts must not follow it.
struct CommaDecimal : std::numpunct<char>
{
    // Only the decimal point is overridden; all other number formatting keeps `numpunct`'s
    // defaults.
    char do_decimal_point() const override { return ','; }
};

TEST (ParamUtil, ValueTextsIgnoreTheGlobalLocale)
{
    // `std::locale::global` returns the locale it replaces, which is kept for the restore. The
    // locale owns the new facet.
    const auto previous = std::locale::global (std::locale (std::locale::classic(), new CommaDecimal));
    const auto khz = ParamUtil::formatter (PKind::Frequency) (1200.0f, 0);
    const auto hz = ParamUtil::formatter (PKind::Frequency) (440.5f, 0);
    const auto db = ParamUtil::formatter (PKind::Decibels) (-0.3f, 0);
    // The old locale is restored before any check, so the tests after this one run under it.
    std::locale::global (previous);

    EXPECT_EQ (khz, "1.20 kHz");
    EXPECT_EQ (hz, "440.5 Hz");
    EXPECT_EQ (db, "-0.3 dB");
}

TEST (ParamUtil, LogRangeMapsGeometricallyAndSnapsToItsBounds)
{
    // 20 Hz to 20 kHz: the midpoint is the geometric mean, sqrt(20 × 20000) ≈ 632.456, not the
    // arithmetic 10010.
    const auto range = ParamUtil::logRange (20.0f, 20000.0f);

    EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.0f), 20.0f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (1.0f), 20000.0f);
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 632.456f, 0.001f);
    EXPECT_NEAR (range.convertTo0to1 (632.456f), 0.5f, 1.0e-6f);

    // Out-of-range values snap to the nearer bound; in-range ones are left as they are.
    EXPECT_FLOAT_EQ (range.snapToLegalValue (10.0f), 20.0f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (30000.0f), 20000.0f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (440.0f), 440.0f);

    // Interval 0 keeps the range continuous. Skew stays at 1, so the geometric mapping does not
    // come from JUCE's skew factor.
    EXPECT_EQ (range.interval, 0.0f);
    EXPECT_EQ (range.skew, 1.0f);
}

// A small table that exercises every branch of addParams.
const std::vector<ParamDef>& modelDefs()
{
    // Static, so the returned reference stays valid across calls. The three toggles cover a
    // default of 1, a default of exactly 0.5, and bypass.
    static const std::vector<ParamDef> defs {
        { "gain", "Gain", 0.0f, 1.0f, 0.5f, PKind::Linear },
        { "freq", "Freq", 20.0f, 20000.0f, 1000.0f, PKind::Frequency },
        { "time", "Time", 0.2f, 250.0f, 8.0f, PKind::Time },
        { "level", "Level", -24.0f, 24.0f, 0.0f, PKind::Decibels },
        { "on", "On", 0.0f, 1.0f, 1.0f, PKind::Toggle },
        { "half", "Half", 0.0f, 1.0f, 0.5f, PKind::Toggle },
        { "bypass", "Bypass", 0.0f, 1.0f, 0.0f, PKind::Toggle },
    };
    return defs;
}

// With the default empty prefixes, ids and names come out exactly as in the table.
juce::AudioProcessorValueTreeState::ParameterLayout
layoutOf (const std::vector<ParamDef>& defs, const juce::String& idPrefix = {}, const juce::String& namePrefix = {})
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    ParamUtil::addParams (layout, defs, idPrefix, namePrefix);
    return layout;
}

TEST (ParamUtil, AddParamsCreatesOneParameterPerDefinitionInOrder)
{
    TreeHost host (layoutOf (modelDefs(), "x_", "Ex "));
    const auto& params = host.getParameters();
    // JUCE's parameter array is indexed and sized by `int`, hence the casts between it and the
    // table's `size_t`.
    ASSERT_EQ (params.size(), static_cast<int> (modelDefs().size()));

    for (size_t i = 0; i < modelDefs().size(); ++i)
    {
        SCOPED_TRACE (modelDefs()[i].id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[static_cast<int> (i)]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), juce::String ("x_") + modelDefs()[i].id);
        EXPECT_EQ (p->getName (100), juce::String ("Ex ") + modelDefs()[i].name);
        // Every parameter is built with version hint 1 and no label. Units appear in the value
        // texts, such as "kHz" or "ms", instead.
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getLabel(), juce::String());
        const bool isToggle = modelDefs()[i].kind == PKind::Toggle;
        // Toggle rows must become `AudioParameterBool` and every other kind `AudioParameterFloat`;
        // exactly one of the two casts succeeds.
        EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (p) != nullptr, isToggle);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterFloat*> (p) != nullptr, !isToggle);
    }
}

TEST (ParamUtil, AddParamsSetsDefaultsRangesAndTexts)
{
    TreeHost host (layoutOf (modelDefs()));
    auto& tree = host.tree;

    // A toggle is on by default only when its default is above 0.5.
    EXPECT_EQ (tree.getRawParameterValue ("on")->load(), 1.0f);
    // The 0.5 default is not above 0.5, so "half" starts off, with raw value 0 rather than the
    // table's 0.5.
    EXPECT_EQ (tree.getRawParameterValue ("half")->load(), 0.0f);
    EXPECT_EQ (tree.getParameter ("on")->getCurrentValueAsText(), "On");
    EXPECT_EQ (tree.getParameter ("half")->getCurrentValueAsText(), "Off");

    EXPECT_FLOAT_EQ (tree.getRawParameterValue ("gain")->load(), 0.5f);
    EXPECT_FLOAT_EQ (tree.getRawParameterValue ("freq")->load(), 1000.0f);

    // Frequency and Time are logarithmic, everything else linear and continuous.
    auto* freq = tree.getParameter ("freq");
    // freq spans 20 to 20000, so normalised 0.5 maps to sqrt(20 × 20000) ≈ 632.456.
    EXPECT_NEAR (freq->convertFrom0to1 (0.5f), 632.456f, 0.001f);
    auto* time = tree.getParameter ("time");
    // time spans 0.2 to 250, so the midpoint is sqrt(50) ≈ 7.071 ms rather than 125.1 ms.
    EXPECT_NEAR (time->convertFrom0to1 (0.5f), std::sqrt (0.2f * 250.0f), 0.001f);
    auto* level = tree.getParameter ("level");
    // level is linear over -24 to 24: -24 + 0.25 × 48 = -12.
    EXPECT_FLOAT_EQ (level->convertFrom0to1 (0.25f), -12.0f);
    // gain's range is 0 to 1, so normalised and plain values coincide.
    EXPECT_FLOAT_EQ (tree.getParameter ("gain")->convertFrom0to1 (0.123f), 0.123f);

    // Hosts and sliders get the kind's texts.
    EXPECT_EQ (freq->getCurrentValueAsText(), "1.00 kHz");
    EXPECT_EQ (time->getCurrentValueAsText(), "8.0 ms");
    EXPECT_EQ (level->getText (level->convertTo0to1 (-0.3f), 0), "-0.3 dB");

    // Typed-in values read as the texts print, and bare numbers as plain values.
    EXPECT_NEAR (freq->convertFrom0to1 (freq->getValueForText ("900")), 900.0f, 0.01f);
    // A bare number is taken as hertz, while the "kHz" suffix multiplies by 1000, so 4.08 becomes
    // 4080.
    EXPECT_NEAR (freq->convertFrom0to1 (freq->getValueForText ("4.08 kHz")), 4080.0f, 0.01f);
}

// One reading case: a kind, the typed text, and the plain value it must yield, if any.
struct ReadCase
{
    PKind kind;
    const char* text;
    std::optional<float> value; // nothing: the text names no value
};

std::ostream& operator<< (std::ostream& os, const ReadCase& c)
{
    return os << "kind " << static_cast<int> (c.kind) << " \"" << c.text << "\"";
}

class TypedText : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P (TypedText, ReadsWhatTheTextsShowAndBareNumbersAsPlainValues)
{
    const auto& c = GetParam();
    // `reading(kind)` returns a callable from text to an optional plain value. The text goes
    // through `fromUTF8`, as a typed entry would arrive.
    const auto value = ParamUtil::reading (c.kind) (juce::String::fromUTF8 (c.text));
    // Presence must match first; a value is compared only when one is expected.
    ASSERT_EQ (value.has_value(), c.value.has_value());
    if (c.value)
    {
        EXPECT_FLOAT_EQ (*value, *c.value);
    }
}

// Shorthand for the rows that must yield no value.
const auto none = std::optional<float>();

// Unit suffixes ignore case, and the space before them is optional. "k" multiplies by 1000. "oct"
// divides by 6, so 1.8 oct reads as 0.3. The blend names map to quarter steps, and shape names map
// to steps 0 to 4 after trimming. A percent value is divided by 100. Toggles take on/off, yes/no,
// true/false and the numbers 1 and 0 only. A bare number passes through unscaled, so Linear "30"
// is 30, not 0.3. Rejected inputs are hex, a comma decimal, a foreign unit, non-finite values or
// those past float range, repeated suffixes or signs, and unknown or mixed names.
INSTANTIATE_TEST_SUITE_P (ParamUtil,
                          TypedText,
                          ::testing::Values (
                              // The texts the parameters print.
                              ReadCase { PKind::Linear, "30 %", 0.3f },
                              ReadCase { PKind::Linear, "30%", 0.3f },
                              ReadCase { PKind::Frequency, "4.08 kHz", 4080.0f },
                              ReadCase { PKind::Frequency, "4.08 KHZ", 4080.0f },
                              ReadCase { PKind::Frequency, "4.08k", 4080.0f },
                              ReadCase { PKind::Frequency, "440.5 Hz", 440.5f },
                              ReadCase { PKind::Frequency, "0.60 Hz", 0.6f },
                              ReadCase { PKind::Time, "250 ms", 250.0f },
                              ReadCase { PKind::Time, "8.0ms", 8.0f },
                              ReadCase { PKind::Decibels, "-6.0 dB", -6.0f },
                              ReadCase { PKind::Decibels, "+3 db", 3.0f },
                              ReadCase { PKind::FilterBlend, "LP", 0.0f },
                              ReadCase { PKind::FilterBlend, "LP/BP", 0.25f },
                              ReadCase { PKind::FilterBlend, "bp", 0.5f },
                              ReadCase { PKind::FilterBlend, "BP/HP", 0.75f },
                              ReadCase { PKind::FilterBlend, "HP", 1.0f },
                              ReadCase { PKind::Shape, "Sine", 0.0f },
                              ReadCase { PKind::Shape, "S&H", 4.0f },
                              ReadCase { PKind::Shape, " square ", 3.0f },
                              ReadCase { PKind::Shape, "2.50", 2.5f },
                              ReadCase { PKind::Octaves, "1.8 oct", 0.3f },
                              ReadCase { PKind::Octaves, "6.0 oct", 1.0f },
                              ReadCase { PKind::Pulse, "Smooth", 0.0f },
                              ReadCase { PKind::Pulse, "Hard Pulse", 1.0f },
                              ReadCase { PKind::Pulse, "50 % Pulse", 0.5f },
                              ReadCase { PKind::Pulse, "5%", 0.05f },
                              ReadCase { PKind::Toggle, "On", 1.0f },
                              ReadCase { PKind::Toggle, "off", 0.0f },
                              ReadCase { PKind::Toggle, "YES", 1.0f },
                              ReadCase { PKind::Toggle, "false", 0.0f },
                              ReadCase { PKind::Toggle, "1", 1.0f },
                              ReadCase { PKind::Toggle, "0.0", 0.0f },
                              // A bare number is a plain value, as ever, even outside the range.
                              ReadCase { PKind::Linear, "0.3", 0.3f },
                              ReadCase { PKind::Linear, "30", 30.0f },
                              ReadCase { PKind::Frequency, "900", 900.0f },
                              ReadCase { PKind::Frequency, "1e3", 1000.0f },
                              ReadCase { PKind::Frequency, "99999", 99999.0f },
                              ReadCase { PKind::Time, ".5", 0.5f },
                              ReadCase { PKind::Decibels, "-24", -24.0f },
                              ReadCase { PKind::Octaves, "0.5", 0.5f },
                              ReadCase { PKind::Pulse, "0.5", 0.5f },
                              ReadCase { PKind::FilterBlend, "0.12", 0.12f },
                              // Nothing else.
                              ReadCase { PKind::Frequency, "0x3E8", none },
                              ReadCase { PKind::Frequency, "abc", none },
                              ReadCase { PKind::Frequency, "", none },
                              ReadCase { PKind::Frequency, "1,5", none },
                              ReadCase { PKind::Frequency, "6 dB", none },
                              ReadCase { PKind::Frequency, "k", none },
                              ReadCase { PKind::Linear, "nan", none },
                              ReadCase { PKind::Linear, "inf", none },
                              ReadCase { PKind::Linear, "-infinity", none },
                              ReadCase { PKind::Linear, "1e39", none }, // beyond any float
                              ReadCase { PKind::Linear, "1e999", none },
                              ReadCase { PKind::Linear, "30 % %", none },
                              ReadCase { PKind::Linear, "--3", none },
                              ReadCase { PKind::Time, "2 s", none },
                              ReadCase { PKind::Toggle, "0.5", none },
                              ReadCase { PKind::Toggle, "2", none },
                              ReadCase { PKind::Toggle, "-1", none },
                              ReadCase { PKind::Toggle, "maybe", none },
                              ReadCase { PKind::Shape, "Sawtooth", none },
                              ReadCase { PKind::FilterBlend, "LP/HP", none },
                              ReadCase { PKind::Pulse, "50 % Smooth", none }));

TEST (ParamUtil, ChoiceReadsStepNamesInAnyCaseAndWholeStepNumbers)
{
    // Step names map to their index and ignore case and surrounding space. Whole numbers are taken
    // as an index without limits; fractions, unknown names and hex give no value.
    const auto read = ParamUtil::choiceReading ({ "Red", "Green", "Blue" });
    EXPECT_EQ (read ("green"), 1.0f);
    EXPECT_EQ (read (" Blue "), 2.0f);
    EXPECT_EQ (read ("0"), 0.0f);
    EXPECT_EQ (read ("7"), 7.0f); // a step number, not limited here
    EXPECT_FALSE (read ("1.5").has_value());
    EXPECT_FALSE (read ("Purple").has_value());
    EXPECT_FALSE (read ("0x1").has_value());
}

// Through JUCE's value-from-text, as the plug-in clients call it: a text that
// names no value keeps the current one; an out-of-range one is limited.
TEST (ParamUtil, ValueFromTextKeepsTheCurrentValueForTextThatNamesNone)
{
    TreeHost host (layoutOf (modelDefs()));
    auto& tree = host.tree;
    auto* freq = tree.getParameter ("freq");
    auto* on = tree.getParameter ("on");
    // 440 Hz gives the unreadable texts below a value they can be seen to keep.
    freq->setValueNotifyingHost (freq->convertTo0to1 (440.0f));

    EXPECT_NEAR (freq->convertFrom0to1 (freq->getValueForText ("0x3E8")), 440.0f, 0.01f);
    EXPECT_NEAR (freq->convertFrom0to1 (freq->getValueForText ("garbage")), 440.0f, 0.01f);
    // 99 kHz is 99000, past the 20000 top, so it is limited to normalised 1.
    EXPECT_EQ (freq->getValueForText ("99 kHz"), 1.0f);
    // "2" names no toggle value, so the result is the current state, which is on here.
    EXPECT_EQ (on->getValueForText ("2"), 1.0f); // on stays on
    EXPECT_EQ (on->getValueForText ("off"), 0.0f);
    on->setValueNotifyingHost (0.0f);
    EXPECT_EQ (on->getValueForText ("2"), 0.0f); // off stays off

    // A three-step choice starting at index 1. A step's normalised value is index / 2, so B is 0.5
    // and C is 1.
    const auto choice = ParamUtil::choice (juce::ParameterID { "order", 1 }, "Order", { "A", "B", "C" }, 1);
    // The call goes through the base class, as a host's would.
    const juce::AudioProcessorParameter& order = *choice;
    EXPECT_EQ (order.getValueForText ("c"), 1.0f);
    EXPECT_EQ (order.getValueForText ("0"), 0.0f);
    EXPECT_EQ (order.getValueForText ("x"), 0.5f); // stays on B
    // Step 9 is past the last step, C, so it is limited to normalised 1.
    EXPECT_EQ (order.getValueForText ("9"), 1.0f);
}

// A host may hand over NaN or an infinity; the parameter keeps its value, for
// the host and for the engine's raw value alike.
TEST (ParamUtil, NonFiniteValuesFromAHostChangeNothing)
{
    auto layout = layoutOf (modelDefs());
    // The choice is added so the check covers float, bool and choice parameters alike.
    layout.add (ParamUtil::choice (juce::ParameterID { "order", 1 }, "Order", { "A", "B", "C" }, 0));
    TreeHost host (std::move (layout));

    // Each parameter is first set to 0.7, a known state. Its normalised value, raw tree value and
    // text are recorded, then NaN and both infinities are fed through both setters.
    for (auto* param : host.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        SCOPED_TRACE (ranged->getParameterID());
        ranged->setValueNotifyingHost (0.7f);
        const float value = ranged->getValue();
        const float raw = host.tree.getRawParameterValue (ranged->getParameterID())->load();
        const auto text = ranged->getCurrentValueAsText();

        for (const float bad : { std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity() })
        {
            ranged->setValueNotifyingHost (bad);
            // `setValue` is the path without host notification; it must reject non-finite input as
            // well.
            ranged->setValue (bad);
            EXPECT_EQ (ranged->getValue(), value);
            EXPECT_EQ (host.tree.getRawParameterValue (ranged->getParameterID())->load(), raw);
            EXPECT_EQ (ranged->getCurrentValueAsText(), text);
        }

        // Every kind of parameter built here must also be a `PlainParameter`, and a NaN plain
        // value must be ignored there too.
        auto* plain = dynamic_cast<PlainParameter*> (param);
        ASSERT_NE (plain, nullptr);
        plain->setPlainValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ (ranged->getValue(), value);
    }
}

// The one exact way in: the legal value nearest the plain value, with no
// round trip through 0..1, and the host told.
TEST (ParamUtil, PlainValuesAreTakenExactly)
{
    TreeHost host (layoutOf (modelDefs()));
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        // Counts `parameterValueChanged` calls, one per change the parameter reports.
        int changes = 0;
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override {}
    } counter;

    auto* freq = host.tree.getParameter ("freq");
    freq->addListener (&counter);
    auto& plain = dynamic_cast<PlainParameter&> (*freq);
    freq->setValueNotifyingHost (0.44f);
    // The raw value after a host-side set is the kind of value a saved state holds and later
    // restores.
    const float saved = host.tree.getRawParameterValue ("freq")->load(); // what a state holds
    freq->setValueNotifyingHost (0.0f);
    plain.setPlainValueNotifyingHost (saved);
    EXPECT_EQ (freq->convertFrom0to1 (freq->getValue()), saved);
    EXPECT_EQ (host.tree.getRawParameterValue ("freq")->load(), saved);
    // Three changes so far: the 0.44 set, the 0.0 set, and the plain restore.
    EXPECT_EQ (counter.changes, 3);
    plain.setPlainValueNotifyingHost (saved);
    EXPECT_EQ (counter.changes, 3); // no change, no message
    // 1e6 is past freq's 20000 top, so the nearest legal value is the maximum, normalised 1.
    plain.setPlainValueNotifyingHost (1.0e6f);
    EXPECT_EQ (freq->getValue(), 1.0f);
    freq->removeListener (&counter);

    auto* on = host.tree.getParameter ("on");
    on->setValueNotifyingHost (0.7f);
    // A plain 1.0 on a toggle reads as on, normalised 1.
    dynamic_cast<PlainParameter&> (*on).setPlainValueNotifyingHost (1.0f);
    EXPECT_EQ (on->getValue(), 1.0f);

    // Every value the tree can hold (every value a state can have saved)
    // reads back exactly, all over the logarithmic ranges, also where the
    // round trip through 0..1 of the value itself lands a float step away.
    int awayAStep = 0;
    // Both logarithmic parameters are swept over 4001 evenly spaced normalised values, each time
    // restoring the resulting raw value through the plain setter.
    for (const char* id : { "freq", "time" })
    {
        auto* param = host.tree.getParameter (id);
        for (int i = 0; i <= 4000; ++i)
        {
            // What the tree holds after a host set the parameter to i / 4000.
            param->setValueNotifyingHost (static_cast<float> (i) / 4000.0f);
            const float value = host.tree.getRawParameterValue (id)->load();
            // Counts the values whose own round trip through 0..1 lands on a different float. The
            // plain setter must still reproduce them exactly.
            awayAStep += param->convertFrom0to1 (param->convertTo0to1 (value)) != value ? 1 : 0;
            dynamic_cast<PlainParameter&> (*param).setPlainValueNotifyingHost (value);
            // ASSERT stops at the first mismatch and prints the id and value, instead of up to
            // 8002 failures.
            ASSERT_EQ (param->convertFrom0to1 (param->getValue()), value) << id << " " << value;
        }
    }
    // At least one such value must occur, or the sweep would never test the case the plain setter
    // exists for.
    EXPECT_GT (awayAStep, 0);
}

TEST (ParamUtil, BindCacheKeepsOneEntryPerDefinitionWithNullForMissingIds)
{
    TreeHost host (layoutOf (modelDefs()));

    auto defs = modelDefs();
    // The inserted row at index 2 has no parameter in the tree; every row after it moves down one
    // place.
    defs.insert (defs.begin() + 2, ParamDef { "missing", "Missing", 0.0f, 1.0f, 0.0f, PKind::Linear });

    ParamCache cache;
    cache.values.push_back (nullptr); // refilling empties the cache first
    // The cache gets one raw pointer per definition, in definition order, with null where the tree
    // has no such id.
    ParamUtil::bindCache (cache, host.tree, defs, {});

    ASSERT_EQ (cache.values.size(), defs.size());
    for (size_t i = 0; i < defs.size(); ++i)
    {
        SCOPED_TRACE (defs[i].id);
        // Index 2 is the inserted "missing" row; every other row must point at the tree's own raw
        // value.
        auto* expected = i == 2 ? nullptr : host.tree.getRawParameterValue (defs[i].id);
        EXPECT_EQ (cache.values[i], expected);
    }
}

TEST (ParamUtil, BindCacheFollowsThePrefix)
{
    TreeHost host (layoutOf (TamselEngine::paramDefs(), "t_", "Tamsel "));
    ParamCache cache;

    ParamUtil::bindCache (cache, host.tree, TamselEngine::paramDefs(), "t_");
    ASSERT_EQ (cache.values.size(), 28u);
    EXPECT_EQ (cache.values[0], host.tree.getRawParameterValue ("t_cutoff1"));
    // 1200 Hz is cutoff1's default, the "1.20 kHz" the table test expects.
    EXPECT_FLOAT_EQ (cache.values[0]->load(), 1200.0f);

    // No "v_" ids exist in this tree, so all 28 entries are null, yet the size still follows the
    // table.
    ParamUtil::bindCache (cache, host.tree, TamselEngine::paramDefs(), "v_");
    ASSERT_EQ (cache.values.size(), 28u);
    for (auto* p : cache.values)
        EXPECT_EQ (p, nullptr);
}

// Each test gets a fresh fixture, so it starts from the Tamsel defaults with no prefix. `host` is
// declared before `tree` because `tree` refers into it.
class ApplyPreset : public ::testing::Test
{
protected:
    TreeHost host { layoutOf (TamselEngine::paramDefs()) };
    juce::AudioProcessorValueTreeState& tree = host.tree;
    const std::vector<ParamDef>& defs = TamselEngine::paramDefs();

    // The plain value the tree holds for `id`.
    float raw (const char* id) { return tree.getRawParameterValue (id)->load(); }

    // Sets a plain value the way a host would: converted to 0..1 and with notification.
    void setPlain (const char* id, float value)
    {
        auto* p = tree.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // Every normalised value ends away from its default: a default above 0.5 goes to 0, and any
    // other goes to 1.
    void moveEverythingAwayFromDefaults()
    {
        for (auto* p : host.getParameters())
            p->setValueNotifyingHost (p->getDefaultValue() > 0.5f ? 0.0f : 1.0f);
    }
};

TEST_F (ApplyPreset, EmptyPresetReturnsAllButBypassToDefaults)
{
    moveEverythingAwayFromDefaults();
    // Bypass defaults to 0, so the move above leaves it on.
    ASSERT_EQ (raw ("bypass"), 1.0f);

    // A preset with no pairs. Every other parameter returns to its default, while bypass keeps the
    // value it had.
    ParamUtil::applyPreset (tree, defs, {}, FactoryPreset { "Init", {} });

    for (const auto& def : defs)
    {
        SCOPED_TRACE (def.id);
        const float expected = std::string (def.id) == "bypass" ? 1.0f : def.defaultValue;
        // A relative tolerance plus a small absolute one, so defaults of 0 are still compared
        // sensibly.
        EXPECT_NEAR (raw (def.id), expected, std::abs (expected) * 1.0e-5f + 1.0e-6f);
    }
}

TEST_F (ApplyPreset, SkipsUnknownIdsAndLimitsValuesToTheRange)
{
    // The cases cover an unknown id, a value past the top (fbtime tops out at 250), one below the
    // bottom (resonance floors at 0), and a repeated id.
    ParamUtil::applyPreset (tree,
                            defs,
                            {},
                            FactoryPreset { "t",
                                            { { "cutoff1", 900.0f },
                                              { "nosuch", 1.0f },
                                              { "cutoff2", 2800.0f },
                                              { "fbtime", 1000.0f },
                                              { "resonance", -3.0f },
                                              { "depth", 0.1f },
                                              { "depth", 0.9f } } });

    EXPECT_NEAR (raw ("cutoff1"), 900.0f, 0.01f);
    EXPECT_NEAR (raw ("cutoff2"), 2800.0f, 0.01f);
    EXPECT_NEAR (raw ("fbtime"), 250.0f, 0.001f);
    EXPECT_EQ (raw ("resonance"), 0.0f);
    EXPECT_FLOAT_EQ (raw ("depth"), 0.9f); // the later pair wins
}

TEST_F (ApplyPreset, OnePresetThenAnotherEqualsTheSecondAlone)
{
    const auto& presets = TamselEngine::presets();
    // Applying presets[8] then presets[3] must equal presets[3] alone. Nothing the first preset
    // set may remain, so parameters absent from the second go back to their defaults.
    TreeHost fresh { layoutOf (defs) };

    ParamUtil::applyPreset (tree, defs, {}, presets[8]);
    ParamUtil::applyPreset (tree, defs, {}, presets[3]);
    ParamUtil::applyPreset (fresh.tree, defs, {}, presets[3]);

    // Exact equality, since both trees reach each value by the same steps.
    for (const auto& def : defs)
        EXPECT_EQ (raw (def.id), fresh.tree.getRawParameterValue (def.id)->load()) << def.id;
}

// A host hears each parameter once, at the value it ends at: a default in
// passing would be shown, written into automation or handed back by it.
TEST_F (ApplyPreset, TellsEachParameterOnceWithTheValueItEndsAt)
{
    struct Heard : juce::AudioProcessorParameter::Listener
    {
        // Records each normalised value a parameter announces, in order.
        std::vector<float> values;
        void parameterValueChanged (int, float value) override { values.push_back (value); }
        void parameterGestureChanged (int, bool) override {}
    } cutoffHeard, depthHeard;

    // Set before the listeners attach, so these moves are not recorded.
    setPlain ("cutoff1", 50.0f);
    setPlain ("depth", 0.75f);
    auto* cutoff = tree.getParameter ("cutoff1");
    auto* depth = tree.getParameter ("depth");
    cutoff->addListener (&cutoffHeard);
    depth->addListener (&depthHeard);
    // cutoff1 appears twice; only the later 900 may reach the listener, and the 300 must never be
    // announced.
    ParamUtil::applyPreset (tree, defs, {}, FactoryPreset { "t", { { "cutoff1", 300.0f }, { "cutoff1", 900.0f } } });
    cutoff->removeListener (&cutoffHeard);
    depth->removeListener (&depthHeard);

    EXPECT_EQ (cutoffHeard.values, std::vector<float> { cutoff->convertTo0to1 (900.0f) }) << "the preset's last pair";
    EXPECT_EQ (depthHeard.values, std::vector<float> { depth->getDefaultValue() }) << "not in the preset: its default";
}

// `setNotifying` must reach processor listeners exactly once with the given normalised value, send
// no gesture begin or end, and update the tree's raw value.
TEST_F (ApplyPreset, SetNotifyingTellsTheHostAndTheTreeWithoutAGesture)
{
    struct HostSide : juce::AudioProcessorListener
    {
        std::vector<std::pair<int, float>> changes;
        int gestures = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            changes.emplace_back (index, value);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }
    } hostSide;

    auto* cutoff = tree.getParameter ("cutoff1");
    host.addListener (&hostSide);
    ParamUtil::setNotifying (*cutoff, 0.25f);
    host.removeListener (&hostSide);

    ASSERT_EQ (hostSide.changes.size(), 1u);
    // The host hears the parameter's own index, not an id.
    EXPECT_EQ (hostSide.changes[0].first, cutoff->getParameterIndex());
    EXPECT_EQ (hostSide.changes[0].second, 0.25f);
    EXPECT_EQ (hostSide.gestures, 0);
    EXPECT_EQ (cutoff->getValue(), 0.25f);
    // The raw value is the plain form of 0.25 on cutoff1's range.
    EXPECT_EQ (raw ("cutoff1"), cutoff->convertFrom0to1 (0.25f));
}

// `rowAt` and `nameAt` work on both a vector of presets and a plain array of rows with a `name`
// field.
TEST (ParamUtil, RowsAndNamesOnlyInsideTheTable)
{
    // The middle row has a null name, and the last has a non-ASCII UTF-8 name.
    const std::vector<FactoryPreset> presets { { "Erste", {} }, { nullptr, {} }, { "Gr\xc3\xbcn", {} } };
    struct Program
    {
        const char* name;
        int value;
    };
    const Program programs[2] { { "A", 1 }, { "B", 2 } };

    struct Case
    {
        int index;
        const FactoryPreset* preset;
        juce::String presetName;
        const Program* program;
    };
    // An index inside the table gives a pointer to that row and its name. A null name gives an
    // empty string. Anything else, including negative values and both int extremes, gives null and
    // an empty string.
    const Case cases[] {
        { 0, &presets[0], "Erste", &programs[0] },
        { 1, &presets[1], {}, &programs[1] }, // a row without a name
        { 2, &presets[2], juce::String::fromUTF8 ("Gr\xc3\xbcn"), nullptr },
        { 3, nullptr, {}, nullptr },
        { -1, nullptr, {}, nullptr },
        { std::numeric_limits<int>::min(), nullptr, {}, nullptr },
        { std::numeric_limits<int>::max(), nullptr, {}, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (ParamUtil::rowAt (presets, c.index), c.preset);
        EXPECT_EQ (ParamUtil::nameAt (presets, c.index), c.presetName);
        EXPECT_EQ (ParamUtil::rowAt (programs, c.index), c.program);
        // Programs has only two rows, so index 2 is already outside it even though presets has a
        // row there.
        EXPECT_EQ (ParamUtil::nameAt (programs, c.index), c.program != nullptr ? c.program->name : "");
    }
    // An empty table has no row 0.
    EXPECT_EQ (ParamUtil::rowAt (std::vector<FactoryPreset> {}, 0), nullptr);
}

TEST_F (ApplyPreset, UsesThePrefixForEveryLookup)
{
    TreeHost chain { layoutOf (defs, "t_", "Tamsel ") };
    auto* p = chain.tree.getParameter ("t_cutoff1");
    // Normalised 0 puts t_cutoff1 at its range's bottom, away from its 1200 default.
    p->setValueNotifyingHost (0.0f);

    // The preset names only cutoff2. With the "t_" prefix, both its lookup and the reset of
    // cutoff1 to its default must find the prefixed parameters.
    ParamUtil::applyPreset (chain.tree, defs, "t_", FactoryPreset { "t", { { "cutoff2", 900.0f } } });

    EXPECT_NEAR (chain.tree.getRawParameterValue ("t_cutoff1")->load(), 1200.0f, 0.01f);
    EXPECT_NEAR (chain.tree.getRawParameterValue ("t_cutoff2")->load(), 900.0f, 0.01f);
}
} // namespace
