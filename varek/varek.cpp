#include "varek.h"

#include "snapshot.h"

#include "esporta/explorers/menu.h"

#include "layout.h"

#include "display/conversions.h"
#include "display/palette.h"
#include "explorer/rules.h"
#include "explorer/wiring.h"
#include "snapshots/snapshots.h"

namespace varek {

Varek::Varek(display::Runtime& runtime, const Build& row)
    : build(row),
      explorer(runtime, *this,
               {.panelControls = panelControls(),
                .panelMenus = panelMenus(),
                .sizes = sizesFor(row.planeHeight),
                .stepDrawing = plane::StepDrawing::ThinSegments,
                .planeAxes = row.planeAxes,
                .pixelPoint = true,
                .pixelColour =
                    row.pixelColour == foreColour ? plane::Settings::ownColour : row.pixelColour}),
      para11(explorer.followBox("para11", a)), para22(explorer.followBox("para22", b))
{
    analisi::Program program{explorer.runtime, explorer.mainpanel, explorer.pianoxy, true,
                             [this] { return takeSnapshot(*this); }};
    program.typeParameter = [this](const QString& name, double value) {
        if (name == QLatin1String("a"))
            snapshots::typeNumber(explorer.runtime, para11, value);
        else if (name == QLatin1String("b"))
            snapshots::typeNumber(explorer.runtime, para22, value);
    };
    program.typeStart = [this](double x, double y) { snapshots::typeStart(explorer, x, y); };
    program.escapeTestBeforeStep = basinRules().testBeforeStep;
    menuAnalisi = std::make_unique<analisi::Analisi>(std::move(program));
    menuEsporta = esporta::planeMenu(
        explorer, {.name = QLatin1String(build.title),
                   .snapshot = [this] { return takeSnapshot(*this); },
                   .apply = [this](const lab::Snapshot& s) { return applySnapshot(*this, s); },
                   .analisi = menuAnalisi.get()});
    menuAiuto = std::make_unique<aiuto::Aiuto>(aiuto::Program{
        explorer.runtime, explorer.mainpanel, QLatin1String(build.title), QStringLiteral("varek")});

    wiring::find<display::Button>(explorer.mainpanel, "bacino").onClick = [this] {
        tracciabacini();
    };
}

void Varek::valoriiniziali()
{
    explorer.writeCommonDefaults({.nomemappa = QString(),
                                  .xmin = build.xmin,
                                  .xmax = build.xmax,
                                  .ymin = build.ymin,
                                  .ymax = build.ymax,
                                  .tmax = 100,
                                  .xstart = 0,
                                  .ystart = 0});
    plane::Explorer::write(para11, build.a);
    plane::Explorer::write(para22, build.b);
    explorer.controls.Transitorio.setText("0");
}

// Every coordinate the step is about to draw must pass to single precision. Checked
// before the new point is shown, so that a step whose point has run too far away fails
// whole: nothing of it shown, nothing of it drawn.
void Varek::afterNewPoint()
{
    const plane::statopiano& s = explorer.stato;
    const plane::PanelControls& c = explorer.controls;
    const bool segments = c.linea.checked() || c.lineaxy.checked();
    const bool points =
        segments || c.punto.checked() || c.puntoxy.checked() || c.pixelxy->checked();
    if (segments) {
        display::toSingle(s.xvecchia);
        display::toSingle(s.yvecchia);
    }
    if (points) {
        display::toSingle(s.xnuova);
        display::toSingle(s.ynuova);
    }
}

// The start x's colour: in the builds that draw it at random, from the runtime's
// pseudo-random sequence, which the program never seeds: 0 to 15, the two ends half as
// often as the others. The other builds keep the (contacolore + 1) mod 7 rule.
display::Color Varek::startXColour(std::int16_t& contacolore)
{
    if (build.startXColour != StartXColour::Random)
        return rules::nextOrbitColour(contacolore);
    contacolore = display::checkedAdd(contacolore, std::int16_t(1));
    const float r = 15.0f * display::nextRandom();
    return display::qbColor(display::toInt16(double(r)));
}

void Varek::tracciabacini() { plane::tracciabacini(explorer, *this, basinRules()); }

} // namespace varek
