// The knobs' cached faces against faces resampled straight onto the context:
// whole editors and a lone knob, painted at whole and fractional display
// scales, with the knobs turned, grown, squashed and pressed. Each case records
// its difference as a test property (see --gtest_output=xml).

#include "MarvaneEffects.h"
#include "chain/ChainEditor.h"
#include "chain/ChainProcessor.h"
#include "panel/Images.h"
#include "panel/LivingKnob.h"
#include "single/SingleEditor.h"
#include "single/SingleProcessor.h"
#include "tests/panel/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace widgettest;

namespace
{
/** How far two paints of the same size are apart, in premultiplied channels
    as stored. */
struct Difference
{
    int any = 0;   // pixels differing in any channel
    int large = 0; // pixels differing by more than 8/255 in a channel
    int most = 0;  // the largest difference of one channel, in 1/255

    juce::String toString() const
    {
        return "any " + juce::String (any) + ", over 8/255 " + juce::String (large) + ", largest " +
               juce::String (most) + "/255";
    }
};

Difference compare (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto& pa = *reinterpret_cast<const juce::PixelARGB*> (da.getPixelPointer (x, y));
            const auto& pb = *reinterpret_cast<const juce::PixelARGB*> (db.getPixelPointer (x, y));
            const auto off = juce::jmax (std::abs ((int)pa.getAlpha() - (int)pb.getAlpha()),
                                         std::abs ((int)pa.getRed() - (int)pb.getRed()),
                                         std::abs ((int)pa.getGreen() - (int)pb.getGreen()),
                                         std::abs ((int)pa.getBlue() - (int)pb.getBlue()));
            d.any += off > 0 ? 1 : 0;
            d.large += off > 8 ? 1 : 0;
            d.most = juce::jmax (d.most, off);
        }
    return d;
}

/** What the cache may change, for knobs covering `knobPixels` device pixels.

    The cache holds the face resampled as a direct draw resamples it, blended
    onto transparency, and is copied onto whole device pixels, which blends each
    pixel as the direct draw does. What can differ is where the renderer's
    fixed-point stepping puts a sample: it starts from other coordinates (the
    cache's own, other spans), so a sample may land 1/256 pixel away in x and
    in y. That moves a bilinear mix by at most one step per direction, and the
    blend over the background by as much again for the alpha: at most 4/255.
    Such moves are sporadic; a face resampled again or drawn a fraction of a
    pixel off changes far more than one pixel in 200. */
void expectAsDrawnDirectly (const Difference& d, int knobPixels)
{
    EXPECT_EQ (d.large, 0);
    EXPECT_LE (d.most, 4);
    EXPECT_LE (d.any, knobPixels / 200);
}

/** `c` painted whole into an image, the context scaled by `deviceScale` as a
    display of that scale factor paints it. */
juce::Image paint (juce::Component& c, float deviceScale)
{
    juce::Image image (juce::Image::ARGB,
                       juce::roundToInt ((float)c.getWidth() * deviceScale),
                       juce::roundToInt ((float)c.getHeight() * deviceScale),
                       true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (deviceScale));
    c.paintEntireComponent (g, false);
    return image;
}

/** Paints `c` with every knob drawing its face directly, then twice with the
    cache (filling it, then reusing it); the larger difference of the two. */
Difference cachedAgainstDirect (juce::Component& c, const std::vector<LivingKnob*>& knobs, float deviceScale)
{
    for (auto* k : knobs)
        k->setFaceCacheEnabled (false);
    const auto direct = paint (c, deviceScale);
    for (auto* k : knobs)
        k->setFaceCacheEnabled (true);
    const auto filling = compare (direct, paint (c, deviceScale));
    const auto reusing = compare (direct, paint (c, deviceScale));
    return filling.any >= reusing.any ? filling : reusing;
}

int devicePixels (const std::vector<LivingKnob*>& knobs, float deviceScale)
{
    float area = 0.0f;
    for (auto* k : knobs)
        area += (float)k->getWidth() * (float)k->getHeight() * deviceScale * deviceScale;
    return (int)area;
}

/** An editor with its processor, which outlives it. */
struct EditorRig
{
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    ProductPanel* panel = nullptr;

    std::vector<LivingKnob*> knobs() const
    {
        std::vector<LivingKnob*> found;
        for (auto* child : panel->getChildren())
            if (auto* knob = dynamic_cast<LivingKnob*> (child))
                found.push_back (knob);
        return found;
    }
};

template<class E>
EditorRig singleEditor (const ProductDescriptor& product)
{
    EditorRig rig;
    rig.processor = std::make_unique<SingleProcessor<E>> (product);
    auto* editor = dynamic_cast<SingleEditor<E>*> (rig.processor->createEditor());
    rig.editor.reset (editor);
    rig.panel = &editor->getPanel();
    return rig;
}

