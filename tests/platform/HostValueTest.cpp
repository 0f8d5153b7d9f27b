// Host values of a parameter and the reading of typed text into them: the
// processors' own parameters of every kind, and JUCE's own parameters as any
// other processor brings them.

#include "platform/HostValue.h"

#include "core/ParamUtil.h"
#include "support/TreeHost.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <limits>
#include <memory>
#include <string>

namespace
{
using Verdict = HostValue::Reading::Verdict;

// One parameter of each kind the processors have, with ranges as theirs, and
// JUCE's own three kinds.
const std::vector<ParamDef>& defs()
{
    static const std::vector<ParamDef> table {
        { "freq", "Freq", 20.0f, 20000.0f, 1200.0f, PKind::Frequency },
        { "time", "Time", 0.2f, 250.0f, 8.0f, PKind::Time },
        { "gain", "Gain", -36.0f, 12.0f, 0.0f, PKind::Decibels },
        { "amount", "Amount", 0.0f, 1.0f, 0.35f, PKind::Linear },
        { "shape", "Shape", 0.0f, 4.0f, 0.0f, PKind::Shape },
        { "blend", "Blend", 0.0f, 1.0f, 0.25f, PKind::FilterBlend },
        { "sweep", "Sweep", 0.0f, 1.0f, 0.5f, PKind::Octaves },
        { "pulse", "Pulse", 0.0f, 1.0f, 0.0f, PKind::Pulse },
        { "bypass", "Bypass", 0.0f, 1.0f, 0.0f, PKind::Toggle },
    };
    return table;
}

juce::AudioProcessorValueTreeState::ParameterLayout layout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout l;
    ParamUtil::addParams (l, defs(), "", "");
    l.add (ParamUtil::choice ({ "order", 1 }, "Order", { "A > B", "B > A", "Solo" }, 0));
    l.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "jgain", 1 }, "J Gain", juce::NormalisableRange<float> (-24.0f, 24.0f), 0.0f));
    l.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "jbool", 1 }, "J Bool", false));
    l.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { "jchoice", 1 }, "J Choice", juce::StringArray { "Red", "Green", "Blue" }, 0));
    return l;
}

/** A parameter as another processor may bring it: no range, a step count of
    its own and a reading that gives the same value for any text. */
class Odd final : public juce::AudioProcessorParameter
{
public:
    Odd (bool discreteToUse, int stepsToUse, float readsAs)
        : discrete (discreteToUse)
        , steps (stepsToUse)
        , reading (readsAs)
    {
    }

    float getValue() const override { return 0.0f; }
    void setValue (float) override {}
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int) const override { return "Odd"; }
    juce::String getLabel() const override { return {}; }
    juce::String getText (float value, int) const override { return "at " + juce::String (value); }
    bool isDiscrete() const override { return discrete; }
    int getNumSteps() const override { return steps; }
    float getValueForText (const juce::String&) const override { return reading; }

private:
    bool discrete;
    int steps;
    float reading;
};

class HostValueTest : public ::testing::Test
{
protected:
    TreeHost host { layout() };

    juce::RangedAudioParameter& param (const char* id)
    {
        auto* p = host.tree.getParameter (id);
        if (p == nullptr)
            throw std::runtime_error (std::string ("no parameter ") + id);
        return *p;
    }
};
} // namespace

TEST_F (HostValueTest, ScaleRunsOverTheStepsOfDiscreteParameters)
{
    struct Case
    {
        const char* id;
        float maximum;
        float host, normalised;
    };
    const Case cases[] = {
        { "freq", 1.0f, 0.25f, 0.25f }, { "freq", 1.0f, -0.5f, 0.0f },   { "freq", 1.0f, 2.0f, 1.0f },
        { "bypass", 1.0f, 1.0f, 1.0f }, { "order", 2.0f, 1.0f, 0.5f },   { "order", 2.0f, 5.0f, 1.0f },
        { "jbool", 1.0f, 0.3f, 0.3f },  { "jchoice", 2.0f, 2.0f, 1.0f }, { "jchoice", 2.0f, -1.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " " << c.host);
        EXPECT_EQ (HostValue::maximum (param (c.id)), c.maximum);
        EXPECT_FLOAT_EQ (HostValue::normalised (param (c.id), c.host), c.normalised);
    }
}

