// Renders every panel widget in its states over the real artwork into PNG
// sheets, for looking at: marvane_widget_sheet [output folder]
// (default /tmp/widget-check). Not a test; nothing is checked.

#include "MarvaneEffects.h"
#include "panel/BottleSlider.h"
#include "panel/HelpTexts.h"
#include "panel/ImageFader.h"
#include "panel/Images.h"
#include "panel/LivingKnob.h"
#include "panel/OndrellLookAndFeel.h"
#include "panel/OverlayToggle.h"
#include "panel/PanicButton.h"
#include "panel/ProductPanel.h"
#include "panel/generated/GurrowLayout.h"
#include "panel/generated/TamselLayout.h"
#include "panel/generated/VorskLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace
{
// Scale from layout (design) pixels to panel pixels. scaled() multiplies by it, overBackground
// divides by it to find the matching part of the background, and the knobs, bottles and faders are
// given it through setScale.
constexpr float s = 0.5f; // a panel 1344 px wide

// One cell of a sheet: a rendered image and the caption drawn under it.
struct Tile
{
    juce::String label;
    juce::Image image;
};

// Rounds each field on its own, so {100, 40, 60, 20} becomes {50, 20, 30, 10}. Because width is
// rounded apart from x, the right edge can differ by a pixel from rounding x + w.
juce::Rectangle<int> scaled (Gen::RectI r)
{
    return { juce::roundToInt ((float)r.x * s),
             juce::roundToInt ((float)r.y * s),
             juce::roundToInt ((float)r.w * s),
             juce::roundToInt ((float)r.h * s) };
}

/** The background under `area` (panel pixels) with `paint` drawn over it. */
juce::Image overBackground (const juce::Image& background,
                            juce::Rectangle<int> area,
                            const std::function<void (juce::Graphics&)>& paint)
{
    // Clamped to at least 1x1 so a zero-sized area still yields a valid image; the last argument
    // clears it to transparent.
    juce::Image image (juce::Image::ARGB, juce::jmax (area.getWidth(), 1), juce::jmax (area.getHeight(), 1), true);
    juce::Graphics g (image);
    // The background is shrunk by 1/s when copied, so smooth resampling avoids jagged artwork.
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // The source rectangle is `area` mapped back to background pixels by dividing by s. A panel
    // area of 50x20 at (10, 10) reads 100x40 at (20, 20) of the background, stretched over the
    // whole image.
    g.drawImage (background,
                 0,
                 0,
                 area.getWidth(),
                 area.getHeight(),
                 juce::roundToInt ((float)area.getX() / s),
                 juce::roundToInt ((float)area.getY() / s),
                 juce::roundToInt ((float)area.getWidth() / s),
                 juce::roundToInt ((float)area.getHeight() / s));
    // The painter draws with the origin at the area's top-left corner. Widgets are therefore
    // bounded with area.withZeroOrigin() rather than `area` itself.
    paint (g);
    return image;
}

/** Lays tiles out in a row with their labels beneath, magnified by `zoom`. */
void writeSheet (const juce::File& file, const std::vector<Tile>& tiles, int zoom = 2)
{
    // Width is a 10 px margin plus, per tile, its zoomed width (at least 90 so captions fit) and a
    // 10 px gap. Tiles 40 and 60 wide at zoom 2 give 10 + (90 + 10) + (120 + 10) = 240. Height is
    // the tallest zoomed tile.
    int width = 10, height = 0;
    for (const auto& t : tiles)
    {
        width += juce::jmax (t.image.getWidth() * zoom, 90) + 10;
        height = juce::jmax (height, t.image.getHeight() * zoom);
    }
    // 40 extra rows hold the captions. RGB has no alpha, so transparent parts of a tile show the
    // grey fill.
    juce::Image sheet (juce::Image::RGB, width, height + 40, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff303030));
    int x = 10;
    for (const auto& t : tiles)
    {
        const auto w = t.image.getWidth() * zoom, h = t.image.getHeight() * zoom;
        // Low quality keeps magnified pixels blocky, so single-pixel edges stay visible.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        // Tiles sit 5 px from the top; captions start at height + 10, below the tallest tile.
        g.drawImage (t.image, x, 5, w, h, 0, 0, t.image.getWidth(), t.image.getHeight());
        g.setColour (juce::Colours::white);
        g.setFont (juce::FontOptions (12.0f));
        // The caption box uses the same column width as the x advance below, wrapping to at most
        // two lines.
        g.drawFittedText (t.label, x, height + 10, juce::jmax (w, 90), 28, juce::Justification::centredTop, 2);
        x += juce::jmax (w, 90) + 10;
    }
    // FileOutputStream appends to an existing file, so without the delete a rerun would tack a
    // second PNG onto the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (sheet, out);
}

