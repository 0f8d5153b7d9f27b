#include "panel/Images.h"
#include "panel/generated/GurrowLayout.h"
#include "panel/generated/TamselLayout.h"
#include "panel/generated/VorskLayout.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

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

/** Every embedded image with its kind and pixel size, written out from the
    list of what each widget needs rather than computed from the layouts. */
std::map<std::string, Expected> expectedImages()
{
    std::map<std::string, Expected> e;

    for (const char* p : { "t_", "v_", "g_" })
    {
        const std::string prefix (p);
        e[prefix + "background_jpg"] = { Kind::jpeg, 2688, 1414 };
        e[prefix + "toggle_on_png"] = { Kind::rgb, 49, 83 };
        e[prefix + "thumb_h_png"] = { Kind::rgb, 49, 88 };
        e[prefix + "thumb_v_png"] = { Kind::rgb, 58, 103 };
    }

    const std::map<int, std::vector<const char*>> knobSides[3] {
        { { 82, { "spread", "fbtime", "damp", "input" } },
          { 138, { "speed", "depth", "shape", "sweep", "jitter", "drive" } },
          { 188, { "resonance", "squelch", "morph", "twist", "pinch", "mix" } },
          { 196, { "mutation" } },
          { 202, { "bandpass", "warp" } },
          { 252, { "cutoff1", "cutoff2" } },
          { 302, { "squeak", "feedback" } } },
        { { 82, { "spread", "release", "lowcut", "input" } },
          { 144, { "speed", "depth", "pressure", "squeeze", "pulse" } },
          { 158, { "punch", "subbass" } },
          { 196, { "resonance", "squelch", "juice", "morph", "clip", "mix" } },
          { 202, { "bandpass" } },
          { 208, { "zelpdrive" } },
          { 214, { "subdeep" } },
          { 252, { "squash" } },
          { 258, { "cutoff" } },
          { 314, { "vorsk" } } },
        { { 82, { "spread", "echotime", "echodamp", "input" } },
          { 152, { "pulserate", "airflow", "swirl", "turbulence", "gurgle" } },
          { 196, { "mix" } } },
    };
    const char* prefixes[3] { "t_k_", "v_k_", "g_k_" };
    for (int effect = 0; effect < 3; ++effect)
        for (const auto& [side, ids] : knobSides[effect])
            for (const char* id : ids)
                e[std::string (prefixes[effect]) + id + "_png"] = { Kind::rgba, side, side };

    const struct
    {
        const char* id;
        int w, h;
    } bottles[] { { "blow", 143, 230 },      { "airspeed", 114, 232 },   { "neck", 112, 175 },
                  { "deepres", 129, 188 },   { "hollowbass", 100, 188 }, { "whistle", 84, 188 },
                  { "subblow", 199, 293 },   { "overdrive", 94, 185 },   { "glassres", 91, 150 },
                  { "cork", 83, 177 },       { "morphjuice", 96, 177 },  { "liquid", 157, 164 },
                  { "hollowecho", 133, 177 } };
    for (const auto& b : bottles)
    {
        e[std::string ("g_b_") + b.id + "_full_png"] = { Kind::rgb, b.w, b.h };
        e[std::string ("g_b_") + b.id + "_empty_png"] = { Kind::rgb, b.w, b.h };
    }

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

std::set<std::string> layoutImageNames (const Gen::ProductLayout& l)
{
    std::set<std::string> names { l.background, l.thumbH, l.thumbV };
    for (int i = 0; i < l.numKnobs; ++i)
        names.insert (l.knobs[i].image);
    for (int i = 0; i < l.numBottles; ++i)
    {
        names.insert (l.bottles[i].fullImage);
        names.insert (l.bottles[i].emptyImage);
    }
    for (int i = 0; i < l.numToggles; ++i)
        if (l.toggles[i].image != nullptr)
            names.insert (l.toggles[i].image);
    return names;
}
} // namespace

TEST (Resources, EmbedExactlyTheNinetySixImages)
{
    const auto expected = expectedImages();
    ASSERT_EQ (expected.size(), 96u);

    std::set<std::string> embedded;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        embedded.insert (BinaryData::namedResourceList[i]);

    std::set<std::string> wanted;
    for (const auto& [name, e] : expected)
        wanted.insert (name);

    EXPECT_EQ (embedded, wanted);
}

TEST (Resources, EveryImageOfEveryLayoutIsEmbeddedAndSizedForItsWidget)
{
    const auto expected = expectedImages();

    for (const auto* layout : { &Gen::tamselLayout, &Gen::vorskLayout, &Gen::gurrowLayout })
    {
        SCOPED_TRACE (layout->id);
        for (const auto& name : layoutImageNames (*layout))
        {
            EXPECT_EQ (expected.count (name), 1u) << name;
            EXPECT_GT (resource (name).getSize(), 0u) << name;
        }

        // Opaque images cover their widget's rectangle exactly.
        const auto& t = layout->toggles[0];
        EXPECT_EQ (expected.at (t.image).width, t.bounds.w);
        EXPECT_EQ (expected.at (t.image).height, t.bounds.h);
        EXPECT_EQ (expected.at (layout->thumbH).height, layout->outputFader.h);
        EXPECT_EQ (expected.at (layout->thumbV).width, layout->ceilingFader.w);
        for (int i = 0; i < layout->numBottles; ++i)
        {
            const auto& b = layout->bottles[i];
            EXPECT_EQ (expected.at (b.fullImage).width, b.bounds.w) << b.id;
            EXPECT_EQ (expected.at (b.emptyImage).height, b.bounds.h) << b.id;
        }
    }
}

TEST (Resources, EveryImageHasItsKindAndPixelSize)
{
    for (const auto& [name, e] : expectedImages())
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
