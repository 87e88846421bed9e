#include "explorer.h"

#include "display/checked.h"
#include "display/conversions.h"
#include "explorer/rules.h"

namespace plane {

using namespace display;

Explorer::Explorer(Runtime& rt, std::vector<ControlDesign> panelControls,
                   std::vector<MenuDesign> panelMenus, const Sizes& sizes)
    : runtime(rt), mainpanel(rt.declareForm({"mainpanel", "pannello di controllo", 0, 0,
                                             sizes.panelWidth, sizes.panelHeight, false,
                                             std::move(panelControls), std::move(panelMenus)})),
      pianoxy(rt.declareForm(plotWindowAt("pianoxy", "piano x y", 0, sizes.panelHeight,
                                          sizes.panelWidth / 2, sizes.planeHeight))),
      xvst(rt.declareForm(plotWindowAt("xvst", "x versus time", sizes.panelWidth / 2,
                                       sizes.panelHeight, sizes.panelWidth / 2,
                                       sizes.planeHeight / 2))),
      yvst(rt.declareForm(plotWindowAt("yvst", "y versus time", sizes.panelWidth / 2,
                                       sizes.panelHeight + sizes.planeHeight / 2,
                                       sizes.panelWidth / 2, sizes.planeHeight / 2)))
{
    disegnaPasso = [this](std::int32_t t) { disegnaPassoComune(t); };

    mainpanel.onLoad = [this] { avvio(); };
    mainpanel.onFramed = [this] { disponiFinestre(); };
    mainpanel.wire<Button>("next").onClick = [this] { itera(); };
    mainpanel.wire<Button>("loop").onClick = [this] { loop(); };
    mainpanel.wire<Button>("stop").onClick = [this] { stato.fermo = 1; };
    mainpanel.wire<Button>("Reset").onClick = [this] { reset(); };
    mainpanel.wire<TextBox>("xstart").onChange = [this] { cambiaInizio(true); };
    mainpanel.wire<TextBox>("ystart").onChange = [this] { cambiaInizio(false); };
    mainpanel.wire<TextBox>("Transitorio").onChange = [this] { transitorio(); };
    collegaParametro("xmi", stato.xmin);
    collegaParametro("xma", stato.xmax);
    collegaParametro("ymi", stato.ymin);
    collegaParametro("yma", stato.ymax);
    collegaParametro("tma", stato.tmax);
    if (mainpanel.findMenu("esci"))
        mainpanel.wire<MenuEntry>("esci").onClick = [this] { esci(); };

    pianoxy.onMouseMove = [this](int, double x, double y) {
        box("Mousex").setText(singleText(float(x)));
        box("Mousey").setText(singleText(float(y)));
    };
}

void Explorer::collegaParametro(const QString& name, double& field)
{
    rules::follow(mainpanel.wire<TextBox>(name), field);
}

void Explorer::avvio()
{
    disponiFinestre();
    if (valoriiniziali)
        valoriiniziali();
    preparagrafici();
}

// The panel spans the top of the screen, the phase plane fills the left half below it,
// and the two time series are stacked in the right half. Placed at start-up, and again
// when the desktop has framed the windows and their outer sizes are known.
void Explorer::disponiFinestre()
{
    mainpanel.setLeft(0);
    mainpanel.setTop(0);
    pianoxy.setTop(mainpanel.height());
    pianoxy.setLeft(0);
    pianoxy.setWidth(mainpanel.width() / 2);
    xvst.setTop(mainpanel.height());
    xvst.setLeft(pianoxy.width());
    xvst.setWidth(mainpanel.width() / 2);
    xvst.setHeight(pianoxy.height() / 2);
    yvst.setTop(mainpanel.height() + xvst.height());
    yvst.setLeft(pianoxy.width());
    yvst.setWidth(mainpanel.width() / 2);
    yvst.setHeight(pianoxy.height() / 2);
}

void Explorer::scrivi(const QString& name, double value) { box(name).setText(numberText(value)); }

void Explorer::scriviValoriComuni(const CommonDefaults& d)
{
    stato.nomemappa = d.nomemappa;
    stato.xmin = d.xmin;
    stato.xmax = d.xmax;
    scrivi("xmi", stato.xmin);
    scrivi("xma", stato.xmax);
    stato.ymin = d.ymin;
    stato.ymax = d.ymax;
    scrivi("ymi", stato.ymin);
    scrivi("yma", stato.ymax);
    stato.tmax = d.tmax;
    scrivi("tma", stato.tmax);
    stato.xvecchia = d.xstart;
    stato.yvecchia = d.ystart;
    scrivi("xstart", stato.xvecchia);
    scrivi("ystart", stato.yvecchia);
}

void Explorer::preparagrafici()
{
    // Ranges that cannot be scaled fail here, while the pictures and the orbit stand.
    rules::checkScales({{stato.xmin, stato.ymax, stato.xmax, stato.ymin},
                        {0, stato.xmax, stato.tmax, stato.xmin},
                        {0, stato.ymax, stato.tmax, stato.ymin}});
    for (const char* name : {"xold", "xnew", "yold", "ynew"})
        box(QString::fromLatin1(name)).setText(QString());

    pianoxy.cls();
    pianoxy.setForeColor(1);
    pianoxy.scale(stato.xmin, stato.ymax, stato.xmax, stato.ymin);
    pianoxy.show();
    if (planeAxes) {
        pianoxy.setForeColor(5);
        pianoxy.setDrawWidth(1);
        pianoxy.line(stato.xmin, 0, stato.xmax, 0);
        pianoxy.line(0, stato.ymin, 0, stato.ymax);
    }
    pianoxy.setDrawStyle(Surface::Solid);

    xvst.cls();
    xvst.setForeColor(1);
    xvst.scale(0, stato.xmax, stato.tmax, stato.xmin);
    xvst.show();

    yvst.cls();
    yvst.setForeColor(1);
    yvst.scale(0, stato.ymax, stato.tmax, stato.ymin);
    yvst.show();
}

std::int32_t Explorer::periodo() const { return toInt32(stato.tmax); }

void Explorer::itera()
{
    statopiano& s = stato;
    rules::Undo undo;
    undo.keep(s.iterazione);
    for (double* field : {&s.xvecchia, &s.yvecchia, &s.xnuova, &s.ynuova})
        undo.keep(*field);
    for (const char* name : {"iterazioni", "xold", "yold", "xnew", "ynew"})
        undo.keep(box(QString::fromLatin1(name)));
    for (Form* window : {&pianoxy, &xvst, &yvst})
        undo.keep(*window);
    for (Form* window : altreFinestre)
        undo.keep(*window);
    rules::undoIfFails(undo, [this] { passo(); });
}

void Explorer::passo()
{
    statopiano& s = stato;
    s.iterazione = checkedAdd(s.iterazione, std::int32_t(1));
    const std::int32_t t = checkedMod(s.iterazione, periodo());
    if (t == 0) {
        xvst.cls();
        yvst.cls();
    }
    box("iterazioni").setText(numberText(s.iterazione));
    scrivi("xold", s.xvecchia);
    scrivi("yold", s.yvecchia);

    s.xnuova = mappax(s.xvecchia, s.yvecchia);
    s.ynuova = mappay(s.xvecchia, s.yvecchia);
    if (dopoNuovoPunto)
        dopoNuovoPunto();

    scrivi("xnew", s.xnuova);
    scrivi("ynew", s.ynuova);
    disegnaPasso(t);
    s.xvecchia = s.xnuova;
    s.yvecchia = s.ynuova;
}

void Explorer::disegnaPassoComune(std::int32_t t)
{
    const statopiano& s = stato;
    const double t0 = double(t) - 1.0;
    if (mainpanel.checkBox("linea").checked()) {
        xvst.setDrawWidth(1);
        xvst.line(t0, s.xvecchia, t, s.xnuova);
        yvst.setDrawWidth(1);
        yvst.line(t0, s.yvecchia, t, s.ynuova);
    }
    if (mainpanel.checkBox("punto").checked()) {
        xvst.setDrawWidth(4);
        xvst.pset(t, s.xnuova);
        yvst.setDrawWidth(4);
        yvst.pset(t, s.ynuova);
    }
    if (mainpanel.checkBox("lineaxy").checked())
        pianoxy.line(s.xvecchia, s.yvecchia, s.xnuova, s.ynuova);
    pianoxy.setDrawWidth(mainpanel.checkBox("puntoxy").checked() ? 4 : 1);
    pianoxy.pset(s.xnuova, s.ynuova);
}

void Explorer::loop()
{
    rules::loopUntilStopped(runtime, stato.fermo, [this] { itera(); });
}

void Explorer::reset()
{
    preparagrafici();
    cambiaInizio(true);
    cambiaInizio(false);
}

void Explorer::cambiaInizio(bool asseX)
{
    statopiano& s = stato;
    if (asseX) {
        s.xvecchia = rules::leggivalore(box("xstart").text());
        box("xold").setText(QString());
        box("xnew").setText(QString());
    } else {
        s.yvecchia = rules::leggivalore(box("ystart").text());
        box("yold").setText(QString());
        box("ynew").setText(QString());
    }
    s.iterazione = 0;
    transitorio();
    pianoxy.setForeColor(asseX && startXColour ? startXColour(s.contacolore)
                                               : rules::nextOrbitColour(s.contacolore));
    xvst.setForeColor(pianoxy.foreColor());
    yvst.setForeColor(pianoxy.foreColor());
}

// The transient box reads with Val, not the number-entry rule: "2,5" runs 2 steps.
// Rewriting the box re-enters this handler at once, before the steps below.
void Explorer::transitorio()
{
    statopiano& s = stato;
    rules::runTransient(box("Transitorio"), s.iterazione, [&] {
        const double x = mappax(s.xvecchia, s.yvecchia);
        s.ynuova = mappay(s.xvecchia, s.yvecchia);
        s.xnuova = x;
        s.xvecchia = s.xnuova;
        s.yvecchia = s.ynuova;
    });
}

void Explorer::esci()
{
    xvst.unload();
    yvst.unload();
    pianoxy.unload();
    for (Form* f : altreFinestre)
        f->unload();
    mainpanel.unload();
}

} // namespace plane
