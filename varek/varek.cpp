#include "varek.h"

#include "layout.h"

#include "display/conversions.h"
#include "display/palette.h"

#include <QScopeGuard>

namespace varek {

using display::Form;

Varek::Varek(display::Runtime& runtime, const Build& row)
    : build(row), explorer(runtime, panelControls(), panelMenus(), sizesFor(row.planeHeight))
{
    explorer.mappax = [this](double x, double y) { return mappax(x, y); };
    explorer.mappay = [this](double x, double y) { return mappay(x, y); };
    explorer.valoriiniziali = [this] { valoriiniziali(); };
    explorer.dopoNuovoPunto = [this] { disegnabile(); };
    explorer.disegnaPasso = [this](std::int32_t t) { disegnaPasso(t); };
    explorer.planeAxes = build.planeAxes;
    if (build.startXColour == StartXColour::Random)
        explorer.startXColour = [this](std::int16_t& contacolore) {
            return coloreCasuale(contacolore);
        };
    explorer.collegaParametro("para11", a);
    explorer.collegaParametro("para22", b);
    explorer.mainpanel.wire<display::Button>("bacino").onClick = [this] { tracciabacini(); };
}

void Varek::valoriiniziali()
{
    explorer.scriviValoriComuni({.nomemappa = QString(),
                                 .xmin = build.xmin,
                                 .xmax = build.xmax,
                                 .ymin = build.ymin,
                                 .ymax = build.ymax,
                                 .tmax = 100,
                                 .xstart = 0,
                                 .ystart = 0});
    Form& panel = explorer.mainpanel;
    panel.textBox("para11").setText(display::numberText(build.a));
    panel.textBox("para22").setText(display::numberText(build.b));
    panel.textBox("Transitorio").setText("0");
}

// Every coordinate the step is about to draw must pass to single precision. Checked
// before the new point is shown, so that a step whose point has run too far away fails
// whole: nothing of it shown, nothing of it drawn.
void Varek::disegnabile() const
{
    const plane::statopiano& s = explorer.stato;
    Form& panel = explorer.mainpanel;
    const bool segments = panel.checkBox("linea").checked() || panel.checkBox("lineaxy").checked();
    const bool points = segments || panel.checkBox("punto").checked() ||
                        panel.checkBox("puntoxy").checked() || panel.checkBox("pixelxy").checked();
    if (segments) {
        display::toSingle(s.xvecchia);
        display::toSingle(s.yvecchia);
    }
    if (points) {
        display::toSingle(s.xnuova);
        display::toSingle(s.ynuova);
    }
}

// The time series first, then the phase plane: segment, thick point, one-pixel point,
// the last one in the build's pixel colour. Widths go back to 1 after every thick point.
void Varek::disegnaPasso(std::int32_t t)
{
    const plane::statopiano& s = explorer.stato;
    Form& panel = explorer.mainpanel;
    Form &xvst = explorer.xvst, &yvst = explorer.yvst, &pianoxy = explorer.pianoxy;
    const double t0 = double(t) - 1.0;
    if (panel.checkBox("linea").checked()) {
        xvst.line(t0, s.xvecchia, t, s.xnuova);
        yvst.line(t0, s.yvecchia, t, s.ynuova);
    }
    if (panel.checkBox("punto").checked()) {
        const auto thin = qScopeGuard([&] {
            xvst.setDrawWidth(1);
            yvst.setDrawWidth(1);
        });
        xvst.setDrawWidth(4);
        xvst.pset(t, s.xnuova);
        yvst.setDrawWidth(4);
        yvst.pset(t, s.ynuova);
    }
    if (panel.checkBox("lineaxy").checked())
        pianoxy.line(s.xvecchia, s.yvecchia, s.xnuova, s.ynuova);
    if (panel.checkBox("puntoxy").checked()) {
        const auto thin = qScopeGuard([&] { pianoxy.setDrawWidth(1); });
        pianoxy.setDrawWidth(4);
        pianoxy.pset(s.xnuova, s.ynuova);
    }
    if (panel.checkBox("pixelxy").checked()) {
        if (build.pixelColour == foreColour) {
            pianoxy.pset(s.xnuova, s.ynuova);
        } else {
            // A colour for this point only: the window keeps its own.
            const display::Color own = pianoxy.foreColor();
            const auto restore = qScopeGuard([&] { pianoxy.setForeColor(own); });
            pianoxy.setForeColor(display::qbColor(build.pixelColour));
            pianoxy.pset(s.xnuova, s.ynuova);
        }
    }
}

// The start x's colour drawn from the runtime's pseudo-random sequence, which the
// program never seeds: 0 to 15, the two ends half as often as the others.
display::Color Varek::coloreCasuale(std::int16_t& contacolore) const
{
    contacolore = display::checkedAdd(contacolore, std::int16_t(1));
    const float r = 15.0f * display::nextRandom();
    return display::qbColor(display::toInt16(double(r)));
}

void Varek::tracciabacini()
{
    plane::tracciabacini(
        explorer,
        [this](double x, double y, double& xn, double& yn) {
            xn = mappax(x, y);
            yn = mappay(x, y);
        },
        basinRules());
}

} // namespace varek
