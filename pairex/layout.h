/*
 * Declares the panel's controls, its menus and the critical-lines dialog, plus the window sizes
 * handed to the plane explorer.
 */
#pragma once

#include "display/design.h"
#include "plane/explorer.h"

#include <vector>

namespace pairex {

std::vector<display::ControlDesign> panelControls();
std::vector<display::MenuDesign> panelMenus();
display::FormDesign lcformDesign();

// mainpanel 15120 x 2805, pianoxy 7050 high.
inline constexpr plane::Sizes sizes{15120, 2805, 7050};

} // namespace pairex