// For four chosen knobs, seven value, hover and press states are rendered over the crop of their
// layout's background. Each knob gets one sheet, named by layout id, knob id and motion.
void knobs (const juce::File& dir)
{
    // A layout paired with an index into its knobs array; the index must be below that layout's
    // numKnobs.
    struct Pick
    {
        const Gen::ProductLayout& layout;
        int index;
    };
    for (const auto& pick : { Pick { Gen::tamselLayout, 0 }, // grow
                              Pick { Gen::vorskLayout, 0 },  // squash
                              Pick { Gen::gurrowLayout, 5 }, // plain
                              Pick { Gen::tamselLayout, 19 } })
    {
        const auto& def = pick.layout.knobs[pick.index];
        const auto background = loadImage (pick.layout.background);
        // The crop is a square reaching 1.5 radii from the centre, in panel pixels. A radius of 40
        // gives half = 30, a 60 px square centred on (cx * s, cy * s).
        const auto half = def.radius * 1.5f * s;
        const juce::Rectangle<int> area (juce::roundToInt (def.cx * s - half),
                                         juce::roundToInt (def.cy * s - half),
                                         juce::roundToInt (2 * half),
                                         juce::roundToInt (2 * half));
        std::vector<Tile> tiles;
        struct State
        {
            const char* label;
            double value;
            bool hover, down;
        };
        for (const auto& st : { State { "min", 0.0, false, false },
                                State { "0.25", 0.25, false, false },
                                State { "centre", 0.5, false, false },
                                State { "max", 1.0, false, false },
                                State { "hover 0.7", 0.7, true, false },
                                State { "hover min", 0.0, true, false },
                                State { "pressed max", 1.0, false, true } })
        {
            // A fresh knob per state, so hover entered for one tile does not carry over into the
            // next.
            LivingKnob knob (loadImage (def.image), def.radius, def.motion, juce::Colour (pick.layout.theme.accent));
            knob.setRange (0.0, 1.0);
            knob.setBounds (area.withZeroOrigin());
            knob.setScale (s);
            // Only the shown value changes; no listener runs.
            knob.setValue (st.value, juce::dontSendNotification);
            // Hover is reached by calling mouseEnter directly with a made-up event from the main
            // mouse source at position zero on the knob itself. No real mouse movement is
            // involved.
            if (st.hover)
                knob.mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                                                   {},
                                                   {},
                                                   1.0f,
                                                   0.0f,
                                                   0.0f,
                                                   0.0f,
                                                   0.0f,
                                                   &knob,
                                                   &knob,
                                                   {},
                                                   {},
                                                   {},
                                                   1,
                                                   false));
            // The painter captures the knob and state by reference, which is fine because
            // overBackground runs it at once. The pressed look comes only from paintKnob's second
            // argument.
            tiles.push_back (
                { st.label,
                  overBackground (background, area, [&] (juce::Graphics& g) { knob.paintKnob (g, st.down); }) });
        }
        // Produces names such as knob_tamsel_<knob id>_motion<motion>.png; juce::String turns the
        // motion number into text.
        writeSheet (dir.getChildFile (juce::String ("knob_") + pick.layout.id + "_" + def.id + "_motion" +
                                      juce::String (def.motion) + ".png"),
                    tiles);
    }
}

