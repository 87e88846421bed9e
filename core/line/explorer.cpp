#include "explorer.h"

#include "display/checked.h"
#include "display/conversions.h"
#include "explorer/rules.h"

namespace line {

using namespace display;

Explorer::Explorer(Runtime& rt, FormDesign panel, FormDesign diagscalaDesign, FormDesign xvstDesign,
                   Look look)
    : runtime(rt), mainpanel(rt.declareForm(std::move(panel))),
      diagscala(rt.declareForm(std::move(diagscalaDesign))),
      xvst(rt.declareForm(std::move(xvstDesign))), look(look)
{
    transitorio = [this] { transitorioComune(); };

    mainpanel.onLoad = [this] {
        if (valoriiniziali)
            valoriiniziali();
        preparagrafici();
    };
    mainpanel.wire<Button>("next").onClick = [this] { itera(); };
    // "Reset" in one program, "reset" in the other.
    for (const char* name : {"Reset", "reset"})
        if (mainpanel.findControl(name))
            mainpanel.wire<Button>(name).onClick = [this] { reset(); };
    if (mainpanel.findControl("loop")) {
        mainpanel.wire<Button>("loop").onClick = [this] { loop(); };
        mainpanel.wire<Button>("stop").onClick = [this] { stato.fermo = 1; };
    }
    mainpanel.wire<TextBox>("xstart").onChange = [this] { cambiaInizio(); };
    mainpanel.wire<TextBox>("Transitorio").onChange = [this] { transitorio(); };
    collegaValore("para", stato.a);
    collegaValore("xmi", stato.xmin);
    collegaValore("xma", stato.xmax);
    collegaValore("ymi", stato.ymin);
    collegaValore("yma", stato.ymax);
    collegaValore("tma", stato.tmax);
    mainpanel.wire<MenuEntry>("esci").onClick = [this] { esci(); };
    if (mainpanel.findControl("Mousex"))
        diagscala.onMouseMove = [this](int, double x, double y) {
            box("Mousex").setText(singleText(float(x)));
            box("Mousey").setText(singleText(float(y)));
        };
}

void Explorer::collegaValore(const QString& name, double& field)
{
    rules::follow(mainpanel.wire<TextBox>(name), field);
}

void Explorer::scrivi(const QString& name, double value) { box(name).setText(numberText(value)); }

void Explorer::preparagrafici()
{
    const statolinea& s = stato;
    // Ranges that cannot be scaled fail here, while the pictures and the orbit stand.
    rules::checkScales({{s.xmin, s.ymax, s.xmax, s.ymin},
                        {inizioTempo ? inizioTempo() : 0.0, s.ymax, s.tmax, s.ymin}});
    box("xold").setText(QString());
    box("xnew").setText(QString());

    diagscala.cls();
    diagscala.setForeColor(1);
    diagscala.scale(s.xmin, s.ymax, s.xmax, s.ymin);
    diagscala.show();
    if (look.axes) {
        diagscala.setForeColor(5);
        diagscala.setDrawWidth(1);
        diagscala.line(s.xmin, 0, s.xmax, 0);
        diagscala.line(0, s.ymin, 0, s.ymax);
    }
    diagscala.setDrawWidth(1);
    diagscala.setDrawStyle(look.diagonalStyle);
    diagscala.line(s.xmin, s.xmin, s.xmax, s.xmax);
    diagscala.setDrawStyle(Surface::Solid);
    disegnagrafico();

    xvst.cls();
    xvst.setForeColor(1);
    xvst.scale(inizioTempo ? inizioTempo() : 0.0, s.ymax, s.tmax, s.ymin);
    xvst.show();
    if (dopoPreparagrafici)
        dopoPreparagrafici();
}

// The graph of f sampled at 1500 equal steps, x carried by repeated addition of the
// step. A range whose step is zero, or too small to move x, has no graph to draw.
void Explorer::disegnagrafico()
{
    const statolinea& s = stato;
    const double h = (Real(s.xmax) - s.xmin).value() / 1500.0;
    if (!rules::sumMoves(s.xmin, s.xmax, h))
        return;
    diagscala.setDrawWidth(2);
    diagscala.pset(s.xmin, mappa(s.xmin));
    for (double x = s.xmin + h; h > 0.0 ? x <= s.xmax : x >= s.xmax; x += h)
        diagscala.lineTo(x, mappa(x));
    if (s.k != 0 && disegnaIterata)
        disegnaIterata();
    diagscala.setDrawWidth(1);
}

std::int32_t Explorer::periodo() const { return toInt32(stato.tmax); }

void Explorer::itera()
{
    statolinea& s = stato;
    rules::Undo undo;
    undo.keep(s.iterazione);
    undo.keep(s.xvecchia);
    undo.keep(s.xnuova);
    for (const char* name : {"iterazioni", "xold", "xnew"})
        undo.keep(box(QString::fromLatin1(name)));
    undo.keep(diagscala);
    undo.keep(xvst);
    for (Form* window : altreFinestre)
        undo.keep(*window);
    rules::undoIfFails(undo, [this] { passo(); });
}

void Explorer::passo()
{
    statolinea& s = stato;
    s.iterazione = checkedAdd(s.iterazione, std::int32_t(1));
    if (checkedMod(s.iterazione, periodo()) == 0) {
        xvst.cls();
        if (dopoCancellazione)
            dopoCancellazione();
    }
    box("iterazioni").setText(numberText(s.iterazione));
    scrivi("xold", s.xvecchia);
    s.xnuova = mappa(s.xvecchia);
    if (dopoNuovoPunto)
        dopoNuovoPunto();
    scrivi("xnew", s.xnuova);

    const std::int32_t t = checkedMod(s.iterazione, periodo());
    if (mainpanel.checkBox("linea").checked())
        xvst.line(double(t) - 1.0, s.xvecchia, t, s.xnuova);
    if (mainpanel.checkBox("punto").checked()) {
        xvst.setDrawWidth(4);
        xvst.pset(t, s.xnuova);
    }
    if (dopoPunto)
        dopoPunto();
    xvst.setDrawWidth(1);

    // The stair: up or down to the graph, then across to the diagonal.
    diagscala.line(s.xvecchia, s.xvecchia, s.xvecchia, s.xnuova);
    diagscala.line(s.xvecchia, s.xnuova, s.xnuova, s.xnuova);
    s.xvecchia = s.xnuova;
}

void Explorer::loop()
{
    rules::loopUntilStopped(runtime, stato.fermo, [this] { itera(); });
}

void Explorer::reset()
{
    preparagrafici();
    cambiaInizio();
}

void Explorer::cambiaInizio()
{
    statolinea& s = stato;
    s.xvecchia = rules::leggivalore(box("xstart").text());
    box("xold").setText(QString());
    box("xnew").setText(QString());
    s.iterazione = 0;
    transitorio();
    const Color colour = rules::nextOrbitColour(s.contacolore);
    diagscala.setForeColor(colour);
    xvst.setForeColor(colour);
    for (Form* f : altreFinestre)
        if (f->isPlot())
            f->setForeColor(colour);
}

// Rewriting the box re-enters this handler at once, before the steps below.
void Explorer::transitorioComune()
{
    statolinea& s = stato;
    rules::runTransient(box("Transitorio"), s.iterazione, [&] {
        s.xnuova = mappa(s.xvecchia);
        s.xvecchia = s.xnuova;
    });
}

void Explorer::esci()
{
    xvst.unload();
    diagscala.unload();
    for (Form* f : altreFinestre)
        f->unload();
    mainpanel.unload();
}

} // namespace line
