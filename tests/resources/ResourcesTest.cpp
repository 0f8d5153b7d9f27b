#include "MarvaneEffects.h"
#include "panel/Images.h"
#include "support/Deliverable.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
enum class Kind
{
    jpeg,
    rgb, ///< PNG without alpha
    rgba ///< PNG with alpha
};

struct Expected
{
    Kind kind;
    int width, height;
};

/** The lengths of the fader thumbs along their tracks; across, a thumb is as
    thick as its fader. */
constexpr int thumbHWidth = 49;
constexpr int thumbVHeight = 103;

/** The knob images are squares of an even side, the knob's bounds (3 x its
    radius) rounded up. */
int knobSide (float radius)
{
    const int side = static_cast<int> (std::ceil (3.0f * radius));
    return side + side % 2;
}

/** The images of one effect's layout with their kinds and pixel sizes, from
    what each widget needs. */
std::map<std::string, Expected> imagesOf (const Gen::ProductLayout& l)
{
    std::map<std::string, Expected> e;
    {
        e[l.background] = { Kind::jpeg, l.designWidth, l.designHeight };
        e[l.thumbH] = { Kind::rgb, thumbHWidth, l.outputFader.h };
        e[l.thumbV] = { Kind::rgb, l.ceilingFader.w, thumbVHeight };
        for (int i = 0; i < l.numToggles; ++i)
            if (l.toggles[i].image != nullptr)
                e[l.toggles[i].image] = { Kind::rgb, l.toggles[i].bounds.w, l.toggles[i].bounds.h };
        for (int i = 0; i < l.numKnobs; ++i)
        {
            const int side = knobSide (l.knobs[i].radius);
            e[l.knobs[i].image] = { Kind::rgba, side, side };
        }
        for (int i = 0; i < l.numBottles; ++i)
        {
            const auto& b = l.bottles[i];
            e[b.fullImage] = { Kind::rgb, b.bounds.w, b.bounds.h };
            e[b.emptyImage] = { Kind::rgb, b.bounds.w, b.bounds.h };
        }
    }
    return e;
}

/** Every embedded image: every effect's, and the maker's two logos. */
std::map<std::string, Expected> expectedImages()
{
    std::map<std::string, Expected> e;
    for (const auto* product : Effects::all)
        e.merge (imagesOf (product->layout));
    e["holvik_logo_light_t_png"] = { Kind::rgba, 2874, 908 };
    e["holvik_logo_t_png"] = { Kind::rgba, 1096, 366 };
    return e;
}

juce::MemoryBlock resource (const std::string& name)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (name.c_str(), size);
    return data == nullptr ? juce::MemoryBlock() : juce::MemoryBlock (data, (size_t)size);
}

