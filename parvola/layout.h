#pragma once

// The windows of the logistic explorer as designed: the panel, the staircase diagram,
// the time series, the two side columns, the bifurcation diagram and its dialog.

#include "display/design.h"

namespace parvola {

display::FormDesign panelDesign();
display::FormDesign diagscalaDesign();
display::FormDesign xvstDesign();
display::FormDesign xdiabif1Design();
display::FormDesign xdiabif2Design();
display::FormDesign diagbifDesign();
display::FormDesign datidiagbifDesign();

} // namespace parvola