EditorRig chainEditor (int stage)
{
    EditorRig rig;
    rig.processor = std::make_unique<ChainProcessor>();
    auto* editor = dynamic_cast<ChainEditor*> (rig.processor->createEditor());
    rig.editor.reset (editor);
    editor->selectStage (stage);
    rig.panel = &editor->getPanel (stage);
    return rig;
}

/** Turns knob i to the proportion (offset + 0.29 i) mod 1, so that
    neighbours differ and every editor has knobs near both ends. */
void turn (const std::vector<LivingKnob*>& knobs, double offset)
{
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto p = std::fmod (offset + 0.29 * (double)i, 1.0);
        knobs[i]->setValue (knobs[i]->proportionOfLengthToValue (p), juce::dontSendNotification);
    }
}

/** A knob whose press the test sets, since a test cannot hold the mouse
    button down. */
struct PressableKnob : LivingKnob
{
    explicit PressableKnob (int motion)
        : LivingKnob (loadImage ("t_k_cutoff1_png"), 83.5f, motion, juce::Colour (0xfff77f23u))
    {
        setRange (0.0, 1.0);
    }

    void paint (juce::Graphics& g) override { paintKnob (g, pressed); }

    bool pressed = false;
};

/** A window's opaque background, as a panel's artwork lies under its knobs. */
struct Backdrop : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff3b2a22u)); }
};

/** A lone knob in a window, inside a content component that may carry a scale
    (as a host's scale factor puts one on an editor), placed and scaled as a
    panel places its knobs. */
struct LoneKnob
{
    explicit LoneKnob (int motion, float contentScale = 1.0f)
        : knob (motion)
    {
        window.setSize (520, 520);
        content.setBounds (3, 5, 400, 400);
        content.setTransform (juce::AffineTransform::scale (contentScale));
        window.addAndMakeVisible (content);
        content.addAndMakeVisible (knob);
        place ({ 17, 23 }, 0.5f);
    }

    void place (juce::Point<int> topLeft, float scale)
    {
        const auto side = juce::roundToInt (3.0f * 83.5f * scale);
        knob.setBounds (topLeft.x, topLeft.y, side, side);
        knob.setScale (scale);
    }

    Backdrop window;
    juce::Component content;
    PressableKnob knob;
};
} // namespace

TEST (KnobFaceCache, EditorsPaintAsWithFacesDrawnDirectly)
{
    struct Editor
    {
        juce::String name;
        std::function<EditorRig()> open;
    };
    // Every effect's editor (Tamsel's knobs grow, Vorsk's squash, Gurrow's only
    // turn), and the chain's at each stage.
    std::vector<Editor> editors;
    Effects::forEach (
        [&editors] (auto effect)
        {
            using E = typename decltype (effect)::Engine;
            editors.push_back (
                { Effects::productOf<E>().stageName, [] { return singleEditor<E> (Effects::productOf<E>()); } });
        });
    for (int stage = 0; stage < numStages; ++stage)
        editors.push_back ({ juce::String ("Chain, ") + chainStages[stage]->stageName + " stage",
                             [stage] { return chainEditor (stage); } });
    struct Size
    {
        int width;
        float deviceScale;
    };
    const Size sizes[] { { 1344, 1.0f }, { 1344, 1.25f }, { 1344, 1.5f }, { 1803, 1.0f }, { 1803, 1.25f } };
    const double turns[] { 0.0, 0.43 };

    for (const auto& e : editors)
        for (const auto& s : sizes)
            for (const auto t : turns)
            {
                const auto name = e.name + ", width " + juce::String (s.width) + " at " + juce::String (s.deviceScale) +
                                  ", turned from " + juce::String (t);
                SCOPED_TRACE (name);
                auto rig = e.open();
                auto& editor = *rig.editor;
                editor.setSize (s.width, juce::roundToInt ((double)s.width * editor.getHeight() / editor.getWidth()));
                const auto knobs = rig.knobs();
                ASSERT_GE (knobs.size(), 10u);
                turn (knobs, t);

                const auto d = cachedAgainstDirect (editor, knobs, s.deviceScale);
                RecordProperty (name.toStdString(), d.toString().toStdString());
                expectAsDrawnDirectly (d, devicePixels (knobs, s.deviceScale));
            }
}

