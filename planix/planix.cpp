#include "planix.h"

#include "layout.h"

#include "display/checked.h"
#include "display/conversions.h"

#include <cmath>

namespace planix {

using display::Real;

Planix::Planix(display::Runtime& runtime) : explorer(runtime, panelControls(), panelMenus(), sizes)
{
    explorer.mappax = [this](double x, double y) { return mappax(x, y); };
    explorer.mappay = [this](double x, double y) { return mappay(x, y); };
    explorer.valoriiniziali = [this] { valoriiniziali(); };
    explorer.dopoNuovoPunto = [this] { avvisoOverflow(); };
    explorer.disegnaPasso = [this](std::int32_t t) { disegnaPasso(t); };
    explorer.collegaParametro("para11", a11);
    explorer.collegaParametro("para12", a12);
    explorer.collegaParametro("parb1", b1);
    explorer.collegaParametro("para21", a21);
    explorer.collegaParametro("para22", a22);
    explorer.collegaParametro("parb2", b2);
}

double Planix::mappax(double x, double y) const
{
    return ((Real(y) * a12 + Real(x) * a11) + b1).value();
}

double Planix::mappay(double x, double y) const
{
    return ((Real(y) * a22 + Real(x) * a21) + b2).value();
}

void Planix::valoriiniziali()
{
    explorer.scriviValoriComuni({.nomemappa = QString(),
                                 .xmin = -10,
                                 .xmax = 10,
                                 .ymin = -10,
                                 .ymax = 10,
                                 .tmax = 30,
                                 .xstart = 4,
                                 .ystart = 9});
    const std::pair<const char*, double> coefficienti[] = {
        {"para11", 0.5}, {"para12", -0.5}, {"para21", 1},
        {"para22", 0.6}, {"parb1", 0},     {"parb2", 0},
    };
    for (const auto& [box, value] : coefficienti)
        explorer.mainpanel.textBox(QString::fromLatin1(box)).setText(display::numberText(value));
    explorer.mainpanel.textBox("Transitorio").setText("0");
}

// The warning neither undoes nor refuses the step; it ends a running Loop after it.
void Planix::avvisoOverflow()
{
    const plane::statopiano& s = explorer.stato;
    if (std::fabs(s.xnuova) > 1000 || std::fabs(s.ynuova) > 1000) {
        explorer.runtime.msgBox("Possibile errore di overflow, evitare ulterori iterazioni");
        explorer.stato.fermo = 1;
    }
}

// Segments 1 pixel wide; thick points only where asked, and the width put back.
void Planix::disegnaPasso(std::int32_t t)
{
    const plane::statopiano& s = explorer.stato;
    display::Form& panel = explorer.mainpanel;
    display::Form &xvst = explorer.xvst, &yvst = explorer.yvst, &pianoxy = explorer.pianoxy;
    const double t0 = double(t) - 1.0;
    if (panel.checkBox("linea").checked()) {
        xvst.line(t0, s.xvecchia, t, s.xnuova);
        yvst.line(t0, s.yvecchia, t, s.ynuova);
    }
    if (panel.checkBox("punto").checked()) {
        xvst.setDrawWidth(4);
        xvst.pset(t, s.xnuova);
        yvst.setDrawWidth(4);
        yvst.pset(t, s.ynuova);
        xvst.setDrawWidth(1);
        yvst.setDrawWidth(1);
    }
    if (panel.checkBox("lineaxy").checked())
        pianoxy.line(s.xvecchia, s.yvecchia, s.xnuova, s.ynuova);
    if (panel.checkBox("puntoxy").checked()) {
        pianoxy.setDrawWidth(4);
        pianoxy.pset(s.xnuova, s.ynuova);
        pianoxy.setDrawWidth(1);
    }
}

} // namespace planix
