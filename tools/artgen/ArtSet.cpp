/*
 * Renders every embedded image for each effect, then the two logos, into a list of named file
 * blobs. For each effect the background is JPEG-encoded and decoded again, and toggle, fader-thumb
 * and bottle images are drawn over opaque crops of that decoded image, so their edges match the
 * compressed panel. Knob faces are rendered standalone. The output order follows Effects::forEach
 * and the layout arrays, and file names come from resource names via fileNameOf. Any empty
 * encoding throws.
 */
#include "tools/artgen/ArtSet.h"

#include "MarvaneEffects.h"
#include "tools/artgen/BottleArt.h"
#include "tools/artgen/ControlArt.h"
#include "tools/artgen/ImageCodec.h"
#include "tools/artgen/KnobArt.h"
#include "tools/artgen/LogoArt.h"
#include "tools/artgen/PanelArt.h"

#include <cstring>
#include <stdexcept>

namespace artgen
{
namespace
{
// Thumb lengths along their tracks; across, a thumb is as thick as its fader.
constexpr int thumbHWidth = 49;
constexpr int thumbVHeight = 103;
constexpr float jpegQuality = 0.85f;

// An empty block means encoding failed; the file name turns the resource name's last underscore
// into a dot.
void add (std::vector<ArtFile>& out, const char* resourceName, juce::MemoryBlock bytes)
{
    if (bytes.getSize() == 0)
        throw std::runtime_error (std::string ("could not encode ") + resourceName);
    out.push_back ({ fileNameOf (resourceName), std::move (bytes) });
}

/** The part of the background that an opaque image replaces, as the panel
    shows it (after JPEG compression), so that no edge shows. */
juce::Image cut (const juce::Image& shown, juce::Rectangle<int> area)
{
    // createCopy detaches the crop from shown's pixels, so drawing on it leaves the background
    // intact; RGB drops alpha, making the crop opaque.
    return shown.getClippedImage (area).createCopy().convertedToFormat (juce::Image::RGB);
}

void addEffect (std::vector<ArtFile>& out,
                const Gen::ProductLayout& layout,
                const std::vector<ParamDef>& params,
                const Palette& pal)
{
    // Unknown ids fall back to the id itself as the label.
    const NameLookup nameOf = [&params] (const char* id) -> juce::String
    {
        for (const auto& p : params)
            if (std::strcmp (p.id, id) == 0)
                return juce::String::fromUTF8 (p.name);
        return id;
    };

    auto jpeg = encodeJpeg (renderBackground (layout, pal, nameOf), jpegQuality);
    // Crops come from the decoded JPEG rather than the raw render, so they carry the same
    // compression artefacts as the panel.
    const auto shown = decode (jpeg);
    if (!shown.isValid())
        throw std::runtime_error (std::string ("background does not decode: ") + layout.background);
    add (out, layout.background, std::move (jpeg));

    for (int i = 0; i < layout.numKnobs; ++i)
        add (out, layout.knobs[i].image, encodePng (renderKnobFace (pal, layout.knobs[i])));

    for (int i = 0; i < layout.numToggles; ++i)
    {
        const auto& t = layout.toggles[i];
        // Toggles without an image name get no file.
        if (t.image == nullptr)
            continue;
        auto on = cut (shown, { t.bounds.x, t.bounds.y, t.bounds.w, t.bounds.h });
        {
            juce::Graphics g (on);
            drawLeverToggle (g, pal, on.getBounds().toFloat(), true);
        }
        add (out, t.image, encodePng (on));
    }

    {
        const auto& f = layout.outputFader;
        // The thumb is centred along the fader, e.g. f.w 300 gives an offset of (300 - 49) / 2 =
        // 125.
        auto thumb = cut (shown, { f.x + (f.w - thumbHWidth) / 2, f.y, thumbHWidth, f.h });
        {
            juce::Graphics g (thumb);
            drawFaderThumb (g, pal, thumb.getBounds().toFloat(), false);
        }
        add (out, layout.thumbH, encodePng (thumb));
    }
    {
        const auto& f = layout.ceilingFader;
        auto thumb = cut (shown, { f.x, f.y + (f.h - thumbVHeight) / 2, f.w, thumbVHeight });
        {
            juce::Graphics g (thumb);
            drawFaderThumb (g, pal, thumb.getBounds().toFloat(), true);
        }
        add (out, layout.thumbV, encodePng (thumb));
    }

    for (int i = 0; i < layout.numBottles; ++i)
    {
        const auto& b = layout.bottles[i];
        const juce::Rectangle<int> area (b.bounds.x, b.bounds.y, b.bounds.w, b.bounds.h);
        auto full = cut (shown, area);
        {
            juce::Graphics g (full);
            drawBottleLiquid (g, b, i);
        }
        add (out, b.fullImage, encodePng (full));
        // A fresh crop is taken because full has already been drawn on.
        add (out, b.emptyImage, encodePng (cut (shown, area)));
    }
}
} // namespace

juce::String fileNameOf (const char* resourceName)
{
    const juce::String name (resourceName);
    // The last underscore splits the extension, e.g. "holvik_logo_t_png" gives
    // "holvik_logo_t.png".
    const int dot = name.lastIndexOfChar ('_');
    return name.substring (0, dot) + "." + name.substring (dot + 1);
}

std::vector<ArtFile> renderAll()
{
    std::vector<ArtFile> out;
    Effects::forEach (
        [&out] (auto effect)
        {
            using E = typename decltype (effect)::Engine;
            const auto& product = Effects::productOf<E>();
            addEffect (out, product.layout, product.paramDefs(), paletteOf<E> (product.layout.theme));
        });
    // Logos come after every effect's images.
    add (out, "holvik_logo_light_t_png", encodePng (renderLightLogo()));
    add (out, "holvik_logo_t_png", encodePng (renderDarkLogo()));
    return out;
}
} // namespace artgen
