/*
 * Wires the line-map explorer's panel and runs its steps. The constructor looks up the panel's
 * controls once, declares the three forms and points each handler at a method. preparagrafici
 * clears and rescales both plot windows and draws the axes, the diagonal and the graph of f. itera
 * runs one step under an undo record, and startPointChanged and runTransient put the orbit at its
 * start point after an undrawn transient. The shared `stato` carries the point, the counter and
 * the ranges between handlers, and orbitRecord follows the orbit.
 */
#include "explorer.h"

#include "display/checked.h"
#include "display/conversions.h"
#include "explorer/colours.h"
#include "explorer/rules.h"
#include "explorer/wiring.h"

#include <QScopeGuard>

namespace line {

using namespace display;
using wiring::find;

// The reset button's name comes from the settings, and Loop, Stop and the mouse boxes are looked
// up only when the settings include them; otherwise they stay null, which the explorer checks
// before wiring them.
PanelControls::PanelControls(Form& f, const Settings& settings)
    : para(find<TextBox>(f, "para")), xstart(find<TextBox>(f, "xstart")),
      Transitorio(find<TextBox>(f, "Transitorio")), xold(find<TextBox>(f, "xold")),
      xnew(find<TextBox>(f, "xnew")), iterazioni(find<TextBox>(f, "iterazioni")),
      xmi(find<TextBox>(f, "xmi")), xma(find<TextBox>(f, "xma")), ymi(find<TextBox>(f, "ymi")),
      yma(find<TextBox>(f, "yma")), tma(find<TextBox>(f, "tma")), linea(find<CheckBox>(f, "linea")),
      punto(find<CheckBox>(f, "punto")), next(find<Button>(f, "next")),
      reset(find<Button>(f, QString::fromLatin1(settings.resetButton))),
      loop(settings.loopAndStop ? &find<Button>(f, "loop") : nullptr),
      stop(settings.loopAndStop ? &find<Button>(f, "stop") : nullptr),
      Mousex(settings.mouseReadout ? &find<TextBox>(f, "Mousex") : nullptr),
      Mousey(settings.mouseReadout ? &find<TextBox>(f, "Mousey") : nullptr),
      esci(wiring::findMenu(f, "esci"))
{}

// Members are initialised in declared order, so `mainpanel` is declared before `controls` searches
// it; the moved-out form designs are not read by PanelControls.
Explorer::Explorer(Runtime& rt, Program& program, Settings settings)
    : runtime(rt), mainpanel(rt.declareForm(std::move(settings.panel))),
      diagscala(rt.declareForm(std::move(settings.diagscala))),
      xvst(rt.declareForm(std::move(settings.xvst))), controls(mainpanel, settings),
      program_(program), axes_(settings.axes), diagonalStyle_(settings.diagonalStyle),
      transientBox_(settings.transientBox)
{
    const PanelControls& c = controls;
    // The defaults are set first, so preparagrafici scales the windows to the ranges they write.
    mainpanel.onLoad = [this] {
        program_.valoriiniziali();
        preparagrafici();
    };
    c.next.onClick = [this] { itera(); };
    c.reset.onClick = [this] { reset(); };
    // Loop and Stop are null together, so testing `loop` covers `stop`.
    if (c.loop) {
        c.loop->onClick = [this] { loop(); };
        // Stop only sets stato.fermo, the flag that loop() passes to rules::loopUntilStopped.
        c.stop->onClick = [this] { stato.fermo = 1; };
    }
    c.xstart.onChange = [this] { startPointChanged(); };
    c.Transitorio.onChange = [this] { runTransient(); };
    rules::follow(c.para, stato.a);
    rules::follow(c.xmi, stato.xmin);
    rules::follow(c.xma, stato.xmax);
    rules::follow(c.ymi, stato.ymin);
    rules::follow(c.yma, stato.ymax);
    rules::follow(c.tma, stato.tmax);
    c.esci.onClick = [this] { esci(); };
    // Mousex and Mousey are null together; the pointer's world coordinates are shown at single
    // precision.
    if (c.Mousex)
        diagscala.onMouseMove = [this](int, double x, double y) {
            controls.Mousex->setText(singleText(float(x)));
            controls.Mousey->setText(singleText(float(y)));
        };
}

TextBox& Explorer::followBox(const QString& name, double& field)
{
    TextBox& box = find<TextBox>(mainpanel, name);
    rules::follow(box, field);
    return box;
}

void Explorer::write(TextBox& box, double value) { box.setText(numberText(value)); }

void Explorer::preparagrafici()
{
    const statolinea& s = stato;
    const double tmin = program_.timeAxisStart();
    // Ranges that cannot be scaled fail here, while the pictures and the orbit stand.
    rules::checkScales({{s.xmin, s.ymax, s.xmax, s.ymin}, {tmin, s.ymax, s.tmax, s.ymin}});
    // A redraw empties the old and new boxes, since the staircase they described is cleared.
    controls.xold.setText(QString());
    controls.xnew.setText(QString());

    diagscala.cls();
    diagscala.setForeColor(explorers::nearlyBlack1);
    diagscala.scale(s.xmin, s.ymax, s.xmax, s.ymin);
    diagscala.show();
    // The axes are drawn as the lines x = 0 and y = 0 across the full ranges.
    if (axes_) {
        diagscala.setForeColor(explorers::nearlyBlack5);
        diagscala.setDrawWidth(1);
        diagscala.line(s.xmin, 0, s.xmax, 0);
        diagscala.line(0, s.ymin, 0, s.ymax);
    }
    diagscala.setDrawWidth(1);
    // The diagonal takes the configured style, then Solid is restored so the graph and the stairs
    // are drawn solid.
    diagscala.setDrawStyle(diagonalStyle_);
    diagscala.line(s.xmin, s.xmin, s.xmax, s.xmax);
    diagscala.setDrawStyle(Surface::Solid);
    disegnagrafico();

    xvst.cls();
    xvst.setForeColor(explorers::nearlyBlack1);
    // The time axis runs from the program's start to tmax, with y on the same range as diagscala.
    xvst.scale(program_.timeAxisStart(), s.ymax, s.tmax, s.ymin);
    xvst.show();
    program_.afterPreparagrafici();
}

// The graph of f, 2 pixels wide, then that of the k-th iterate when k is not 0. A range
// with no samples draws neither.
void Explorer::disegnagrafico()
{
    const statolinea& s = stato;
    const Curve curve =
        sampleGraph([this](double x) { return line::step(program_, x); }, s.xmin, s.xmax);
    if (curve.empty())
        return;
    diagscala.setDrawWidth(2);
    drawCurve(curve);
    // The iterate's graph is drawn by the program, still at width 2.
    if (s.k != 0)
        program_.drawIterate();
    // Width goes back to 1 for the stairs that step() draws.
    diagscala.setDrawWidth(1);
}

void Explorer::drawCurve(const Curve& curve)
{
    // For samples p1, p2, none, p3, this draws a dot at p1, a line to p2, then a fresh dot at p3.
    bool penDown = false;
    for (const std::optional<explorers::Point>& sample : curve) {
        if (!sample) {
            penDown = false;
        } else if (penDown) {
            diagscala.lineTo(sample->x, sample->y);
        } else {
            diagscala.pset(sample->x, sample->y);
            penDown = true;
        }
    }
}

std::int32_t Explorer::period() const { return toInt32(stato.tmax); }

void Explorer::itera()
{
    statolinea& s = stato;
    const PanelControls& c = controls;
    // The counter, the points, the three boxes and every window a step draws into are kept, so a
    // step that fails leaves them as they were.
    rules::Undo undo;
    undo.keep(s.iterazione);
    undo.keep(s.xvecchia);
    undo.keep(s.xnuova);
    for (TextBox* box : {&c.iterazioni, &c.xold, &c.xnew})
        undo.keep(*box);
    undo.keep(diagscala);
    undo.keep(xvst);
    for (Form* window : program_.orbitWindows())
        undo.keep(*window);
    rules::undoIfFails(undo, [this] { step(); });
    // The new point goes into the orbit record once undoIfFails has returned.
    orbitRecord.add(s.iterazione, s.xnuova);
}

void Explorer::step()
{
    statolinea& s = stato;
    const PanelControls& c = controls;
    s.iterazione = checkedAdd(s.iterazione, std::int32_t(1));
    // With tmax 100, xvst is cleared at iterations 100, 200 and so on, and the series restarts at
    // t = 0.
    if (checkedMod(s.iterazione, period()) == 0) {
        xvst.cls();
        program_.afterTimeSeriesCleared();
    }
    c.iterazioni.setText(numberText(s.iterazione));
    write(c.xold, s.xvecchia);
    s.xnuova = line::step(program_, s.xvecchia);
    program_.afterNewPoint();
    write(c.xnew, s.xnuova);

    const std::int32_t t = checkedMod(s.iterazione, period());
    if (c.linea.checked())
        xvst.line(double(t) - 1.0, s.xvecchia, t, s.xnuova);
    if (c.punto.checked()) {
        // The point is drawn 4 pixels wide; width 1 is restored after the program's hook.
        xvst.setDrawWidth(4);
        xvst.pset(t, s.xnuova);
    }
    program_.afterTimeSeriesPoint();
    xvst.setDrawWidth(1);

    // The stair: up or down to the graph, then across to the diagonal.
    diagscala.line(s.xvecchia, s.xvecchia, s.xvecchia, s.xnuova);
    diagscala.line(s.xvecchia, s.xnuova, s.xnuova, s.xnuova);
    // The new point becomes the old one, so the next stair starts where this one ends.
    s.xvecchia = s.xnuova;
}

void Explorer::loop()
{
    rules::loopUntilStopped(runtime, stato.fermo, [this] { itera(); });
}

void Explorer::reset()
{
    // Redraws everything, then restarts the orbit from the start box with a new colour.
    preparagrafici();
    startPointChanged();
}

void Explorer::startPointChanged()
{
    statolinea& s = stato;
    s.xvecchia = rules::leggivalore(controls.xstart.text());
    controls.xold.setText(QString());
    controls.xnew.setText(QString());
    // The counter is zeroed before the transient, which then sets it to the steps it ran.
    s.iterazione = 0;
    runTransient();
    // Every window that shows the orbit takes the same next colour, which advances with
    // s.contacolore.
    const Color colour = rules::nextOrbitColour(s.contacolore);
    diagscala.setForeColor(colour);
    xvst.setForeColor(colour);
    for (Form* f : program_.orbitWindows())
        f->setForeColor(colour);
}

// The transient from the current point, nothing shown. A step that fails stops it with
// the point and the counter at the steps done.
void Explorer::runTransient()
{
    statolinea& s = stato;
    // Whether it ends or fails, the orbit starts again where it leaves the point.
    const auto restart = qScopeGuard([&] { orbitRecord.restart(s.iterazione, s.xvecchia); });
    const auto run = [&](std::int16_t k) {
        Orbit orbit{s.xvecchia};
        // This guard runs even when a step fails: the point moves only if at least one step was
        // done, and the counter becomes the number of steps done.
        const auto keep = qScopeGuard([&] {
            if (orbit.steps > 0)
                s.xnuova = s.xvecchia = orbit.x;
            s.iterazione = orbit.steps;
        });
        advance(program_, orbit, k);
    };
    if (transientBox_ == TransientBox::Rewritten) {
        // Rewriting the box re-enters this handler at once, before the steps.
        rules::runTransient(controls.Transitorio, s.iterazione, run);
        return;
    }
    // Val reads "07" as 7, and the box keeps its text.
    s.transitorio = toInt32(val(controls.Transitorio.text()));
    run(toInt16(double(s.transitorio)));
    // The counter is set to the typed count after the run, before the restart guard records it.
    s.iterazione = s.transitorio;
}

void Explorer::esci()
{
    // The program's work is asked to end first; then the core's plot windows, the program's own
    // and finally the main panel are unloaded.
    program_.beforeExit();
    xvst.unload();
    diagscala.unload();
    for (Form* f : program_.ownWindows())
        f->unload();
    mainpanel.unload();
}

} // namespace line