TEST (KnobFaceCache, ALoneKnobPaintsAsWithItsFaceDrawnDirectly)
{
    struct Case
    {
        int motion;
        double value;
        bool pressed;
        float deviceScale;
        float contentScale;
    };
    const Case cases[] {
        { LivingKnob::plain, 0.0, false, 1.0f, 1.0f },   { LivingKnob::plain, 0.61, true, 1.25f, 1.0f },
        { LivingKnob::grow, 0.37, false, 1.5f, 1.0f },   { LivingKnob::grow, 1.0, true, 1.25f, 1.0f },
        { LivingKnob::squash, 0.83, false, 1.0f, 1.0f }, { LivingKnob::squash, 1.0, true, 1.5f, 1.0f },
        { LivingKnob::squash, 0.52, true, 1.0f, 1.25f }, { LivingKnob::grow, 0.19, false, 1.5f, 1.25f },
        { LivingKnob::plain, 0.74, false, 1.75f, 1.0f }, { LivingKnob::squash, 0.05, false, 2.0f, 1.0f },
    };
    // Places whose device pixel offsets differ at each fractional scale above.
    const juce::Point<int> places[] { { 0, 0 }, { 17, 23 }, { 101, 7 }, { 33, 250 } };

    for (const auto& c : cases)
        for (const auto place : places)
        {
            const auto name = juce::String ("motion ") + juce::String (c.motion) + ", value " + juce::String (c.value) +
                              (c.pressed ? ", pressed" : "") + " at " + juce::String (c.deviceScale) + " x " +
                              juce::String (c.contentScale) + ", placed at " + place.toString();
            SCOPED_TRACE (name);
            LoneKnob lone (c.motion, c.contentScale);
            lone.place (place, 0.41f);
            lone.knob.setValue (c.value, juce::dontSendNotification);
            lone.knob.pressed = c.pressed;

            const auto d = cachedAgainstDirect (lone.window, { &lone.knob }, c.deviceScale);
            RecordProperty (name.toStdString(), d.toString().toStdString());
            expectAsDrawnDirectly (d, devicePixels ({ &lone.knob }, c.deviceScale * c.contentScale));
        }
}

TEST (KnobFaceCache, RedrawsTheFaceOnlyWhenItsMappingOntoTheDeviceChanges)
{
    LoneKnob grow (LivingKnob::grow);
    LoneKnob plain (LivingKnob::plain);
    float deviceScale = 1.0f;

    struct Step
    {
        const char* name;
        std::function<void (LoneKnob&)> change;
        bool growRedraws, plainRedraws;
    };
    const auto nothing = [] (LoneKnob&) {};
    const auto hover = [] (LoneKnob& k) { k.knob.mouseEnter (mouseEventOn (k.knob)); };
    const auto unhover = [] (LoneKnob& k) { k.knob.mouseExit (mouseEventOn (k.knob)); };
    const auto setValue = [] (double v)
    { return [v] (LoneKnob& k) { k.knob.setValue (v, juce::dontSendNotification); }; };
    const auto press = [] (bool down) { return [down] (LoneKnob& k) { k.knob.pressed = down; }; };
    const auto moveBy = [] (int dx, int dy) {
        return [dx, dy] (LoneKnob& k) { k.knob.setTopLeftPosition (k.knob.getPosition() + juce::Point<int> (dx, dy)); };
    };

    const Step steps[] {
        { "first paint", nothing, true, true },
        { "painted again", nothing, false, false },
        { "hovered: only the arc shows", hover, false, false },
        { "turned", setValue (0.25), true, true },
        { "set to the same value", setValue (0.25), false, false },
        { "pressed: only a growing face changes", press (true), true, false },
        { "turned while pressed", setValue (0.75), true, true },
        { "released", press (false), true, false },
        { "moved by whole pixels", moveBy (23, 38), false, false },
        { "scaled", [] (LoneKnob& k) { k.place (k.knob.getPosition(), 0.8f); }, true, true },
        { "resized at the same scale",
          [] (LoneKnob& k) { k.knob.setSize (k.knob.getWidth() + 2, k.knob.getHeight() + 2); },
          true,
          true },
        { "on a display of scale 1.25", [&deviceScale] (LoneKnob&) { deviceScale = 1.25f; }, true, true },
        { "moved by 4 points, 5 device pixels", moveBy (4, -4), false, false },
        { "moved by 1 point, 1.25 device pixels", moveBy (1, 0), true, true },
        { "unhovered", unhover, false, false },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        const auto growBefore = grow.knob.getFaceRenderCount();
        const auto plainBefore = plain.knob.getFaceRenderCount();
        step.change (grow);
        step.change (plain);
        paint (grow.window, deviceScale);
        paint (plain.window, deviceScale);
        EXPECT_EQ (grow.knob.getFaceRenderCount() - growBefore, step.growRedraws ? 1 : 0);
        EXPECT_EQ (plain.knob.getFaceRenderCount() - plainBefore, step.plainRedraws ? 1 : 0);
    }
}
