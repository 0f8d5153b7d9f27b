/*
 * Checks the generated panel layouts against the effects' parameter lists. It covers fixed header
 * values, the frame rectangles shared by all effects, resource names built from ids, toggle
 * styles, needle meter geometry, and that parameters map one-to-one onto controls of a fitting
 * kind. effects() pairs each product's layout with its parameter definitions and the first letter
 * of its id, which its image names begin with. SCOPED_TRACE tags each failure with the effect, and
 * for meters the index, that caused it.
 */
#include "MarvaneEffects.h"
#include "core/GurrowEngine.h"
#include "core/TamselEngine.h"
#include "core/VorskEngine.h"
#include "panel/generated/GurrowLayout.h"
#include "panel/generated/TamselLayout.h"
#include "panel/generated/VorskLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
struct Effect
{
    const Gen::ProductLayout& layout;
    const std::vector<ParamDef>& params;
    // The first character of the layout id, e.g. 't' for "tamsel".
    char prefix;
};

/** Every effect of the list; its images' names start with the first letter
    of its id. */
std::vector<Effect> effects()
{
    std::vector<Effect> all;
    for (const auto* product : Effects::all)
        all.push_back ({ product->layout, product->paramDefs(), product->layout.id[0] });
    return all;
}

// Compares all four fields, so the tests below can use EXPECT_TRUE on whole rectangles.
bool operator== (const Gen::RectI& a, const Gen::RectI& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Maps a null pointer to "<null>", since building a std::string from null is not allowed. A
// missing name then fails as a readable mismatch.
std::string str (const char* s) { return s == nullptr ? std::string ("<null>") : std::string (s); }
} // namespace

