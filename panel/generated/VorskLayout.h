#pragma once

#include "panel/generated/Layout.h"

namespace Gen
{
extern const KnobDef vorskKnobs[23];
extern const ToggleDef vorskToggles[2];
extern const VuDef vorskVus[3];

/** The VORSK FX panel. */
extern const ProductLayout vorskLayout;
} // namespace Gen
