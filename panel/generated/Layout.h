#pragma once

#include <cstdint>

/** The constant description of one effect's panel: where each control sits on
    the artwork, which image it uses, which parameter it binds, and the effect's
    colours. Everything is plain constant data with static storage; a layout
    points into its own tables and into string literals and may be read from any
    thread.

    Coordinates are design pixels of the artwork (origin top-left, y down);
    colours are 0xAARRGGBB words as juce::Colour takes them. */
namespace Gen
{
/** An integer rectangle in design pixels. All four fields 0 mark an element the
    effect does not have. */
struct RectI
{
    int32_t x, y, w, h;
};

/** The effect's colours. */
struct Theme
{
    uint32_t scopeBase;       ///< base of the scope screen
    uint32_t gridColour;      ///< grid lines of both screens
    uint32_t lfoColour;       ///< LFO trace (and Vorsk's filled modulation trace)
    uint32_t modColour;       ///< modulation trace (and Gurrow's spirals)
    uint32_t scopeColour;     ///< scope trace
    uint32_t ghostColour;     ///< ghost of the scope trace
    uint32_t accent;          ///< knob arcs and dots, toggle glows, highlights
    uint32_t light;           ///< light base of boxes, menus, tooltips, bubbles
    uint32_t dark;            ///< text, outlines and arrows of the look-and-feel
    uint32_t traceScreenBase; ///< base of the trace screen
};

/** One rotary knob. Its bounds are a square of side 3 * radius around (cx, cy). */
struct KnobDef
{
    const char* id;    ///< parameter id suffix
    const char* image; ///< resource name of the knob image
    float cx, cy;
    float radius;
    int32_t motion; ///< 0 plain rotation, 1 grows as it turns, 2 squashes as it turns
};

/** One bottle slider. Both images have exactly the pixel size of bounds. */
struct BottleDef
{
    const char* id;         ///< parameter id suffix
    const char* fullImage;  ///< resource name of the filled bottle
    const char* emptyImage; ///< resource name of the empty bottle
    RectI bounds;
    float liquidTopY;      ///< liquid surface at the parameter's maximum (absolute design y)
    float liquidBottomY;   ///< liquid surface at the parameter's minimum (absolute design y)
    uint32_t liquidColour; ///< also the hover outline
};

/** One on/off toggle. */
struct ToggleDef
{
    const char* id; ///< parameter id suffix
    RectI bounds;
    int32_t style;     ///< 1: image overlay with glow when on; anything else: glow only
    const char* image; ///< resource name of the "on" image, or null
};

/** One needle meter. Only the tip's distance from the pivot is used (the
    needle's length); its angle comes from the level. */
struct VuDef
{
    float pivotX, pivotY;
    float tipX, tipY;
    int32_t source; ///< 0 input peak, 1 output peak, 2 the engine-specific level
};

/** One effect's panel. */
struct ProductLayout
{
    const char* id;         ///< "tamsel", "vorsk" or "gurrow"
    const char* background; ///< resource name of the background image
    int32_t designWidth;
    int32_t designHeight;
    const KnobDef* knobs;
    int32_t numKnobs;
    const BottleDef* bottles; ///< null when the effect has none
    int32_t numBottles;
    const ToggleDef* toggles;
    int32_t numToggles;
    const VuDef* vus;
    int32_t numVus;
    RectI traceScreen;  ///< LFO and modulation traces
    RectI scopeScreen;  ///< oscilloscope
    RectI ledMeter;     ///< two-column LED bar meter, zero when absent
    RectI presetBox;    ///< preset combo box
    RectI bypassRect;   ///< bypass toggle
    RectI outputFader;  ///< horizontal output fader
    RectI ceilingFader; ///< vertical ceiling fader
    RectI panicRect;    ///< panic button
    RectI signalLed;    ///< green signal LED
    RectI hotLed;       ///< red overload LED
    RectI titleArea;    ///< clickable title that opens the About card
    const char* thumbH; ///< resource name of the output fader's thumb
    const char* thumbV; ///< resource name of the ceiling fader's thumb
    Theme theme;
};
} // namespace Gen