TEST_F (HostValueTest, ReadsWhatTheParametersShowAndBareNumbers)
{
    struct Case
    {
        const char* id;
        const char* text;
        Verdict verdict;
        float plain; // the plain value the host value stands for
    };
    const Case cases[] = {
        // Frequencies: Hz, kHz and a bare "k", any case, bare numbers in Hz.
        { "freq", "4.08 kHz", Verdict::value, 4080.0f },
        { "freq", "4.08k", Verdict::value, 4080.0f },
        { "freq", "4.08 K", Verdict::value, 4080.0f },
        { "freq", "4.08KHZ", Verdict::value, 4080.0f },
        { "freq", "1k", Verdict::value, 1000.0f },
        { "freq", "900", Verdict::value, 900.0f },
        { "freq", " 900 hz ", Verdict::value, 900.0f },
        { "freq", "20", Verdict::value, 20.0f },
        { "freq", "20.00 kHz", Verdict::value, 20000.0f },
        { "freq", "19.99", Verdict::outOfRange, 0.0f },
        { "freq", "20.01 kHz", Verdict::outOfRange, 0.0f },
        { "freq", "25k", Verdict::outOfRange, 0.0f },
        { "freq", "-900", Verdict::outOfRange, 0.0f },
        { "freq", "0x3E8", Verdict::noValue, 0.0f },
        { "freq", "4,08k", Verdict::noValue, 0.0f },
        { "freq", "k", Verdict::noValue, 0.0f },
        { "freq", "4.08 MHz", Verdict::noValue, 0.0f },
        { "freq", "4.08 kHz Hz", Verdict::noValue, 0.0f },
        { "freq", "", Verdict::noValue, 0.0f },
        { "freq", "inf", Verdict::noValue, 0.0f },
        { "freq", "-inf", Verdict::noValue, 0.0f },
        { "freq", "nan", Verdict::noValue, 0.0f },
        { "freq", "1e400", Verdict::noValue, 0.0f },
        // Times in ms; "k" is for frequencies only.
        { "time", "250 ms", Verdict::value, 250.0f },
        { "time", "0.2 ms", Verdict::value, 0.2f },
        { "time", "8", Verdict::value, 8.0f },
        { "time", "251 ms", Verdict::outOfRange, 0.0f },
        { "time", "0.1", Verdict::outOfRange, 0.0f },
        { "time", "8 s", Verdict::noValue, 0.0f },
        { "time", "0.1k", Verdict::noValue, 0.0f },
        // Decibels.
        { "gain", "-6.0 dB", Verdict::value, -6.0f },
        { "gain", "-6db", Verdict::value, -6.0f },
        { "gain", "+12", Verdict::value, 12.0f },
        { "gain", "-36", Verdict::value, -36.0f },
        { "gain", "12.1 dB", Verdict::outOfRange, 0.0f },
        { "gain", "-36.1", Verdict::outOfRange, 0.0f },
        { "gain", "-1e39", Verdict::noValue, 0.0f }, // beyond a float
        { "gain", "6 %", Verdict::noValue, 0.0f },
        // Percentages and fractions.
        { "amount", "30 %", Verdict::value, 0.3f },
        { "amount", "30%", Verdict::value, 0.3f },
        { "amount", "0.3", Verdict::value, 0.3f },
        { "amount", "1e-1", Verdict::value, 0.1f },
        { "amount", "100 %", Verdict::value, 1.0f },
        { "amount", "101 %", Verdict::outOfRange, 0.0f },
        { "amount", "-1 %", Verdict::outOfRange, 0.0f },
        { "amount", "30 % %", Verdict::noValue, 0.0f },
        // Names of shapes, blends and pulses, any case; numbers between them.
        { "shape", "S&H", Verdict::value, 4.0f },
        { "shape", "triangle", Verdict::value, 1.0f },
        { "shape", "2.50", Verdict::value, 2.5f },
        { "shape", "5", Verdict::outOfRange, 0.0f },
        { "shape", "Circle", Verdict::noValue, 0.0f },
        { "blend", "LP/BP", Verdict::value, 0.25f },
        { "blend", "hp", Verdict::value, 1.0f },
        { "blend", "0.6", Verdict::value, 0.6f },
        { "blend", "LP/HP", Verdict::noValue, 0.0f },
        { "sweep", "1.8 oct", Verdict::value, 0.3f },
        { "sweep", "6.0 OCT", Verdict::value, 1.0f },
        { "sweep", "0.5", Verdict::value, 0.5f },
        { "sweep", "6.1 oct", Verdict::outOfRange, 0.0f },
        { "pulse", "Hard Pulse", Verdict::value, 1.0f },
        { "pulse", "smooth", Verdict::value, 0.0f },
        { "pulse", "40 % Pulse", Verdict::value, 0.4f },
        { "pulse", "40 %", Verdict::value, 0.4f },
        { "pulse", "Pulse", Verdict::noValue, 0.0f },
        // The on/off switch: its words and 0 or 1 only.
        { "bypass", "On", Verdict::value, 1.0f },
        { "bypass", "off", Verdict::value, 0.0f },
        { "bypass", "YES", Verdict::value, 1.0f },
        { "bypass", "false", Verdict::value, 0.0f },
        { "bypass", "1", Verdict::value, 1.0f },
        { "bypass", "0", Verdict::value, 0.0f },
        { "bypass", "0.5", Verdict::noValue, 0.0f },
        { "bypass", "2", Verdict::noValue, 0.0f },
        { "bypass", "-1", Verdict::noValue, 0.0f },
        { "bypass", "maybe", Verdict::noValue, 0.0f },
        // A choice: its names, any case, or the step's number.
        { "order", "b > a", Verdict::value, 1.0f },
        { "order", "2", Verdict::value, 2.0f },
        { "order", "3", Verdict::outOfRange, 0.0f },
        { "order", "-1", Verdict::outOfRange, 0.0f },
        { "order", "1.5", Verdict::noValue, 0.0f },
        { "order", "Duo", Verdict::noValue, 0.0f },
        // JUCE's own continuous parameter: a plain decimal number only.
        { "jgain", "6", Verdict::value, 6.0f },
        { "jgain", " -24 ", Verdict::value, -24.0f },
        { "jgain", "1e1", Verdict::value, 10.0f },
        { "jgain", "24", Verdict::value, 24.0f },
        { "jgain", "100", Verdict::outOfRange, 0.0f },
        { "jgain", "-24.5", Verdict::outOfRange, 0.0f },
        { "jgain", "0x10", Verdict::noValue, 0.0f },
        { "jgain", "6 dB", Verdict::noValue, 0.0f },
        { "jgain", "abc", Verdict::noValue, 0.0f },
        { "jgain", "inf", Verdict::noValue, 0.0f },
        { "jgain", "nan", Verdict::noValue, 0.0f },
        { "jgain", "1e400", Verdict::noValue, 0.0f },
        { "jgain", "1e-400", Verdict::noValue, 0.0f }, // beyond a double as well, as for ours
        { "amount", "1e-400", Verdict::noValue, 0.0f },
        { "jgain", "", Verdict::noValue, 0.0f },
        // JUCE's own on/off: its words, or any whole number (not zero is on).
        { "jbool", "On", Verdict::value, 1.0f },
        { "jbool", "no", Verdict::value, 0.0f },
        { "jbool", "1", Verdict::value, 1.0f },
        { "jbool", "2", Verdict::value, 1.0f },
        { "jbool", "1.0", Verdict::noValue, 0.0f },
        { "jbool", "maybe", Verdict::noValue, 0.0f },
        // JUCE's own choice: a step's text, any case, or its number.
        { "jchoice", "blue", Verdict::value, 2.0f },
        { "jchoice", "1", Verdict::value, 1.0f },
        { "jchoice", "3", Verdict::noValue, 0.0f },
        { "jchoice", "-1", Verdict::noValue, 0.0f },
        { "jchoice", "Purple", Verdict::noValue, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " = \"" << c.text << '"');
        auto& p = param (c.id);
        const auto reading = HostValue::fromText (p, c.text);
        ASSERT_EQ (reading.verdict, c.verdict);
        if (c.verdict != Verdict::value)
            continue;
        const float expected = p.convertTo0to1 (c.plain) * HostValue::maximum (p);
        EXPECT_FLOAT_EQ (reading.hostValue, p.isDiscrete() ? std::round (expected) : expected);
    }
}

