#pragma once

#include "panel/generated/Layout.h"

namespace Gen
{
extern const KnobDef gurrowKnobs[10];
extern const BottleDef gurrowBottles[13];
extern const ToggleDef gurrowToggles[2];
extern const VuDef gurrowVus[3];

/** The GURROW FX panel. */
extern const ProductLayout gurrowLayout;
} // namespace Gen