// Bottles 0 and 6 of the Gurrow layout are each rendered at five still levels, then through a
// slosh sequence. Each bottle gets one sheet.
void bottles (const juce::File& dir)
{
    const auto& layout = Gen::gurrowLayout;
    const auto background = loadImage (layout.background);
    for (int index : { 0, 6 })
    {
        const auto& def = layout.bottles[index];
        const auto area = scaled (def.bounds);
        std::vector<Tile> tiles;
        // Builds a new slider each time. Liquid top and bottom are passed as offsets from the
        // bottle rectangle's top in design pixels, so liquidTopY 500 with bounds.y 420 gives 80.
        const auto make = [&]
        {
            auto b = std::make_unique<BottleSlider> (loadImage (def.fullImage),
                                                     loadImage (def.emptyImage),
                                                     def.liquidTopY - (float)def.bounds.y,
                                                     def.liquidBottomY - (float)def.bounds.y,
                                                     juce::Colour (def.liquidColour));
            b->setRange (0.0, 1.0);
            b->setBounds (area.withZeroOrigin());
            b->setScale (s);
            return b;
        };
        // Renders immediately, so the reference to `b` never outlives the slider.
        const auto snap = [&] (const juce::String& label, BottleSlider& b, bool hover)
        {
            tiles.push_back (
                { label, overBackground (background, area, [&] (juce::Graphics& g) { b.paintBottle (g, hover); }) });
        };
        // 0.002 sits just above the empty case, to compare against 0.0.
        for (double v : { 0.0, 0.002, 0.3, 0.7, 1.0 })
        {
            auto b = make();
            b->setValue (v, juce::dontSendNotification);
            snap ("calm " + juce::String (v), *b, false);
        }
        {
            // Starts at 0.6, then steps synchronously through 0.65, 0.70, 0.75 and 0.80 (i = 0 to
            // 3) so the slider's change handling runs. Six direct timerCallback calls then advance
            // its animation without a message loop.
            auto b = make();
            b->setValue (0.6, juce::sendNotificationSync);
            for (int i = 0; i < 4; ++i)
                b->setValue (0.6 + 0.05 * (i + 1), juce::sendNotificationSync);
            for (int i = 0; i < 6; ++i)
                b->timerCallback();
            snap ("slosh+bubbles", *b, false);
            // With the earlier six, this makes the 26 ticks named in the caption.
            for (int i = 0; i < 20; ++i)
                b->timerCallback();
            snap ("26 ticks on", *b, false);
            // The same slider after 26 ticks, painted with hover on.
            snap ("hover", *b, true);
        }
        writeSheet (dir.getChildFile (juce::String ("bottle_") + def.id + ".png"), tiles);
    }
}

