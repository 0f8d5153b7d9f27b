/*
 * Builds preview images from an art set that has already been rendered. Each effect's background
 * is decoded from its encoded file. Knob faces with value dots, bottle fills, the first toggle's
 * picture and both fader thumbs are then drawn on it, each placed from its parameter's default
 * value. Images are found through fileNameOf of the layout's resource names, so a preview shows
 * exactly the bytes the art set holds.
 */
#include "tools/artgen/Preview.h"

#include "MarvaneEffects.h"
#include "tools/artgen/ImageCodec.h"

#include <cmath>
#include <cstring>

namespace artgen
{
namespace
{
juce::Image find (const std::vector<ArtFile>& art, const char* resourceName)
{
    // A linear search by file name. The first match is decoded; no match gives a
    // default-constructed juce::Image.
    const auto fileName = fileNameOf (resourceName);
    for (const auto& f : art)
        if (f.fileName == fileName)
            return decode (f.bytes);
    return {};
}

/** Where the default sits in the range, logarithmic for frequencies and times. */
float defaultProportion (const std::vector<ParamDef>& params, const char* id)
{
    // Only the first parameter with the id counts, and an unknown id gives 0.5, the middle. For
    // example, a frequency from 20 to 20000 with default 200 gives log 10 / log 1000 = 1/3, where
    // the linear rule gives about 0.009. A minimum of zero or less falls back to the linear rule.
    for (const auto& p : params)
    {
        if (std::strcmp (p.id, id) != 0)
            continue;
        if ((p.kind == PKind::Frequency || p.kind == PKind::Time) && p.minValue > 0.0f)
            return std::log (p.defaultValue / p.minValue) / std::log (p.maxValue / p.minValue);
        return (p.defaultValue - p.minValue) / (p.maxValue - p.minValue);
    }
    return 0.5f;
}

juce::Image
preview (const std::vector<ArtFile>& art, const Gen::ProductLayout& layout, const std::vector<ParamDef>& params)
{
    auto image = find (art, layout.background).convertedToFormat (juce::Image::ARGB);
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    constexpr float pi = juce::MathConstants<float>::pi;

    for (int i = 0; i < layout.numKnobs; ++i)
    {
        const auto& k = layout.knobs[i];
        const auto face = find (art, k.image);
        const float p = defaultProportion (params, k.id);
        // p = 0 gives −135°, 0.5 gives 0 and 1 gives +135°, a 270° sweep. At 0 the face is
        // unturned, with its pointer at twelve o'clock.
        const float angle = (p - 0.5f) * pi * 1.5f;
        // A shadow at alpha 0x21 (33 of 255), moved 0.05·r right and 0.1·r down from the knob.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x21));
        g.fillEllipse (
            k.cx - k.radius + 0.05f * k.radius, k.cy - k.radius + 0.1f * k.radius, 2.0f * k.radius, 2.0f * k.radius);
        // Without this reset the face would be drawn at the shadow's 33/255 alpha.
        g.setOpacity (1.0f); // images take the current colour's opacity
        // Moves the face's centre to the origin, turns it, then moves it to the knob centre, so
        // any face size spins about its middle.
        g.drawImageTransformed (
            face,
            juce::AffineTransform::translation (-0.5f * (float)face.getWidth(), -0.5f * (float)face.getHeight())
                .rotated (angle)
                .translated (k.cx, k.cy));
        // The value dot sits at 0.78·r along the same angle; sin for x and −cos for y make angle 0
        // point straight up. Its radius is 0.1·r but never under 2.5 px, so r = 20 gives 2.5 and r
        // = 60 gives 6. The accent highlight is a smaller disc set up and to the left inside it.
        const float r = std::max (0.1f * k.radius, 2.5f);
        const float px = k.cx + 0.78f * k.radius * std::sin (angle), py = k.cy - 0.78f * k.radius * std::cos (angle);
        g.setColour (juce::Colour (0xff2d2522));
        g.fillEllipse (px - r, py - r, 2.0f * r, 2.0f * r);
        g.setColour (juce::Colour (layout.theme.accent).brighter (0.4f));
        g.fillEllipse (px - 0.55f * r, py - 0.65f * r, 0.9f * r, 0.9f * r);
    }

    // Reset again so the images below do not take the alpha of the last colour set in the knob
    // loop.
    g.setOpacity (1.0f);

    for (int i = 0; i < layout.numBottles; ++i)
    {
        const auto& b = layout.bottles[i];
        const float p = defaultProportion (params, b.id);
        // The liquid surface lies between the two levels by the default. For example, bottom 500,
        // top 300 and p = 0.25 give 500 − 0.25·200 = 450.
        const float surface = b.liquidBottomY - p * (b.liquidBottomY - b.liquidTopY);
        g.drawImageAt (find (art, b.emptyImage), b.bounds.x, b.bounds.y);
        // An essentially empty bottle, p of 0.002 or less, gets no liquid. Otherwise the full
        // image shows only below the surface, inside a clip that saveState and restoreState keep
        // from reaching the next bottle.
        if (p > 0.002f)
        {
            g.saveState();
            g.reduceClipRegion (
                juce::Rectangle<float> (
                    (float)b.bounds.x, surface, (float)b.bounds.w, (float)(b.bounds.y + b.bounds.h) - surface)
                    .toNearestInt());
            g.drawImageAt (find (art, b.fullImage), b.bounds.x, b.bounds.y);
            g.restoreState();
        }
    }

    // Toggle 0 shown switched on, to see its picture in place.
    const auto& t = layout.toggles[0];
    if (t.image != nullptr)
        g.drawImageAt (find (art, t.image), t.bounds.x, t.bounds.y);

    const auto thumbH = find (art, layout.thumbH);
    const float pOut = defaultProportion (params, "output");
    // The horizontal thumb slides over the track width less its own. A width of 300, a thumb of 40
    // and p = 0.5 give x + 130.
    g.drawImageAt (thumbH,
                   layout.outputFader.x + (int)std::lround ((float)(layout.outputFader.w - thumbH.getWidth()) * pOut),
                   layout.outputFader.y);
    const auto thumbV = find (art, layout.thumbV);
    const float pCeil = defaultProportion (params, "ceiling");
    // The vertical thumb uses 1 − p, so the maximum puts it at the top of its track and the
    // minimum at the bottom.
    g.drawImageAt (thumbV,
                   layout.ceilingFader.x,
                   layout.ceilingFader.y +
                       (int)std::lround ((float)(layout.ceilingFader.h - thumbV.getHeight()) * (1.0f - pCeil)));
    return image;
}
} // namespace

// One preview per effect, in the order of Effects::all, named from the effect's id.
std::vector<ArtFile> renderPreviews (const std::vector<ArtFile>& art)
{
    std::vector<ArtFile> out;
    for (const auto* product : Effects::all)
        out.push_back ({ juce::String (product->id()) + "_preview.png",
                         encodePng (preview (art, product->layout, product->paramDefs())) });
    return out;
}
} // namespace artgen