uint32_t bigEndian32 (const juce::uint8* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

/** Kind, width and height as the file's own header states them; width 0 when
    it is neither an 8-bit RGB(A) PNG nor a baseline three-component JPEG. */
Expected headerOf (const juce::MemoryBlock& bytes)
{
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    const size_t n = bytes.getSize();
    const juce::uint8 pngMagic[] { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

    if (n > 29 && std::equal (pngMagic, pngMagic + 8, b) && std::string ((const char*)b + 12, 4) == "IHDR")
    {
        const int depth = b[24], colourType = b[25];
        if (depth == 8 && (colourType == 2 || colourType == 6))
            return { colourType == 2 ? Kind::rgb : Kind::rgba, (int)bigEndian32 (b + 16), (int)bigEndian32 (b + 20) };
        return { Kind::rgb, 0, 0 };
    }

    if (n > 4 && b[0] == 0xff && b[1] == 0xd8)
    {
        // Walk the markers up to the first start-of-frame.
        for (size_t i = 2; i + 9 < n;)
        {
            if (b[i] != 0xff)
                break;
            const int marker = b[i + 1];
            const size_t length = (size_t)(b[i + 2] << 8 | b[i + 3]);
            if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
            {
                const bool baseline = marker == 0xc0 && b[i + 9] == 3;
                return { Kind::jpeg, baseline ? (b[i + 7] << 8 | b[i + 8]) : 0, b[i + 5] << 8 | b[i + 6] };
            }
            i += 2 + length;
        }
    }

    return { Kind::rgb, 0, 0 };
}

} // namespace

TEST (Resources, EmbedExactlyTheImagesTheLayoutsNameAndTheLogos)
{
    std::set<std::string> embedded;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        embedded.insert (BinaryData::namedResourceList[i]);

    std::set<std::string> wanted;
    for (const auto& [name, e] : expectedImages())
        wanted.insert (name);

    EXPECT_EQ (embedded, wanted);
}

TEST (Resources, EveryLayoutNamesItsImagesByTheNamingRule)
{
    // "t_" + "k_" + id for a knob, "b_" + id + "_full" / "_empty" for a bottle;
    // the first letters of the effects' ids keep their images apart.
    std::set<char> letters;
    for (const auto* product : Effects::all)
    {
        EXPECT_TRUE (letters.insert (product->layout.id[0]).second) << product->layout.id;
        const auto& l = product->layout;
        SCOPED_TRACE (l.id);
        const std::string prefix = std::string (1, l.id[0]) + "_";
        EXPECT_EQ (l.background, prefix + "background_jpg");
        EXPECT_EQ (l.thumbH, prefix + "thumb_h_png");
        EXPECT_EQ (l.thumbV, prefix + "thumb_v_png");
        for (int i = 0; i < l.numKnobs; ++i)
            EXPECT_EQ (l.knobs[i].image, prefix + "k_" + l.knobs[i].id + "_png");
        for (int i = 0; i < l.numBottles; ++i)
        {
            EXPECT_EQ (l.bottles[i].fullImage, prefix + "b_" + l.bottles[i].id + "_full_png");
            EXPECT_EQ (l.bottles[i].emptyImage, prefix + "b_" + l.bottles[i].id + "_empty_png");
        }
        for (int i = 0; i < l.numToggles; ++i)
        {
            if (l.toggles[i].image != nullptr)
            {
                EXPECT_EQ (l.toggles[i].image, prefix + "toggle_on_png");
            }
        }
    }
}

TEST (Resources, KnobImagesHaveTheSidesTheirWidgetsNeed)
{
    // A few knobs of each size class, where their effect is built.
    const auto expected = expectedImages();
    const std::pair<const char*, int> sides[] { { "t_k_spread_png", 82 },   { "t_k_cutoff1_png", 252 },
                                                { "t_k_squeak_png", 302 },  { "v_k_vorsk_png", 314 },
                                                { "v_k_subdeep_png", 214 }, { "g_k_pulserate_png", 152 } };
    for (const auto& [name, side] : sides)
    {
        if (expected.count (name) != 0)
        {
            EXPECT_EQ (expected.at (name).width, side) << name;
        }
    }
}

/** An image is embedded under its name, has the kind and pixel size its
    widget needs, and decodes to that size. */
void expectEmbeddedAsExpected (const std::string& name, const Expected& e)
{
    {
        SCOPED_TRACE (name);
        const auto bytes = resource (name);
        ASSERT_GT (bytes.getSize(), 0u);

        const auto header = headerOf (bytes);
        EXPECT_EQ ((int)header.kind, (int)e.kind);
        EXPECT_EQ (header.width, e.width);
        EXPECT_EQ (header.height, e.height);

        // And JUCE decodes it to that size, with alpha only where there is some.
        const auto image = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), e.width);
        EXPECT_EQ (image.getHeight(), e.height);
        EXPECT_EQ (image.hasAlphaChannel(), e.kind == Kind::rgba);
    }
}

using ResourcesOf = EachEffect;

TEST_P (ResourcesOf, EveryImageOfTheLayoutIsEmbeddedAndDecodesAtItsSize)
{
    for (const auto& [name, e] : imagesOf (GetParam()->layout))
        expectEmbeddedAsExpected (name, e);
}

INSTANTIATE_TEST_SUITE_P (EveryEffect, ResourcesOf, ::testing::ValuesIn (Effects::all), effectName);

TEST (Resources, TheLogosAreEmbeddedAndDecodeAtTheirSizes)
{
    const auto expected = expectedImages();
    for (const char* logo : { "holvik_logo_light_t_png", "holvik_logo_t_png" })
        expectEmbeddedAsExpected (logo, expected.at (logo));
}

TEST (LoadImage, UnknownNameGivesABlankFourByFourImage)
{
    for (const char* name : { "t_k_nothing_png", "", "t_background.jpg", "T_BACKGROUND_JPG" })
    {
        SCOPED_TRACE (name);
        const auto image = loadImage (name);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
        EXPECT_EQ (image.getWidth(), 4);
        EXPECT_EQ (image.getHeight(), 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ (image.getPixelAt (x, y).getARGB(), 0u);
    }
}

TEST (LoadImage, SameResourceSharesOneDecodedCopy)
{
    const auto a = loadImage ("t_k_cutoff1_png");
    const auto b = loadImage ("t_k_cutoff1_png");
    ASSERT_TRUE (a.isValid());
    EXPECT_EQ (a.getWidth(), 252);
    EXPECT_EQ (a.getPixelData(), b.getPixelData());

    // A different resource is a different image; blanks are never shared.
    EXPECT_NE (loadImage ("v_k_cutoff_png").getPixelData(), a.getPixelData());
    EXPECT_NE (loadImage ("missing_png").getPixelData(), loadImage ("missing_png").getPixelData());
}