// For every layout, each toggle and the bypass button are rendered in five states, plus a
// half-width bypass. Each widget gets one sheet at 3x zoom.
void toggles (const juce::File& dir)
{
    for (const auto* layout : Effects::layouts())
    {
        const auto background = loadImage (layout->background);
        const juce::Colour accent (layout->theme.accent);
        struct Widget
        {
            juce::String name;
            OverlayToggle::Style style;
            juce::Image image;
            juce::Rectangle<int> area;
        };
        std::vector<Widget> widgets;
        for (int i = 0; i < layout->numToggles; ++i)
        {
            const auto& def = layout->toggles[i];
            // Style 1 maps to ImageGlow and any other value to Glow. A null image name gives an
            // empty juce::Image instead of a loadImage call.
            widgets.push_back ({ def.id,
                                 def.style == 1 ? OverlayToggle::Style::ImageGlow : OverlayToggle::Style::Glow,
                                 def.image != nullptr ? loadImage (def.image) : juce::Image(),
                                 scaled (def.bounds) });
        }
        // Bypass is not in the toggles array; it comes from bypassRect and has no image.
        widgets.push_back ({ "bypass", OverlayToggle::Style::Bypass, {}, scaled (layout->bypassRect) });

        for (const auto& w : widgets)
        {
            std::vector<Tile> tiles;
            struct State
            {
                const char* label;
                bool on, hover, down;
            };
            for (const auto& st : { State { "off", false, false, false },
                                    State { "off hover", false, true, false },
                                    State { "off pressed", false, true, true },
                                    State { "on", true, false, false },
                                    State { "on hover", true, true, false } })
            {
                // Only the on state lives on the component. Hover and press go straight to
                // paintButton.
                OverlayToggle toggle (w.style, accent, w.image);
                toggle.setBounds (w.area.withZeroOrigin());
                toggle.setToggleState (st.on, juce::dontSendNotification);
                tiles.push_back (
                    { st.label,
                      overBackground (background,
                                      w.area,
                                      [&] (juce::Graphics& g) { toggle.paintButton (g, st.hover, st.down); }) });
            }
            // Bypass also gets an "on" tile at half width, with the background crop narrowed to
            // match. Integer halving turns 57 into 28.
            if (w.style == OverlayToggle::Style::Bypass)
            {
                OverlayToggle toggle (w.style, accent, {});
                toggle.setBounds (0, 0, w.area.getWidth() / 2, w.area.getHeight());
                toggle.setToggleState (true, juce::dontSendNotification);
                tiles.push_back (
                    { "on, half width",
                      overBackground (background,
                                      w.area.withWidth (w.area.getWidth() / 2),
                                      [&] (juce::Graphics& g) { toggle.paintButton (g, false, false); }) });
            }
            writeSheet (dir.getChildFile (juce::String ("toggle_") + layout->id + "_" + w.name + ".png"), tiles, 3);
        }
    }
}

// For every layout, the horizontal output fader and vertical ceiling fader are drawn at four
// values, and the panic button in five states.
void fadersAndPanic (const juce::File& dir)
{
    for (const auto* layout : Effects::layouts())
    {
        const auto background = loadImage (layout->background);
        for (bool vertical : { false, true })
        {
            // `vertical` picks both the rectangle here and the thumb image below: ceiling with
            // thumbV, output with thumbH.
            const auto area = scaled (vertical ? layout->ceilingFader : layout->outputFader);
            std::vector<Tile> tiles;
            for (double v : { 0.0, 0.3, 0.5, 1.0 })
            {
                ImageFader fader (loadImage (vertical ? layout->thumbV : layout->thumbH), vertical);
                fader.setRange (0.0, 1.0);
                fader.setBounds (area.withZeroOrigin());
                fader.setScale (s);
                fader.setValue (v, juce::dontSendNotification);
                tiles.push_back ({ juce::String (v),
                                   overBackground (background, area, [&] (juce::Graphics& g) { fader.paint (g); }) });
            }
            writeSheet (
                dir.getChildFile (juce::String ("fader_") + layout->id + (vertical ? "_ceiling.png" : "_output.png")),
                tiles);
        }

        const auto area = scaled (layout->panicRect);
        std::vector<Tile> tiles;
        struct State
        {
            const char* label;
            bool hover, down;
            int flash;
        };
        for (const auto& st : { State { "rest", false, false, 0 },
                                State { "hover", true, false, 0 },
                                State { "held", true, true, 0 },
                                State { "flash 8", false, false, 8 },
                                State { "flash 1 + hover", true, false, 1 } })
        {
            PanicButton panic;
            panic.setBounds (area.withZeroOrigin());
            // Set directly on the member. The first three states leave it at 0; the last two use 8
            // and 1.
            panic.flashTicks = st.flash;
            tiles.push_back (
                { st.label,
                  overBackground (
                      background, area, [&] (juce::Graphics& g) { panic.paintButton (g, st.hover, st.down); }) });
        }
        writeSheet (dir.getChildFile (juce::String ("panic_") + layout->id + ".png"), tiles, 3);
    }
}