// The C library's number reading follows the locale, which a host may set
// (and JUCE sets for a moment while it reads a key): typed numbers must not.
TEST_F (HostValueTest, NumbersReadTheSameInALocaleWithADecimalComma)
{
    struct Restore
    {
        const std::string previous = std::setlocale (LC_NUMERIC, nullptr);
        ~Restore() { std::setlocale (LC_NUMERIC, previous.c_str()); }
    } restore;
    const char* found = nullptr;
    for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8", "de_DE" })
        if (std::setlocale (LC_NUMERIC, name) != nullptr && std::string (std::localeconv()->decimal_point) == ",")
        {
            found = name;
            break;
        }
    if (found == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma here";

    struct Case
    {
        const char* id;
        const char* text;
        Verdict verdict;
        float plain;
    };
    const Case cases[] = {
        { "jgain", "1.5", Verdict::value, 1.5f },     { "jgain", "-0.25", Verdict::value, -0.25f },
        { "jgain", "1,5", Verdict::noValue, 0.0f },   { "freq", "1.5k", Verdict::value, 1500.0f },
        { "gain", "-6.5 dB", Verdict::value, -6.5f }, { "gain", "-6,5 dB", Verdict::noValue, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << found << ": " << c.id << " = \"" << c.text << '"');
        auto& p = param (c.id);
        const auto reading = HostValue::fromText (p, c.text);
        EXPECT_EQ (reading.verdict, c.verdict);
        if (c.verdict == Verdict::value)
        {
            EXPECT_FLOAT_EQ (reading.hostValue, p.convertTo0to1 (c.plain));
        }
    }
}

// Typed C text from a host that is not UTF-8 names no value, whatever its
// well-formed part would read as; JUCE's own conversion would write past the
// end of the string it builds (the last case) and take an overlong blank
// for a blank.
TEST_F (HostValueTest, CTextThatIsNotUtf8NamesNoValue)
{
    struct Case
    {
        const char* id;
        const char* bytes;
    };
    const Case cases[] = {
        { "jgain", "6\xc0\xa0" },         // an overlong blank
        { "freq", "900\xc0\xa0hz" },      // the same before a unit
        { "freq", "4.08 k\xe2" },         // a sequence cut short
        { "amount", "30\x80 %" },         // a lone continuation byte
        { "bypass", "On\xed\xa0\x80" },   // a surrogate
        { "order", "2\xf4\x90\x80\x80" }, // beyond U+10FFFF
        { "jchoice", "\xff" },            // never in UTF-8
        { "jbool", "1\xfe" },             // never in UTF-8
        { "jgain",
          "0 P\xe0\xd3\xca\xda\x8a\x93\x8c\xd9\xff\xff\xff\xff\xff\xff"
          "e" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " = \"" << c.bytes << '"');
        EXPECT_EQ (HostValue::fromText (param (c.id), c.bytes).verdict, Verdict::noValue);
    }

    // Well-formed C text reads as the same text does.
    for (const char* text : { "6", " -24 ", "4.08 kHz", "900\xc2\xa0Hz", "On", "b > a", "1e400" })
        for (const char* id : { "jgain", "freq", "bypass", "order" })
        {
            const auto fromC = HostValue::fromText (param (id), text);
            const auto fromString = HostValue::fromText (param (id), juce::String::fromUTF8 (text));
            EXPECT_EQ (fromC.verdict, fromString.verdict) << id << " = " << text;
            EXPECT_EQ (fromC.hostValue, fromString.hostValue) << id << " = " << text;
        }
}

// Whatever a parameter shows, across its range, reads back as a value that
// shows the same.
TEST_F (HostValueTest, EveryShownTextReadsBackAsItself)
{
    for (auto* p : host.getParameters())
    {
        const auto maximum = HostValue::maximum (*p);
        for (int i = 0; i <= 20; ++i)
        {
            const float host = p->isDiscrete() ? std::round (maximum * i / 20.0f) : i / 20.0f;
            const auto shown = p->getText (HostValue::normalised (*p, host), 0);
            SCOPED_TRACE (testing::Message() << p->getName (64) << " shows \"" << shown << '"');
            const auto reading = HostValue::fromText (*p, shown);
            ASSERT_EQ (reading.verdict, Verdict::value);
            EXPECT_EQ (p->getText (HostValue::normalised (*p, reading.hostValue), 0), shown);
        }
    }
}

// Parameters of any make, ours with a reading that names no number included,
// never hand the host a value that is not a number, nor fail on a huge
// count of steps.
TEST (HostValue, OddParametersGiveNoNonsense)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto odd = [] (float plain) -> TextReading
    { return [plain] (const juce::String&) { return std::optional<float> (plain); }; };
    const auto ours = [] (TextReading reading)
    {
        return std::make_unique<FloatParameter> (
            juce::ParameterID { "ours", 1 },
            "Ours",
            juce::NormalisableRange<float> (0.0f, 1.0f),
            0.5f,
            [] (float v, int) { return juce::String (v); },
            std::move (reading));
    };

    struct Case
    {
        const char* what;
        std::unique_ptr<juce::AudioProcessorParameter> p;
        const char* text;
        Verdict verdict;
        float hostValue;
    };
    Case cases[] = {
        { "ours reading not a number", ours (odd (nan)), "x", Verdict::noValue, 0.0f },
        { "ours reading infinity", ours (odd (inf)), "x", Verdict::outOfRange, 0.0f },
        { "ours reading minus infinity", ours (odd (-inf)), "x", Verdict::outOfRange, 0.0f },
        { "continuous reading not a number", std::make_unique<Odd> (false, 0, nan), "0.5", Verdict::noValue, 0.0f },
        { "continuous reading infinity", std::make_unique<Odd> (false, 0, inf), "0.5", Verdict::noValue, 0.0f },
        { "continuous", std::make_unique<Odd> (false, 0, 0.25f), "0.5", Verdict::value, 0.25f },
        { "JUCE's default step count", std::make_unique<Odd> (true, 0x7fffffff, 0.0f), "5", Verdict::value, 5.0f },
        { "a step number beyond a whole number's reach",
          std::make_unique<Odd> (true, 0x7fffffff, 0.0f),
          "9999999999",
          Verdict::noValue,
          0.0f },
        { "no steps", std::make_unique<Odd> (true, 0, 0.0f), "1", Verdict::value, 1.0f },
        { "a negative step count", std::make_unique<Odd> (true, -5, 0.0f), "2", Verdict::noValue, 0.0f },
        { "the most negative step count", std::make_unique<Odd> (true, INT_MIN, 0.0f), "1", Verdict::value, 1.0f },
        { "the most negative step count, beyond",
          std::make_unique<Odd> (true, INT_MIN, 0.0f),
          "2",
          Verdict::noValue,
          0.0f },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto reading = HostValue::fromText (*c.p, c.text);
        EXPECT_EQ (reading.verdict, c.verdict);
        if (reading.verdict == Verdict::value)
        {
            EXPECT_EQ (reading.hostValue, c.hostValue);
        }
        EXPECT_GE (HostValue::maximum (*c.p), 1.0f);
        EXPECT_LE (HostValue::maximum (*c.p), 2147483648.0f);
    }
}
