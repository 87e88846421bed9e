#pragma once

// The colours the explorers set by number rather than from the palette: the pens their
// empty plots start with.

#include "display/palette.h"

namespace explorers {

// The raw colour values 1 and 5 (red 1 or 5, green and blue 0), not palette indices
// (palette entry 1 is dark blue, 5 purple): both practically black. A cleared plot starts
// with the first; its axes take the second, and so does a line map's graph drawn after them.
inline constexpr display::Color nearlyBlack1 = display::rgb(1, 0, 0);
inline constexpr display::Color nearlyBlack5 = display::rgb(5, 0, 0);

} // namespace explorers
