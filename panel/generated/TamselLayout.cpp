// Where every control of the TAMSEL FX panel sits on its artwork, what it binds
// and how it looks. tools/artgen draws the images in resources/ from these
// tables, so change them together and regenerate the artwork.

#include "panel/generated/TamselLayout.h"

namespace Gen
{
// Twenty-three knobs. The first nineteen use motion 1 and grow as they turn; the four small ones
// (spread, fbtime, damp, input) only rotate. squeak has radius 100.2, so its bounds are a square
// of side 300.6 around (1983, 565).
const KnobDef tamselKnobs[23] {
    { "cutoff1", "t_k_cutoff1_png", 232.0f, 505.0f, 83.5f, 1 },
    { "cutoff2", "t_k_cutoff2_png", 511.0f, 505.0f, 83.5f, 1 },
    { "resonance", "t_k_resonance_png", 762.0f, 505.0f, 62.6f, 1 },
    { "bandpass", "t_k_bandpass_png", 232.0f, 799.0f, 66.8f, 1 },
    { "warp", "t_k_warp_png", 511.0f, 799.0f, 66.8f, 1 },
    { "mutation", "t_k_mutation_png", 762.0f, 799.0f, 64.7f, 1 },
    { "speed", "t_k_speed_png", 1031.0f, 805.0f, 45.9f, 1 },
    { "depth", "t_k_depth_png", 1187.0f, 805.0f, 45.9f, 1 },
    { "shape", "t_k_shape_png", 1344.0f, 805.0f, 45.9f, 1 },
    { "sweep", "t_k_sweep_png", 1501.0f, 805.0f, 45.9f, 1 },
    { "jitter", "t_k_jitter_png", 1657.0f, 805.0f, 45.9f, 1 },
    { "squeak", "t_k_squeak_png", 1983.0f, 565.0f, 100.2f, 1 },
    { "feedback", "t_k_feedback_png", 2419.0f, 565.0f, 100.2f, 1 },
    { "drive", "t_k_drive_png", 2202.0f, 758.0f, 45.9f, 1 },
    { "squelch", "t_k_squelch_png", 225.0f, 1212.0f, 62.6f, 1 },
    { "morph", "t_k_morph_png", 462.0f, 1212.0f, 62.6f, 1 },
    { "twist", "t_k_twist_png", 699.0f, 1212.0f, 62.6f, 1 },
    { "pinch", "t_k_pinch_png", 936.0f, 1212.0f, 62.6f, 1 },
    { "mix", "t_k_mix_png", 1174.0f, 1212.0f, 62.6f, 1 },
    { "spread", "t_k_spread_png", 1448.0f, 1025.0f, 27.1f, 0 },
    { "fbtime", "t_k_fbtime_png", 1448.0f, 1136.0f, 27.1f, 0 },
    { "damp", "t_k_damp_png", 1448.0f, 1249.0f, 27.1f, 0 },
    { "input", "t_k_input_png", 1947.0f, 107.0f, 27.1f, 0 },
};

// Same rectangles and styles as the other panels' toggles: scream overlays its on image, and
// respeak (style 2, no image) only glows.
const ToggleDef tamselToggles[2] {
    { "scream", { 1873, 737, 49, 83 }, 1, "t_toggle_on_png" },
    { "respeak", { 2325, 752, 57, 58 }, 2, nullptr },
};

const VuDef tamselVus[2] {
    { 2476.0f, 1076.0f, 2504.0f, 1000.0f, 0 },
    { 2476.0f, 1264.0f, 2502.0f, 1188.0f, 1 },
};

// No bottles, so the table is null with count 0. This is the only one of the three panels with an
// LED meter, a 73 by 202 rectangle at (2165, 443). The counts must match the arrays: 23 knobs, 2
// toggles, 2 needles.
const ProductLayout tamselLayout {
    "tamsel",
    "t_background_jpg",
    2688,
    1414,
    tamselKnobs,
    23,
    nullptr,
    0,
    tamselToggles,
    2,
    tamselVus,
    2,
    { 981, 467, 738, 186 },  // traceScreen
    { 1651, 987, 675, 303 }, // scopeScreen
    { 2165, 443, 73, 202 },  // ledMeter
    { 243, 85, 396, 47 },    // presetBox
    { 671, 81, 146, 53 },    // bypassRect
    { 2103, 64, 339, 88 },   // outputFader
    { 1526, 983, 58, 307 },  // ceilingFader
    { 2542, 77, 65, 65 },    // panicRect
    { 2485, 77, 25, 25 },    // signalLed
    { 2485, 116, 25, 25 },   // hotLed
    { 918, 27, 856, 188 },   // titleArea
    "t_thumb_h_png",
    "t_thumb_v_png",
    { 0xff3b1820u,
      0x55b0505eu,
      0xffe9737au,
      0xffd08f5au,
      0xffff8a93u,
      0xffd08f5au,
      0xffe9737au,
      0xfff0cdb4u,
      0xff2e1915u,
      0xff3b1820u },
};
} // namespace Gen
