/*
 * Builds the slopex program on the shared line explorer and gives it its map and start-up values.
 * The constructor hands the three window designs and display options to line::Explorer and binds
 * the `tmi` box to `tmin`. It then creates the menus in a fixed order: Analisi first, then
 * Esporta, which is given Analisi's pointer, then Aiuto. `mappa` computes one step of the map with
 * the current a. `valoriiniziali` writes each default into the state and into its box, so the two
 * agree.
 */
#include "slopex.h"

#include "snapshot.h"

#include "esporta/explorers/menu.h"

#include "layout.h"

#include "display/checked.h"
#include "display/conversions.h"
#include "explorer/rules.h"
#include "snapshots/snapshots.h"

namespace slopex {

// The box's text is read as Val reads it and kept as typed: "07" runs 7 steps once.
Slopex::Slopex(display::Runtime& runtime)
    : explorer(runtime, *this,
               {.panel = panelDesign(),
                .diagscala = diagscalaDesign(),
                .xvst = xvstDesign(),
                .axes = false,
                .diagonalStyle = display::Surface::Dotted,
                .resetButton = "reset",
                .loopAndStop = false,
                .mouseReadout = false,
                .transientBox = line::TransientBox::KeptAsTyped}),
      tmi(explorer.followBox("tmi", tmin))
{
    // The snapshot callback captures this, so it reads whatever the panel holds when the Analisi
    // work runs.
    analisi::Program program{explorer.runtime, explorer.mainpanel, explorer.diagscala, false,
                             [this] { return takeSnapshot(*this); }};
    // Only the name "a" is acted on; any other parameter name is ignored.
    program.typeParameter = [this](const QString& name, double value) {
        if (name == QLatin1String("a"))
            snapshots::typeNumber(explorer.runtime, explorer.controls.para, value);
    };
    // The map is on the line, so only the x coordinate of a typed start point is used.
    program.typeStart = [this](double x, double) { snapshots::typeStart(explorer, x); };
    // Must come before the Esporta menu below, which receives menuAnalisi.get().
    menuAnalisi = std::make_unique<analisi::Analisi>(std::move(program));
    menuEsporta = esporta::lineMenu(
        explorer, *this,
        {.name = QStringLiteral("slopex"),
         .snapshot = [this] { return takeSnapshot(*this); },
         .apply = [this](const lab::Snapshot& s) { return applySnapshot(*this, s); },
         .readings = {{QStringLiteral("Transitorio"), esporta::Reading::Count16}},
         .analisi = menuAnalisi.get()});
    menuAiuto = std::make_unique<aiuto::Aiuto>(
        aiuto::Program{explorer.runtime, explorer.mainpanel, QStringLiteral("slopex")});
}

double Slopex::mappa(double x) const
{
    // Wraps x as display::Real and steps the linear map with the current a. For example, a = 1.2
    // and x = 0.2 give 0.24.
    return maps::step(maps::Linear{.a = explorer.stato.a}, display::Real(x)).value();
}

void Slopex::valoriiniziali()
{
    // Each value is set in the state first and then written to its box, so what the box shows
    // matches what a step uses.
    line::statolinea& s = explorer.stato;
    const line::PanelControls& c = explorer.controls;
    using line::Explorer;
    s.xmin = -10;
    s.xmax = 10;
    Explorer::write(c.xmi, s.xmin);
    Explorer::write(c.xma, s.xmax);
    s.ymin = -10;
    s.ymax = 10;
    Explorer::write(c.ymi, s.ymin);
    Explorer::write(c.yma, s.ymax);
    // tmin is kept on Slopex rather than in the shared state; timeAxisStart reads it and the `tmi`
    // box follows it.
    tmin = 0;
    s.tmax = 30;
    Explorer::write(tmi, tmin);
    Explorer::write(c.tma, s.tmax);
    s.xvecchia = 0.2;
    Explorer::write(c.xstart, s.xvecchia);
    s.a = 1.2;
    Explorer::write(c.para, s.a);
    s.transitorio = 0;
    // The transient box gets the literal text "0" rather than going through write.
    c.Transitorio.setText("0");
}

} // namespace slopex
