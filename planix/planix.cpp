/*
 * Puts the affine map on the plane explorer. The constructor builds the explorer with this panel,
 * binds each coefficient box to its field through followBox, and then makes the menus, Analisi
 * before Esporta because Esporta keeps a pointer to it; both take and apply snapshots through
 * snapshot.cpp. The explorer asks mappax and mappay for each step, and they read the six fields as
 * they are at that moment. It calls afterNewPoint once the new point is known.
 */
#include "planix.h"

#include "snapshot.h"

#include "esporta/explorers/menu.h"

#include "layout.h"

#include "display/checked.h"
#include "display/conversions.h"
#include "snapshots/snapshots.h"

#include <cmath>

namespace planix {

using display::Real;

// The fields a11 to b2 are declared before the box references and keep their 0.0 initializers, so
// they are initialized before followBox receives them.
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
    analisi::Program program{explorer.runtime, explorer.mainpanel, explorer.pianoxy, true,
                             [this] { return takeSnapshot(*this); }};
    // Each coefficient's box, by the coefficient's classic name.
    program.typeParameter = [this](const QString& name, double value) {
        // A name not in this table types nothing.
        const std::pair<const char*, display::TextBox*> boxes[] = {
            {"a11", &para11}, {"a12", &para12}, {"a21", &para21},
            {"a22", &para22}, {"b1", &parb1},   {"b2", &parb2},
        };
        for (const auto& [coefficient, box] : boxes)
            if (name == QLatin1String(coefficient))
                snapshots::typeNumber(explorer.runtime, *box, value);
    };
    program.typeStart = [this](double x, double y) { snapshots::typeStart(explorer, x, y); };
    menuAnalisi = std::make_unique<analisi::Analisi>(std::move(program));
    menuEsporta = esporta::planeMenu(
        explorer, {.name = QStringLiteral("planix"),
                   .snapshot = [this] { return takeSnapshot(*this); },
                   .apply = [this](const lab::Snapshot& s) { return applySnapshot(*this, s); },
                   .analisi = menuAnalisi.get()});
    menuAiuto = std::make_unique<aiuto::Aiuto>(
        aiuto::Program{explorer.runtime, explorer.mainpanel, QStringLiteral("planix")});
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
    // With these values the first step from (4, 9) gives x' = 0.5·4 − 0.5·9 = −2.5 and y' = 1·4 +
    // 0.6·9 = 9.4.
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
    // The test is strict: a coordinate of exactly 1000 passes, while doubling x from 4 reaches
    // 1024 at the eighth step and warns. Nothing is remembered, so every later step beyond the
    // bound warns again.
    if (std::fabs(s.xnuova) > 1000 || std::fabs(s.ynuova) > 1000) {
        explorer.runtime.msgBox("Possibile errore di overflow, evitare ulterori iterazioni");
        explorer.stato.fermo = 1;
    }
}

} // namespace planix
