#pragma once

#include "display/design.h"
#include "plane/explorer.h"

#include <vector>

namespace planix {

std::vector<display::ControlDesign> panelControls();
std::vector<display::MenuDesign> panelMenus();

// mainpanel 15240 x 2805, pianoxy 7200 high: each plot window 7620 wide.
inline constexpr plane::Sizes sizes{15240, 2805, 7200};

} // namespace planix
