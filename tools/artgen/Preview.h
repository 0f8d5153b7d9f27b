#pragma once

#include "tools/artgen/ArtSet.h"

namespace artgen
{
/** Each effect's background with every knob, bottle, toggle and fader thumb
    drawn on it at its parameter's default, roughly as the panel shows them
    (knobs turned, bottles filled to their level; no screens or needles). For
    looking at the artwork; PNGs named "<id>_preview.png". */
std::vector<ArtFile> renderPreviews (const std::vector<ArtFile>& art);
} // namespace artgen
