/*
 * Checks the help-text lookup, which tries the effect's own key "product.param", then the generic
 * "*.param", and otherwise returns an empty string. It also checks that UTF-8 text comes out as
 * single characters, that every control of every effect finds a text, and that every key in the
 * table is reached by some control. The last check uses keyFor to follow the same lookup order
 * against the table's keys.
 */
#include "panel/HelpTexts.h"
#include "MarvaneEffects.h"
#include "support/Deliverable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
/** Expected texts are written as UTF-32, independently of the UTF-8 table. */
juce::String utf32 (const char32_t* text)
{
    // The cast reads the char32_t literal as juce_wchar, which is only valid when both types have
    // the same size.
    static_assert (sizeof (char32_t) == sizeof (juce::juce_wchar));
    return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::juce_wchar*> (text)));
}
} // namespace

TEST (HelpTexts, PrefersTheProductTextThenTheGenericOneElseNothing)
{
    struct Case
    {
        const char* product;
        const char* param;
        const char32_t* text;
    };
    // Lookup is exact and case-sensitive. "t_cutoff1" falls through to empty, and product "*"
    // reaches the generic text directly. The empty pair looks up ".", which finds nothing.
    const Case cases[] {
        { "tamsel", "cutoff1", U"Cutoff 1 – Tiefpassfilter" },
        { "vorsk", "cutoff1", U"" }, // neither Vorsk nor generic has it
        { "gurrow", "mix", U"Wet/Dry – Mischung aus Original und Effekt" },
        { "tamsel", "speed", U"Speed – Tempo der automatischen Bewegung" },
        { "vorsk", "vorsk", U"Vorsk – Brutal Crush: extreme Sättigung + Kompression" },
        { "vorsk", "scream", U"Scream / Saturation – Filter kreischt" },
        { "gurrow", "scream", U"Scream – doppelter Luftdruck" },
        { "tamsel", "output", U"Output – Ausgangspegel" },
        { "gurrow", "ceiling", U"Ceiling – Sicherheits-Limiter am Ausgang" },
        { "tamsel", "bypass", U"" },
        { "Tamsel", "cutoff1", U"" }, // case-sensitive
        { "tamsel", "Cutoff1", U"" },
        { "tamsel", "MIX", U"" },
        { "tamsel", "t_cutoff1", U"" }, // chain prefixes are never looked up
        { "*", "mix", U"Wet/Dry – Mischung aus Original und Effekt" },
        { "", "", U"" },
        { "chain", "input", U"Input – Eingangspegel" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.product) + "." + c.param);
        EXPECT_EQ (describe (c.product, c.param), utf32 (c.text));
    }
}

TEST (HelpTexts, DecodesUmlautsDashesAnglesAndArrowsAsSingleCharacters)
{
    const auto shape = describe ("tamsel", "shape");
    EXPECT_EQ (shape, utf32 (U"Shape – Sinus › Dreieck › Säge › Rechteck › Zufall"));
    // 50 characters means each dash, angle and umlaut counted as one code point. Left as UTF-8
    // bytes, the en dash alone would add three.
    EXPECT_EQ (shape.length(), 50);
    EXPECT_EQ (shape[6], (juce::juce_wchar)0x2013); // en dash
    EXPECT_EQ (shape[14], (juce::juce_wchar)0x203a);
    EXPECT_EQ (shape[27], (juce::juce_wchar)0x00e4);
    // 0xe2 starts the UTF-8 form of the dash and the angle, and 0xc3 starts that of ä. Either one
    // appearing as a character would mean the bytes were copied instead of decoded.
    EXPECT_LT (shape.indexOfChar (0xe2), 0); // no stray UTF-8 lead byte
    EXPECT_LT (shape.indexOfChar (0xc3), 0);

    const auto morph = describe ("gurrow", "morphjuice");
    EXPECT_EQ (morph, utf32 (U"Morph Juice – offene ↔ geschlossene Flasche"));
    EXPECT_EQ (morph[21], (juce::juce_wchar)0x2194);
    // Encoding back to UTF-8 must give the literal's byte length plus the terminator.
    EXPECT_EQ (morph.toUTF8().sizeInBytes(), std::strlen ("Morph Juice – offene ↔ geschlossene Flasche") + 1);

    EXPECT_EQ (describe ("vorsk", "lowcut"), utf32 (U"Low Cut – entfernt Rumpeln vor dem Vorsken"));
    EXPECT_EQ (describe ("tamsel", "feedback"),
               utf32 (U"Feedback / Rückkopplung – ab ca. 75 % schwingt es sich selbst auf"));
}

namespace
{
/** The parameter ids of every control of a layout that shows a help text:
    knobs, bottles, toggles, and the output and ceiling faders. */
std::vector<const char*> controlsWithTooltips (const Gen::ProductLayout& layout)
{
    // The faders are not in the layout's knob, bottle or toggle lists, so they are added by hand.
    std::vector<const char*> ids { "output", "ceiling" };
    for (int i = 0; i < layout.numKnobs; ++i)
        ids.push_back (layout.knobs[i].id);
    for (int i = 0; i < layout.numBottles; ++i)
        ids.push_back (layout.bottles[i].id);
    for (int i = 0; i < layout.numToggles; ++i)
        ids.push_back (layout.toggles[i].id);
    return ids;
}

/** The key of the table that answers for a control: its effect's own, else
    the generic one; empty when neither is there. */
juce::String keyFor (const juce::StringArray& keys, const char* product, const char* param)
{
    // The effect's own key is tried first. A generic text that every effect overrides is therefore
    // never returned, and the unused-key test below reports it.
    for (const auto& key : { juce::String (product) + "." + param, "*." + juce::String (param) })
        if (keys.contains (key))
            return key;
    return {};
}

using HelpTextsOf = EachEffect;
} // namespace

// Runs once per effect, so each failure names the effect and the parameter.
TEST_P (HelpTextsOf, EveryControlFindsAText)
{
    const auto& layout = GetParam()->layout;
    for (const char* id : controlsWithTooltips (layout))
        EXPECT_TRUE (describe (layout.id, id).isNotEmpty()) << layout.id << "." << id << " has no help text";
}

INSTANTIATE_TEST_SUITE_P (EveryEffect, HelpTextsOf, ::testing::ValuesIn (Effects::all), effectName);

TEST (HelpTexts, EveryTextIsShownBySomeControl)
{
    // Only keys the lookup would actually return count as used. A control with no text adds an
    // empty key, which matches nothing in the table.
    const auto keys = helpTextKeys();
    std::set<juce::String> used;
    for (const auto* product : Effects::all)
        for (const char* id : controlsWithTooltips (product->layout))
            used.insert (keyFor (keys, product->layout.id, id));

    // Because used is a set, the count is 0 or 1. Zero means no control of any effect reaches that
    // text.
    for (const auto& key : keys)
        EXPECT_EQ (used.count (key), 1u) << key << " is shown by no control";
}