void lookAndFeel (const juce::File& dir)
{
    for (const auto* layout : Effects::layouts())
    {
        // Built from the layout's theme; it is declared before the box, so it is destroyed after
        // it.
        OndrellLookAndFeel lnf (layout->theme);
        const auto background = loadImage (layout->background);
        const auto area = scaled (layout->presetBox);
        std::vector<Tile> tiles;

        juce::ComboBox box;
        box.setLookAndFeel (&lnf);
        box.addItem ("INIT", 1);
        // An overlong name, to see how the box draws text that overflows its width.
        box.addItem ("A VERY LONG PRESET NAME THAT DOES NOT FIT", 2);
        box.setBounds (area.withZeroOrigin());
        for (int id : { 1, 2 })
        {
            box.setSelectedId (id, juce::dontSendNotification);
            tiles.push_back ({ "preset box " + juce::String (id),
                               overBackground (background,
                                               area,
                                               [&] (juce::Graphics& g) { box.paintEntireComponent (g, false); }) });
        }
        // Detached before leaving scope, so no component still points at lnf when it goes away.
        box.setLookAndFeel (nullptr);

        // The open menu: items drawn as the framework's popup draws them.
        juce::Image menu (juce::Image::ARGB, 260, 110, true);
        {
            juce::Graphics g (menu);
            lnf.drawPopupMenuBackground (g, 260, 110);
            // Rows are 30 px high starting at 4, so they sit at 4, 34 and 64 and end at 94, inside
            // the 110 px image.
            int y = 4;
            for (const char* name : { "INIT", "SCREAMER", "BOTTLE BLUES" })
            {
                // Restores clip and origin after each row, so the offsets don't add up.
                juce::Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (0, y, 260, 30);
                g.setOrigin (0, y);
                // Arguments are: not a separator, active, highlighted only for the row at y 34
                // (SCREAMER), ticked only for INIT, no submenu, no shortcut, icon or text colour.
                lnf.drawPopupMenuItem (g,
                                       { 0, 0, 260, 30 },
                                       false,
                                       true,
                                       y == 34,
                                       juce::String (name) == "INIT",
                                       false,
                                       name,
                                       {},
                                       nullptr,
                                       nullptr);
                y += 30;
            }
        }
        tiles.push_back ({ "menu", menu });

        juce::Image tip (juce::Image::ARGB, 420, 30, true);
        {
            juce::Graphics g (tip);
            // The tooltip text comes from describe(), using the id "morphjuice" for Gurrow and
            // "shape" for the others.
            lnf.drawTooltip (
                g, describe (layout->id, juce::String (layout->id) == "gurrow" ? "morphjuice" : "shape"), 420, 30);
        }
        tiles.push_back ({ "tooltip", tip });
        writeSheet (dir.getChildFile (juce::String ("lnf_") + layout->id + ".png"), tiles);
    }
}

void aboutCard (const juce::File& dir)
{
    for (const auto* layout : { &Gen::tamselLayout, &Gen::gurrowLayout })
    {
        const auto background = loadImage (layout->background);
        // The whole panel: the 2688x1414 design size checked in LayoutTest, times s.
        const juce::Rectangle<int> area (0, 0, 1344, 707);
        const juce::String title = layout == &Gen::tamselLayout ? "TAMSEL FX  (Chain)" : "GURROW FX";
        ProductPanel::AboutOverlay card (
            title, juce::Colour (layout->theme.accent), loadImage ("holvik_logo_light_t_png"));
        card.setBounds (area);
        const auto image = overBackground (background, area, [&] (juce::Graphics& g) { card.paint (g); });
        // A single tile at zoom 1, since the card already covers the whole panel.
        writeSheet (dir.getChildFile (juce::String ("about_") + layout->id + ".png"), { { title, image } }, 1);
    }
}
} // namespace

int main (int argc, char** argv)
{
    // Must outlive every widget and font used below, and the Desktop that supplies the mouse
    // source.
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File dir (argc > 1 ? juce::String (argv[1]) : juce::String ("/tmp/widget-check"));
    dir.createDirectory();

    // Each step writes its own files; writeSheet deletes any old file first, so reruns replace
    // sheets.
    knobs (dir);
    bottles (dir);
    toggles (dir);
    fadersAndPanic (dir);
    lookAndFeel (dir);
    aboutCard (dir);
    return 0;
}
