#include "planix.h"

#include "snapshot.h"

#include "esporta/explorers/menu.h"

#include "layout.h"

#include "display/checked.h"
#include "display/conversions.h"

#include <cmath>

namespace planix {

using display::Real;

Planix::Planix(display::Runtime& runtime)
    : explorer(runtime, *this,
               {.panelControls = panelControls(),
                .panelMenus = panelMenus(),
                .sizes = sizes,
                .stepDrawing = plane::StepDrawing::ThinSegments}),
      para11(explorer.followBox("para11", a11)), para12(explorer.followBox("para12", a12)),
      para21(explorer.followBox("para21", a21)), para22(explorer.followBox("para22", a22)),
      parb1(explorer.followBox("parb1", b1)), parb2(explorer.followBox("parb2", b2))
{
    menuAnalisi = std::make_unique<analisi::Analisi>(
        analisi::Program{explorer.runtime, explorer.mainpanel, explorer.pianoxy, true,
                         [this] { return takeSnapshot(*this); }});
    menuEsporta = esporta::planeMenu(
        explorer, {.name = QStringLiteral("planix"),
                   .snapshot = [this] { return takeSnapshot(*this); },
                   .apply = [this](const lab::Snapshot& s) { return applySnapshot(*this, s); },
                   .analisi = menuAnalisi.get()});
}

double Planix::mappax(double x, double y) const
{
    return maps::nextX(map(), maps::Point<Real>{x, y}).value();
}

double Planix::mappay(double x, double y) const
{
    return maps::nextY(map(), maps::Point<Real>{x, y}).value();
}

void Planix::valoriiniziali()
{
    explorer.writeCommonDefaults({.nomemappa = QString(),
                                  .xmin = -10,
                                  .xmax = 10,
                                  .ymin = -10,
                                  .ymax = 10,
                                  .tmax = 30,
                                  .xstart = 4,
                                  .ystart = 9});
    const std::pair<display::TextBox*, double> coefficienti[] = {
        {&para11, 0.5}, {&para12, -0.5}, {&para21, 1}, {&para22, 0.6}, {&parb1, 0}, {&parb2, 0},
    };
    for (const auto& [box, value] : coefficienti)
        plane::Explorer::write(*box, value);
    explorer.controls.Transitorio.setText("0");
}

// The warning neither undoes nor refuses the step; it ends a running Loop after it.
void Planix::afterNewPoint()
{
    const plane::statopiano& s = explorer.stato;
    if (std::fabs(s.xnuova) > 1000 || std::fabs(s.ynuova) > 1000) {
        explorer.runtime.msgBox("Possibile errore di overflow, evitare ulterori iterazioni");
        explorer.stato.fermo = 1;
    }
}

} // namespace planix
