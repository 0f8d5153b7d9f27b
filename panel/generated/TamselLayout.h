#pragma once

#include "panel/generated/Layout.h"

namespace Gen
{
extern const KnobDef tamselKnobs[23];
extern const ToggleDef tamselToggles[2];
extern const VuDef tamselVus[2];

/** The TAMSEL FX panel. */
extern const ProductLayout tamselLayout;
} // namespace Gen
