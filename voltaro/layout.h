#pragma once

// The rotation lab's two windows as designed: the panel `Gestione` with its frames,
// colours and drawings, and the plot window `Grafico` with its hidden menus.

#include "display/design.h"

namespace voltaro {

display::FormDesign gestioneDesign();
display::FormDesign graficoDesign();

} // namespace voltaro
