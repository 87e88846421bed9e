/*
 * Declares the designs of slopex's three windows: control panel, staircase diagram and time
 * series.
 */
#pragma once

#include "display/design.h"

namespace slopex {

display::FormDesign panelDesign();
display::FormDesign diagscalaDesign();
display::FormDesign xvstDesign();

} // namespace slopex
