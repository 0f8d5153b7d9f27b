// Where every control of the VORSK FX panel sits on its artwork, what it binds
// and how it looks. tools/artgen draws the images in resources/ from these
// tables, so change them together and regenerate the artwork.

#include "panel/generated/VorskLayout.h"

namespace Gen
{
// Twenty-three knobs. The first nineteen use motion 2 and squash as they turn; the four small ones
// only rotate. cutoff has radius 85.6, so its bounds are a square of side 256.8 around (511, 505).
const KnobDef vorskKnobs[23] {
    { "squash", "v_k_squash_png", 232.0f, 505.0f, 83.5f, 2 },
    { "cutoff", "v_k_cutoff_png", 511.0f, 505.0f, 85.6f, 2 },
    { "resonance", "v_k_resonance_png", 762.0f, 505.0f, 64.7f, 2 },
    { "zelpdrive", "v_k_zelpdrive_png", 232.0f, 799.0f, 68.9f, 2 },
    { "subdeep", "v_k_subdeep_png", 511.0f, 799.0f, 71.0f, 2 },
    { "bandpass", "v_k_bandpass_png", 762.0f, 799.0f, 66.8f, 2 },
    { "speed", "v_k_speed_png", 1031.0f, 805.0f, 48.0f, 2 },
    { "depth", "v_k_depth_png", 1187.0f, 805.0f, 48.0f, 2 },
    { "pressure", "v_k_pressure_png", 1344.0f, 805.0f, 48.0f, 2 },
    { "squeeze", "v_k_squeeze_png", 1501.0f, 805.0f, 48.0f, 2 },
    { "pulse", "v_k_pulse_png", 1657.0f, 805.0f, 48.0f, 2 },
    { "vorsk", "v_k_vorsk_png", 1983.0f, 565.0f, 104.3f, 2 },
    { "punch", "v_k_punch_png", 2202.0f, 544.0f, 52.2f, 2 },
    { "subbass", "v_k_subbass_png", 2202.0f, 752.0f, 52.2f, 2 },
    { "squelch", "v_k_squelch_png", 225.0f, 1212.0f, 64.7f, 2 },
    { "juice", "v_k_juice_png", 462.0f, 1212.0f, 64.7f, 2 },
    { "morph", "v_k_morph_png", 699.0f, 1212.0f, 64.7f, 2 },
    { "clip", "v_k_clip_png", 936.0f, 1212.0f, 64.7f, 2 },
    { "mix", "v_k_mix_png", 1174.0f, 1212.0f, 64.7f, 2 },
    { "spread", "v_k_spread_png", 1448.0f, 1025.0f, 27.1f, 0 },
    { "release", "v_k_release_png", 1448.0f, 1136.0f, 27.1f, 0 },
    { "lowcut", "v_k_lowcut_png", 1448.0f, 1249.0f, 27.1f, 0 },
    { "input", "v_k_input_png", 1947.0f, 107.0f, 27.1f, 0 },
};

// limiter takes the style-2, glow-only slot that respeak and pressurebtn take on the other panels.
// scream overlays v_toggle_on_png.
const ToggleDef vorskToggles[2] {
    { "scream", { 1873, 737, 49, 83 }, 1, "v_toggle_on_png" },
    { "limiter", { 2325, 752, 57, 58 }, 2, nullptr },
};

// Three needles in the same places as Gurrow's, but the engine-level needle's tip lies to the
// right of its pivot: dx 39, dy -93, so its length is sqrt(39² + 93²) ≈ 100.8.
const VuDef vorskVus[3] {
    { 2439.0f, 599.0f, 2478.0f, 506.0f, 2 },
    { 2476.0f, 1076.0f, 2504.0f, 1000.0f, 0 },
    { 2476.0f, 1264.0f, 2502.0f, 1188.0f, 1 },
};

// No bottles (null, 0) and an all-zero ledMeter, so this panel has neither bottle sliders nor an
// LED meter. The counts follow the arrays: 23 knobs, 2 toggles, 3 needles.
const ProductLayout vorskLayout {
    "vorsk",
    "v_background_jpg",
    2688,
    1414,
    vorskKnobs,
    23,
    nullptr,
    0,
    vorskToggles,
    2,
    vorskVus,
    3,
    { 981, 467, 738, 186 },  // traceScreen
    { 1651, 987, 675, 303 }, // scopeScreen
    { 0, 0, 0, 0 },          // ledMeter
    { 243, 85, 396, 47 },    // presetBox
    { 671, 81, 146, 53 },    // bypassRect
    { 2103, 64, 339, 88 },   // outputFader
    { 1526, 983, 58, 307 },  // ceilingFader
    { 2542, 77, 65, 65 },    // panicRect
    { 2485, 77, 25, 25 },    // signalLed
    { 2485, 116, 25, 25 },   // hotLed
    { 918, 27, 856, 188 },   // titleArea
    "v_thumb_h_png",
    "v_thumb_v_png",
    { 0xff2b1222u,
      0x55a0508au,
      0xffff7aa8u,
      0xffb48ad8u,
      0xffff6f9au,
      0xffc77dd0u,
      0xffa0385eu,
      0xffe8bfbcu,
      0xff2a1420u,
      0xff2b1222u },
};
} // namespace Gen
