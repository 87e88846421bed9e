#pragma once

// The quadratic explorer's panel: the core's controls with the title, the formula, the
// two parameter boxes, the "pixel" check box, the basin button and Loop and Stop side by
// side.

#include "display/design.h"
#include "plane/explorer.h"

#include <vector>

namespace varek {

std::vector<display::ControlDesign> panelControls();
std::vector<display::MenuDesign> panelMenus();

// mainpanel 15240 x 2805, so each plot window is 7620 wide; pianoxy as the build has it.
inline constexpr plane::Sizes sizesFor(int planeHeight) { return {15240, 2805, planeHeight}; }

} // namespace varek
