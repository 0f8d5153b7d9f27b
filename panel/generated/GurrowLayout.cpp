// Where every control of the GURROW FX panel sits on its artwork, what it binds
// and how it looks. tools/artgen draws the images in resources/ from these
// tables, so change them together and regenerate the artwork.

#include "panel/generated/GurrowLayout.h"

namespace Gen
{
const KnobDef gurrowKnobs[10] {
    { "pulserate", "g_k_pulserate_png", 1031.0f, 805.0f, 50.1f, 0 },
    { "airflow", "g_k_airflow_png", 1187.0f, 805.0f, 50.1f, 0 },
    { "swirl", "g_k_swirl_png", 1344.0f, 805.0f, 50.1f, 0 },
    { "turbulence", "g_k_turbulence_png", 1501.0f, 805.0f, 50.1f, 0 },
    { "gurgle", "g_k_gurgle_png", 1657.0f, 805.0f, 50.1f, 0 },
    { "mix", "g_k_mix_png", 1174.0f, 1217.0f, 64.7f, 0 },
    { "spread", "g_k_spread_png", 1448.0f, 1025.0f, 27.1f, 0 },
    { "echotime", "g_k_echotime_png", 1448.0f, 1136.0f, 27.1f, 0 },
    { "echodamp", "g_k_echodamp_png", 1448.0f, 1249.0f, 27.1f, 0 },
    { "input", "g_k_input_png", 1947.0f, 107.0f, 27.1f, 0 },
};

// Thirteen bottles. Each bottle's images are exactly the size of its bounds, so blow's images are
// 143 by 230 and span y 384 to 614. In every row liquidTopY is the smaller y, because y grows
// downward, and both liquid levels fall inside the bounds: blow's liquid rises from y 601 at the
// parameter's minimum to 449 at its maximum.
const BottleDef gurrowBottles[13] {
    { "blow", "g_b_blow_full_png", "g_b_blow_empty_png", { 162, 384, 143, 230 }, 449.0f, 601.0f, 0xffd78649u },
    { "airspeed",
      "g_b_airspeed_full_png",
      "g_b_airspeed_empty_png",
      { 455, 382, 114, 232 },
      454.0f,
      601.0f,
      0xffad5a5bu },
    { "neck", "g_b_neck_full_png", "g_b_neck_empty_png", { 707, 413, 112, 175 }, 438.0f, 577.0f, 0xff8a814eu },
    { "deepres", "g_b_deepres_full_png", "g_b_deepres_empty_png", { 165, 703, 129, 188 }, 749.0f, 873.0f, 0xffb1763bu },
    { "hollowbass",
      "g_b_hollowbass_full_png",
      "g_b_hollowbass_empty_png",
      { 461, 703, 100, 188 },
      760.0f,
      880.0f,
      0xffcc9244u },
    { "whistle", "g_b_whistle_full_png", "g_b_whistle_empty_png", { 722, 703, 84, 188 }, 750.0f, 879.0f, 0xff9b905bu },
    { "subblow",
      "g_b_subblow_full_png",
      "g_b_subblow_empty_png",
      { 1883, 390, 199, 293 },
      447.0f,
      668.0f,
      0xffb8783bu },
    { "overdrive",
      "g_b_overdrive_full_png",
      "g_b_overdrive_empty_png",
      { 2155, 429, 94, 185 },
      487.0f,
      602.0f,
      0xffc66d45u },
    { "glassres",
      "g_b_glassres_full_png",
      "g_b_glassres_empty_png",
      { 2158, 672, 91, 150 },
      693.0f,
      815.0f,
      0xff96d4c8u },
    { "cork", "g_b_cork_full_png", "g_b_cork_empty_png", { 186, 1121, 83, 177 }, 1187.0f, 1284.0f, 0xffae7a50u },
    { "morphjuice",
      "g_b_morphjuice_full_png",
      "g_b_morphjuice_empty_png",
      { 415, 1121, 96, 177 },
      1173.0f,
      1284.0f,
      0xffad5b49u },
    { "liquid", "g_b_liquid_full_png", "g_b_liquid_empty_png", { 634, 1131, 157, 164 }, 1181.0f, 1279.0f, 0xffba6c4au },
    { "hollowecho",
      "g_b_hollowecho_full_png",
      "g_b_hollowecho_empty_png",
      { 871, 1121, 133, 177 },
      1208.0f,
      1284.0f,
      0xffb26e3cu },
};

// scream is style 1 and shows its on image with a glow. pressurebtn is style 2 with a null image,
// so it only glows. The other two panels put their toggles in the same two rectangles.
const ToggleDef gurrowToggles[2] {
    { "scream", { 1873, 737, 49, 83 }, 1, "g_toggle_on_png" },
    { "pressurebtn", { 2325, 752, 57, 58 }, 2, nullptr },
};

// The first needle reads the engine-specific level (source 2). Its length is the distance from
// pivot to tip, here sqrt(67² + 80²) ≈ 104.3 design pixels. The input and output needles sit where
// the other panels put theirs.
const VuDef gurrowVus[3] {
    { 2439.0f, 599.0f, 2372.0f, 519.0f, 2 },
    { 2476.0f, 1076.0f, 2504.0f, 1000.0f, 0 },
    { 2476.0f, 1264.0f, 2502.0f, 1188.0f, 1 },
};

// Ties the tables together. Readers get only a pointer and a count, so each count must equal its
// array's size (10, 13, 2, 3). ledMeter is all zero, so this panel has no LED meter. Every other
// rectangle matches the Tamsel and Vorsk layouts; only the artwork names, the tables and the theme
// differ.
const ProductLayout gurrowLayout {
    "gurrow",
    "g_background_jpg",
    2688,
    1414,
    gurrowKnobs,
    10,
    gurrowBottles,
    13,
    gurrowToggles,
    2,
    gurrowVus,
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
    "g_thumb_h_png",
    "g_thumb_v_png",
    { 0xff3a1a14u,
      0x55b06a4au,
      0xffe6c35au,
      0xffb89a50u,
      0xffff7a50u,
      0xffe6a060u,
      0xffe08a3cu,
      0xfff2d2b0u,
      0xff2d2522u,
      0xff262a18u },
};
} // namespace Gen