TEST (Layout, HeadersNameTheirEffectAndItsOwnResources)
{
    struct Case
    {
        const Gen::ProductLayout& layout;
        const char* id;
        int numKnobs, numBottles, numToggles, numVus;
        Gen::RectI ledMeter;
    };
    // Expected counts per effect; only Tamsel has a nonzero LED meter rectangle.
    const Case cases[] {
        { Gen::tamselLayout, "tamsel", 23, 0, 2, 2, { 2165, 443, 73, 202 } },
        { Gen::vorskLayout, "vorsk", 23, 0, 2, 3, { 0, 0, 0, 0 } },
        { Gen::gurrowLayout, "gurrow", 10, 13, 2, 3, { 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto& l = c.layout;
        // The one-letter prefix: "gurrow" gives "g", so the background must be "g_background_jpg".
        const std::string p (1, c.id[0]);
        EXPECT_EQ (str (l.id), c.id);
        EXPECT_EQ (str (l.background), p + "_background_jpg");
        EXPECT_EQ (str (l.thumbH), p + "_thumb_h_png");
        EXPECT_EQ (str (l.thumbV), p + "_thumb_v_png");
        EXPECT_EQ (l.designWidth, 2688);
        EXPECT_EQ (l.designHeight, 1414);
        EXPECT_EQ (l.numKnobs, c.numKnobs);
        EXPECT_EQ (l.numBottles, c.numBottles);
        // The bottles pointer is null exactly when the count is zero.
        EXPECT_EQ (l.bottles == nullptr, c.numBottles == 0);
        EXPECT_EQ (l.numToggles, c.numToggles);
        EXPECT_EQ (l.numVus, c.numVus);
        EXPECT_TRUE (l.ledMeter == c.ledMeter);

        // The rest of the frame is the same in every effect.
        EXPECT_TRUE (l.traceScreen == (Gen::RectI { 981, 467, 738, 186 }));
        EXPECT_TRUE (l.scopeScreen == (Gen::RectI { 1651, 987, 675, 303 }));
        EXPECT_TRUE (l.outputFader == (Gen::RectI { 2103, 64, 339, 88 }));
        EXPECT_TRUE (l.ceilingFader == (Gen::RectI { 1526, 983, 58, 307 }));
        EXPECT_TRUE (l.titleArea == (Gen::RectI { 918, 27, 856, 188 }));
    }
}

TEST (Layout, ToggleZeroOverlaysItsImageAndToggleOneOnlyGlows)
{
    for (const auto& e : effects())
    {
        SCOPED_TRACE (e.layout.id);
        // ASSERT leaves the whole test on a count mismatch, so toggles[1] is never read past the
        // array.
        ASSERT_EQ (e.layout.numToggles, 2);
        const auto& t0 = e.layout.toggles[0];
        const auto& t1 = e.layout.toggles[1];
        EXPECT_EQ (str (t0.id), "scream");
        EXPECT_EQ (t0.style, 1);
        EXPECT_EQ (str (t0.image), std::string (1, e.prefix) + "_toggle_on_png");
        EXPECT_TRUE (t0.bounds == (Gen::RectI { 1873, 737, 49, 83 }));
        EXPECT_EQ (t1.style, 2);
        EXPECT_EQ (t1.image, nullptr);
        EXPECT_TRUE (t1.bounds == (Gen::RectI { 2325, 752, 57, 58 }));
    }
}

TEST (Layout, ImageNamesFollowTheirControlsIds)
{
    for (const auto& e : effects())
    {
        SCOPED_TRACE (e.layout.id);
        const std::string p (1, e.prefix);
        for (int i = 0; i < e.layout.numKnobs; ++i)
        {
            const auto& k = e.layout.knobs[i];
            EXPECT_EQ (str (k.image), p + "_k_" + k.id + "_png");
            EXPECT_GT (k.radius, 0.0f);
        }
        for (int i = 0; i < e.layout.numBottles; ++i)
        {
            const auto& b = e.layout.bottles[i];
            SCOPED_TRACE (b.id);
            // Always "g_", since the header test allows bottles only in Gurrow.
            EXPECT_EQ (str (b.fullImage), std::string ("g_b_") + b.id + "_full_png");
            EXPECT_EQ (str (b.emptyImage), std::string ("g_b_") + b.id + "_empty_png");
            // The liquid moves inside the glass, and rises with the value.
            EXPECT_LT (b.liquidTopY, b.liquidBottomY);
            // Liquid limits are in design pixels and must lie within the bottle's rectangle.
            EXPECT_GE (b.liquidTopY, (float)b.bounds.y);
            EXPECT_LE (b.liquidBottomY, (float)(b.bounds.y + b.bounds.h));
        }
    }
}

TEST (Layout, EveryParameterHasExactlyOneControl)
{
    for (const auto& e : effects())
    {
        SCOPED_TRACE (e.layout.id);
        // Counts each id over knobs, bottles and toggles. Output, ceiling and bypass have fixed
        // controls outside those arrays, so they are added by hand.
        std::map<std::string, int> controls;
        for (int i = 0; i < e.layout.numKnobs; ++i)
            ++controls[e.layout.knobs[i].id];
        for (int i = 0; i < e.layout.numBottles; ++i)
            ++controls[e.layout.bottles[i].id];
        for (int i = 0; i < e.layout.numToggles; ++i)
            ++controls[e.layout.toggles[i].id];
        for (const char* fixed : { "output", "ceiling", "bypass" })
            ++controls[fixed];

        std::map<std::string, int> params;
        for (const auto& d : e.params)
            params[d.id] = 0;

        // Each control must be unique and name a parameter; the loop after it demands a control
        // for every parameter, so the two sets match one-to-one.
        for (const auto& [id, count] : controls)
        {
            EXPECT_EQ (count, 1) << id << " has " << count << " controls";
            EXPECT_TRUE (params.count (id) == 1) << id << " is no parameter of this effect";
        }
        for (const auto& d : e.params)
            EXPECT_TRUE (controls.count (d.id) == 1) << d.id << " has no control";
        EXPECT_EQ (e.params.size(), 28u);
    }
}

TEST (Layout, ToggleParametersGetTogglesAndNoKnob)
{
    // A toggle parameter bound to a knob would turn in two steps; a continuous
    // one bound to a toggle would lose its range.
    for (const auto& e : effects())
    {
        SCOPED_TRACE (e.layout.id);
        // operator[] on an id missing from the parameters yields a value-initialised PKind; the
        // previous test reports such ids.
        std::map<std::string, PKind> kinds;
        for (const auto& d : e.params)
            kinds[d.id] = d.kind;
        for (int i = 0; i < e.layout.numToggles; ++i)
            EXPECT_EQ (kinds[e.layout.toggles[i].id], PKind::Toggle) << e.layout.toggles[i].id;
        for (int i = 0; i < e.layout.numKnobs; ++i)
            EXPECT_NE (kinds[e.layout.knobs[i].id], PKind::Toggle) << e.layout.knobs[i].id;
        for (int i = 0; i < e.layout.numBottles; ++i)
            EXPECT_NE (kinds[e.layout.bottles[i].id], PKind::Toggle) << e.layout.bottles[i].id;
    }
}

TEST (Layout, NeedleMetersShareTheInputAndOutputMeters)
{
    struct Case
    {
        const Gen::ProductLayout& layout;
        int index;
        Gen::VuDef vu;
    };
    // Identical rows recur across effects: Tamsel 0 equals Gurrow 1, and Tamsel 1 equals Vorsk 2.
    // Meters with the same source share geometry.
    const Case cases[] {
        { Gen::tamselLayout, 0, { 2476, 1076, 2504, 1000, 0 } },
        { Gen::tamselLayout, 1, { 2476, 1264, 2502, 1188, 1 } },
        { Gen::vorskLayout, 0, { 2439, 599, 2478, 506, 2 } },
        { Gen::vorskLayout, 2, { 2476, 1264, 2502, 1188, 1 } },
        { Gen::gurrowLayout, 0, { 2439, 599, 2372, 519, 2 } },
        { Gen::gurrowLayout, 1, { 2476, 1076, 2504, 1000, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.layout.id) + " " + std::to_string (c.index));
        // Stops the test before reading vus past numVus.
        ASSERT_LT (c.index, c.layout.numVus);
        const auto& v = c.layout.vus[c.index];
        EXPECT_EQ (v.pivotX, c.vu.pivotX);
        EXPECT_EQ (v.pivotY, c.vu.pivotY);
        EXPECT_EQ (v.tipX, c.vu.tipX);
        EXPECT_EQ (v.tipY, c.vu.tipY);
        EXPECT_EQ (v.source, c.vu.source);
    }
}
