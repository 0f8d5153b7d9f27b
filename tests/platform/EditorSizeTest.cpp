// The size the component client gives an editor at a host's request.

#include "platform/EditorSize.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <ostream>

// Found by GoogleTest's printer, optional sizes included.
void PrintTo (const EditorSize& size, std::ostream* os) { *os << size.width << " x " << size.height; }

namespace
{
EditorSize::Limits constrained (int width, int height, int minW, int minH, int maxW, int maxH, double aspect)
{
    // Aspect 0 means no fixed ratio: the editor's own shape fills in the missing side instead.
    EditorSize::Limits limits;
    limits.width = width;
    limits.height = height;
    limits.constrained = true;
    limits.minWidth = minW;
    limits.minHeight = minH;
    limits.maxWidth = maxW;
    limits.maxHeight = maxH;
    limits.fixedAspectRatio = aspect;
    return limits;
}

EditorSize::Limits unconstrained (int width, int height)
{
    // The constrained flag keeps its default; only the current size is set.
    EditorSize::Limits limits;
    limits.width = width;
    limits.height = height;
    return limits;
}

// 400 x 200 at a fixed 2 : 1 between 200 x 100 and 800 x 400.
const auto twoToOne = constrained (400, 200, 200, 100, 800, 400, 2.0);
// The single-effect editors: half the 2688 x 1414 design, a quarter to the whole.
const auto effect = constrained (1344, 707, 672, 353, 2688, 1414, 2688.0 / 1414.0);
// A fixed ratio that the height limits cut short: the width follows.
const auto flat = constrained (400, 200, 100, 100, 1000, 200, 2.0);
// Limits without a fixed ratio: the editor's own shape fills in a missing height.
const auto loose = constrained (400, 300, 100, 100, 1000, 1000, 0.0);

// A width or height of 0 means no wish for that side. A nullopt expectation marks a request that
// is refused outright.
struct Case
{
    const char* what;
    EditorSize::Limits limits;
    int width, height;
    std::optional<EditorSize> expected;
};
} // namespace

TEST (EditorSize, KeepsToTheEditorsLimitsAndRatio)
{
    // effect at 1000: 1000 * 1414 / 2688 = 526.04 gives 526. flat at 600: height 300 exceeds the
    // 200 maximum, so height becomes 200 and width follows as 400. loose at 800: the 400 x 300
    // shape gives 600.
    const Case cases[] = {
        { "no wish keeps the size", twoToOne, 0, 0, EditorSize { 400, 200 } },
        { "width gives height", twoToOne, 600, 0, EditorSize { 600, 300 } },
        { "a fixed ratio overrides the height", twoToOne, 600, 100, EditorSize { 600, 300 } },
        { "at the minimum", twoToOne, 200, 0, EditorSize { 200, 100 } },
        { "below the minimum", twoToOne, 199, 0, EditorSize { 200, 100 } },
        { "width 1", twoToOne, 1, 1, EditorSize { 200, 100 } },
        { "at the maximum", twoToOne, 800, 0, EditorSize { 800, 400 } },
        { "above the maximum", twoToOne, 801, 0, EditorSize { 800, 400 } },
        { "the largest request", twoToOne, EditorSize::largest, EditorSize::largest, EditorSize { 800, 400 } },
        { "effect editor opens as it is", effect, 0, 0, EditorSize { 1344, 707 } },
        { "effect editor at 1000", effect, 1000, 0, EditorSize { 1000, 526 } },
        { "effect editor at its full size", effect, 2688, 0, EditorSize { 2688, 1414 } },
        { "effect editor asked too large", effect, 5000, 3000, EditorSize { 2688, 1414 } },
        { "height limited above, width follows", flat, 600, 0, EditorSize { 400, 200 } },
        { "height limited below, width follows", flat, 100, 0, EditorSize { 200, 100 } },
        { "own shape gives the height", loose, 800, 0, EditorSize { 800, 600 } },
        { "a given height is limited alone", loose, 800, 50, EditorSize { 800, 100 } },
        { "both limited", loose, 2000, 2000, EditorSize { 1000, 1000 } },
        { "unconstrained keeps its size", unconstrained (300, 100), 0, 0, EditorSize { 300, 100 } },
        { "unconstrained keeps its shape", unconstrained (300, 100), 600, 0, EditorSize { 600, 200 } },
        { "unconstrained takes the height", unconstrained (300, 100), 600, 50, EditorSize { 600, 50 } },
        { "unconstrained takes the largest",
          unconstrained (300, 100),
          EditorSize::largest,
          EditorSize::largest,
          EditorSize { EditorSize::largest, EditorSize::largest } },
        { "an empty editor gets a pixel", unconstrained (0, 0), 0, 0, EditorSize { 1, 1 } },
        { "an editor without height keeps the width", unconstrained (0, 0), 50, 0, EditorSize { 50, 1 } },
        { "negative width", twoToOne, -1, 0, std::nullopt },
        { "negative height", twoToOne, 0, -1, std::nullopt },
        { "width beyond the largest", twoToOne, EditorSize::largest + 1, 0, std::nullopt },
        { "height beyond the largest", twoToOne, 0, EditorSize::largest + 1, std::nullopt },
        { "the most negative", unconstrained (300, 100), INT_MIN, INT_MIN, std::nullopt },
        { "the most positive", unconstrained (300, 100), INT_MAX, INT_MAX, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // isRequest must agree with forRequest: negative sides and sides beyond
        // EditorSize::largest are refused by both.
        EXPECT_EQ (EditorSize::isRequest (c.width, c.height), c.expected.has_value());
        EXPECT_EQ (EditorSize::forRequest (c.width, c.height, c.limits), c.expected);
    }
}

// Whatever an editor says of itself, no side of the size it is given lies
// beyond what a host may ask for, and nothing overflows on the way: a host
// paints the editor at that size.
TEST (EditorSize, StaysWithinBoundsWhateverTheEditorSays)
{
    // An infinite ratio counts as none, so the 2 : 1 shape of 400 x 200 gives 600 x 300.
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        { "an infinite ratio is no fixed ratio",
          constrained (400, 200, 200, 100, 800, 400, inf),
          600,
          0,
          EditorSize { 600, 300 } },
        { "a huge ratio: the width follows the limited height",
          constrained (400, 200, 200, 100, 800, 400, 1.0e30),
          600,
          0,
          EditorSize { EditorSize::largest, 100 } },
        { "a tiny ratio: the height is limited, the width follows",
          constrained (400, 200, 200, 100, 800, 400, 1.0e-30),
          600,
          0,
          EditorSize { 1, 400 } },
        { "an editor wider than the largest",
          unconstrained (100000, 50),
          0,
          0,
          EditorSize { EditorSize::largest, 50 } },
        { "a tall editor's shape",
          unconstrained (1, 100000),
          EditorSize::largest,
          0,
          EditorSize { EditorSize::largest, EditorSize::largest } },
        { "a taller editor's shape",
          unconstrained (1, 1000000),
          EditorSize::largest,
          0,
          EditorSize { EditorSize::largest, EditorSize::largest } },
        { "limits beyond the largest",
          constrained (20000, 10000, 20000, 10000, 40000, 20000, 2.0),
          0,
          0,
          EditorSize { EditorSize::largest, 10000 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (EditorSize::forRequest (c.width, c.height, c.limits), c.expected);
    }
}
