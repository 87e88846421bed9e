#pragma once

// Colours that name a part of the desktop (&H800000nn&, nn the part) rather than a value:
// they stand for whatever colour the desktop gives that part.

#include "palette.h"

namespace display {

inline constexpr Color systemColorFlag = 0x80000000u;
inline constexpr Color menuBarColor = systemColorFlag | 4u; // the menus' background
inline constexpr Color buttonFaceColor = systemColorFlag | 15u;

// A plain colour as it is; a system colour as the desktop's palette gives it now. An
// unknown part is an invalid argument.
Color resolveColor(Color color);

} // namespace display
