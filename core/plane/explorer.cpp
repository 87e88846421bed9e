/*
 * The explorer of a plane map: it declares the control panel and three plot windows (the phase
 * plane and the x and y time series), wires the panel's buttons and boxes to its handlers, and
 * moves the current point one step of the program's map at a time. All handlers share `stato`,
 * which holds the ranges, the current and new point, the step counter, the colour counter and the
 * stop flag. Start-up places the windows, lets the program set its initial values and then
 * prepares the pictures from the ranges. Each step keeps the fields, boxes and windows it touches
 * in an undo record before running, then adds the new point to `orbitRecord`. Editing a start box
 * or the transient box restarts the orbit from the point as it then stands.
 */
#include "explorer.h"

#include "display/checked.h"
#include "display/conversions.h"
#include "display/palette.h"
#include "explorer/colours.h"
#include "explorer/rules.h"
#include "explorer/wiring.h"

#include <QScopeGuard>

namespace plane {

using namespace display;

using wiring::find;

// Each control is found on the panel by its name; `pixelxy` is looked up only when the settings
// ask for a pixel point and is null otherwise, which `drawStep` checks before reading it.
PanelControls::PanelControls(Form& f, const Settings& settings)
    : xstart(find<TextBox>(f, "xstart")), ystart(find<TextBox>(f, "ystart")),
      Transitorio(find<TextBox>(f, "Transitorio")), xold(find<TextBox>(f, "xold")),
      yold(find<TextBox>(f, "yold")), xnew(find<TextBox>(f, "xnew")),
      ynew(find<TextBox>(f, "ynew")), iterazioni(find<TextBox>(f, "iterazioni")),
      xmi(find<TextBox>(f, "xmi")), xma(find<TextBox>(f, "xma")), ymi(find<TextBox>(f, "ymi")),
      yma(find<TextBox>(f, "yma")), tma(find<TextBox>(f, "tma")),
      Mousex(find<TextBox>(f, "Mousex")), Mousey(find<TextBox>(f, "Mousey")),
      linea(find<CheckBox>(f, "linea")), punto(find<CheckBox>(f, "punto")),
      lineaxy(find<CheckBox>(f, "lineaxy")), puntoxy(find<CheckBox>(f, "puntoxy")),
      pixelxy(settings.pixelPoint ? &find<CheckBox>(f, "pixelxy") : nullptr),
      next(find<Button>(f, "next")), loop(find<Button>(f, "loop")), stop(find<Button>(f, "stop")),
      Reset(find<Button>(f, "Reset")), esci(wiring::findMenu(f, "esci"))
{}

// The windows are sized from `settings.sizes`: with a panel 800 wide and 100 high and a plane 400
// high, the plane sits at (0, 100) and is 400 by 400, x versus time at (400, 100) and y versus
// time at (400, 300), each 400 by 200.
Explorer::Explorer(Runtime& rt, Program& program, Settings settings)
    : runtime(rt), mainpanel(rt.declareForm({"mainpanel", "pannello di controllo", 0, 0,
                                             settings.sizes.panelWidth, settings.sizes.panelHeight,
                                             false, std::move(settings.panelControls),
                                             std::move(settings.panelMenus)})),
      pianoxy(
          rt.declareForm(plotWindowAt("pianoxy", "piano x y", 0, settings.sizes.panelHeight,
                                      settings.sizes.panelWidth / 2, settings.sizes.planeHeight))),
      xvst(rt.declareForm(plotWindowAt("xvst", "x versus time", settings.sizes.panelWidth / 2,
                                       settings.sizes.panelHeight, settings.sizes.panelWidth / 2,
                                       settings.sizes.planeHeight / 2))),
      yvst(rt.declareForm(plotWindowAt("yvst", "y versus time", settings.sizes.panelWidth / 2,
                                       settings.sizes.panelHeight + settings.sizes.planeHeight / 2,
                                       settings.sizes.panelWidth / 2,
                                       settings.sizes.planeHeight / 2))),
      controls(mainpanel, settings), program_(program), stepDrawing_(settings.stepDrawing),
      planeAxes_(settings.planeAxes), pixelColour_(settings.pixelColour)
{
    const PanelControls& c = controls;
    mainpanel.onLoad = [this] { start(); };
    mainpanel.onFramed = [this] { placeWindows(); };
    c.next.onClick = [this] { itera(); };
    c.loop.onClick = [this] { loop(); };
    // Stop only raises the flag; the loop started by `loop` is what reads it and ends.
    c.stop.onClick = [this] { stato.fermo = 1; };
    c.Reset.onClick = [this] { reset(); };
    c.xstart.onChange = [this] { startPointChanged(true); };
    c.ystart.onChange = [this] { startPointChanged(false); };
    c.Transitorio.onChange = [this] { runTransient(); };
    // The range boxes write straight into their fields through `rules::follow`, while the start
    // boxes go through `startPointChanged`, which also resets the counter and runs the transient.
    rules::follow(c.xmi, stato.xmin);
    rules::follow(c.xma, stato.xmax);
    rules::follow(c.ymi, stato.ymin);
    rules::follow(c.yma, stato.ymax);
    rules::follow(c.tma, stato.tmax);
    c.esci.onClick = [this] { esci(); };

    pianoxy.onMouseMove = [this](int, double x, double y) {
        // The mouse position is shown at single precision, through `float`.
        controls.Mousex.setText(singleText(float(x)));
        controls.Mousey.setText(singleText(float(y)));
    };
}

// Finds a named box on the panel and ties it to `field`, returning the box so the caller can give
// it more handlers.
TextBox& Explorer::followBox(const QString& name, double& field)
{
    TextBox& box = find<TextBox>(mainpanel, name);
    rules::follow(box, field);
    return box;
}

void Explorer::start()
{
    // The order matters: `preparagrafici` scales the windows with the ranges that `valoriiniziali`
    // has just set.
    placeWindows();
    program_.valoriiniziali();
    preparagrafici();
}

// The panel spans the top of the screen, the phase plane fills the left half below it,
// and the two time series are stacked in the right half. Placed at start-up, and again
// when the desktop has framed the windows and their outer sizes are known.
void Explorer::placeWindows()
{
    mainpanel.setLeft(0);
    mainpanel.setTop(0);
    // Positions come from the sizes the windows have now, so after framing they account for the
    // outer sizes the desktop reports; the plane keeps its height and the time series take half of
    // it each.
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

void Explorer::write(TextBox& box, double value) { box.setText(numberText(value)); }

void Explorer::writeCommonDefaults(const CommonDefaults& d)
{
    const PanelControls& c = controls;
    // Each field is set and then written to its box, so the panel shows exactly the defaults; the
    // start point becomes the current point, from which the first step starts.
    stato.nomemappa = d.nomemappa;
    stato.xmin = d.xmin;
    stato.xmax = d.xmax;
    write(c.xmi, stato.xmin);
    write(c.xma, stato.xmax);
    stato.ymin = d.ymin;
    stato.ymax = d.ymax;
    write(c.ymi, stato.ymin);
    write(c.yma, stato.ymax);
    stato.tmax = d.tmax;
    write(c.tma, stato.tmax);
    stato.xvecchia = d.xstart;
    stato.yvecchia = d.ystart;
    write(c.xstart, stato.xvecchia);
    write(c.ystart, stato.yvecchia);
}

void Explorer::preparagrafici()
{
    // Ranges that cannot be scaled fail here, while the pictures and the orbit stand.
    rules::checkScales({{stato.xmin, stato.ymax, stato.xmax, stato.ymin},
                        {0, stato.xmax, stato.tmax, stato.xmin},
                        {0, stato.ymax, stato.tmax, stato.ymin}});
    // The old and new point boxes are emptied, since no step has yet been drawn on the cleared
    // windows.
    for (TextBox* box : {&controls.xold, &controls.xnew, &controls.yold, &controls.ynew})
        box->setText(QString());

    pianoxy.cls();
    pianoxy.setForeColor(explorers::nearlyBlack1);
    // The top edge is `ymax` and the bottom `ymin`, so y grows upward; the time series run from t
    // = 0 on the left to `tmax` on the right.
    pianoxy.scale(stato.xmin, stato.ymax, stato.xmax, stato.ymin);
    pianoxy.show();
    if (planeAxes_) {
        pianoxy.setForeColor(explorers::nearlyBlack5);
        pianoxy.setDrawWidth(1);
        pianoxy.line(stato.xmin, 0, stato.xmax, 0);
        pianoxy.line(0, stato.ymin, 0, stato.ymax);
    }
    pianoxy.setDrawStyle(Surface::Solid);

    xvst.cls();
    xvst.setForeColor(explorers::nearlyBlack1);
    xvst.scale(0, stato.xmax, stato.tmax, stato.xmin);
    xvst.show();

    yvst.cls();
    yvst.setForeColor(explorers::nearlyBlack1);
    yvst.scale(0, stato.ymax, stato.tmax, stato.ymin);
    yvst.show();
}

// The length of one sweep of the time series, as a 32-bit count.
std::int32_t Explorer::period() const { return toInt32(stato.tmax); }

void Explorer::itera()
{
    statopiano& s = stato;
    const PanelControls& c = controls;
    // The counter, both points, the five boxes and every window, the program's own included, are
    // kept so that a step that raises leaves them as they were.
    rules::Undo undo;
    undo.keep(s.iterazione);
    for (double* field : {&s.xvecchia, &s.yvecchia, &s.xnuova, &s.ynuova})
        undo.keep(*field);
    for (TextBox* box : {&c.iterazioni, &c.xold, &c.yold, &c.xnew, &c.ynew})
        undo.keep(*box);
    for (Form* window : {&pianoxy, &xvst, &yvst})
        undo.keep(*window);
    for (Form* window : program_.ownWindows())
        undo.keep(*window);
    rules::undoIfFails(undo, [this] { step(); });
    // Reached only once the step returns, so the orbit record holds only points of completed
    // steps.
    orbitRecord.add(s.iterazione, s.xnuova, s.ynuova);
}

void Explorer::step()
{
    statopiano& s = stato;
    const PanelControls& c = controls;
    // The time position wraps every period: with `tmax` 100, steps 100 and 200 give t = 0, clear
    // both time windows and draw from there again.
    s.iterazione = checkedAdd(s.iterazione, std::int32_t(1));
    const std::int32_t t = checkedMod(s.iterazione, period());
    if (t == 0) {
        xvst.cls();
        yvst.cls();
    }
    c.iterazioni.setText(numberText(s.iterazione));
    write(c.xold, s.xvecchia);
    write(c.yold, s.yvecchia);

    // The program is the map; `afterNewPoint` runs after the new point is stored in the state and
    // before it is written and drawn.
    const explorers::Point nuovo = plane::step(program_, {s.xvecchia, s.yvecchia});
    s.xnuova = nuovo.x;
    s.ynuova = nuovo.y;
    program_.afterNewPoint();

    write(c.xnew, s.xnuova);
    write(c.ynew, s.ynuova);
    drawStep(t);
    // The new point becomes the current one only after drawing, which needs both to draw the
    // segment between them.
    s.xvecchia = s.xnuova;
    s.yvecchia = s.ynuova;
}

void Explorer::drawStep(std::int32_t t)
{
    const statopiano& s = stato;
    const PanelControls& c = controls;
    // The segment of the time series starts one unit before t; at t = 0, right after a clear, it
    // starts at -1, left of the visible range.
    const double t0 = double(t) - 1.0;
    // The common drawing sets each width before it draws; the other one draws lines in whatever
    // width is current and puts the width back to 1 after each thick point, even if the drawing
    // raises.
    if (stepDrawing_ == StepDrawing::Common) {
        if (c.linea.checked()) {
            xvst.setDrawWidth(1);
            xvst.line(t0, s.xvecchia, t, s.xnuova);
            yvst.setDrawWidth(1);
            yvst.line(t0, s.yvecchia, t, s.ynuova);
        }
        if (c.punto.checked()) {
            xvst.setDrawWidth(4);
            xvst.pset(t, s.xnuova);
            yvst.setDrawWidth(4);
            yvst.pset(t, s.ynuova);
        }
        if (c.lineaxy.checked())
            pianoxy.line(s.xvecchia, s.yvecchia, s.xnuova, s.ynuova);
        // In the common drawing the plane always gets its point, 4 wide when the box is checked
        // and 1 wide otherwise.
        pianoxy.setDrawWidth(c.puntoxy.checked() ? 4 : 1);
        pianoxy.pset(s.xnuova, s.ynuova);
    } else {
        if (c.linea.checked()) {
            xvst.line(t0, s.xvecchia, t, s.xnuova);
            yvst.line(t0, s.yvecchia, t, s.ynuova);
        }
        if (c.punto.checked()) {
            const auto thin = qScopeGuard([&] {
                xvst.setDrawWidth(1);
                yvst.setDrawWidth(1);
            });
            xvst.setDrawWidth(4);
            xvst.pset(t, s.xnuova);
            yvst.setDrawWidth(4);
            yvst.pset(t, s.ynuova);
        }
        if (c.lineaxy.checked())
            pianoxy.line(s.xvecchia, s.yvecchia, s.xnuova, s.ynuova);
        if (c.puntoxy.checked()) {
            const auto thin = qScopeGuard([&] { pianoxy.setDrawWidth(1); });
            pianoxy.setDrawWidth(4);
            pianoxy.pset(s.xnuova, s.ynuova);
        }
    }
    // The pixel point draws over the others, in the window's colour or in the palette colour the
    // settings give.
    if (c.pixelxy && c.pixelxy->checked()) {
        if (pixelColour_ == Settings::ownColour) {
            pianoxy.pset(s.xnuova, s.ynuova);
        } else {
            // A colour for this point only: the window keeps its own.
            const Color own = pianoxy.foreColor();
            const auto restore = qScopeGuard([&] { pianoxy.setForeColor(own); });
            pianoxy.setForeColor(qbColor(pixelColour_));
            pianoxy.pset(s.xnuova, s.ynuova);
        }
    }
}

void Explorer::loop()
{
    // Repeats full steps, each with its own undo, until the stop flag set by the stop button ends
    // the loop.
    rules::loopUntilStopped(runtime, stato.fermo, [this] { itera(); });
}

void Explorer::reset()
{
    // Redraws the empty pictures, then reads both start boxes again, each of which runs the
    // transient anew.
    preparagrafici();
    startPointChanged(true);
    startPointChanged(false);
}

void Explorer::startPointChanged(bool xAxis)
{
    statopiano& s = stato;
    const PanelControls& c = controls;
    if (xAxis) {
        // The start box is read with the number-entry rule, unlike the transient box.
        s.xvecchia = rules::leggivalore(c.xstart.text());
        c.xold.setText(QString());
        c.xnew.setText(QString());
    } else {
        s.yvecchia = rules::leggivalore(c.ystart.text());
        c.yold.setText(QString());
        c.ynew.setText(QString());
    }
    // The counter starts again at zero before the transient, which counts its own steps from
    // there.
    s.iterazione = 0;
    runTransient();
    // A new x start takes the program's colour for it, a new y start the next orbit colour; both
    // use the shared colour counter, and the time series follow the plane's colour.
    pianoxy.setForeColor(xAxis ? program_.startXColour(s.contacolore)
                               : rules::nextOrbitColour(s.contacolore));
    xvst.setForeColor(pianoxy.foreColor());
    yvst.setForeColor(pianoxy.foreColor());
}

// The transient box reads with Val, not the number-entry rule: "2,5" runs 2 steps.
// Rewriting the box re-enters this handler at once, before the steps below. A step
// that fails stops the transient with the point and the counter at the steps done.
void Explorer::runTransient()
{
    statopiano& s = stato;
    // Whether it ends or fails, the orbit starts again where it leaves the point.
    const auto restart =
        qScopeGuard([&] { orbitRecord.restart(s.iterazione, s.xvecchia, s.yvecchia); });
    rules::runTransient(controls.Transitorio, s.iterazione, [&](std::int16_t k) {
        // The transient runs on a copy of the current point; on the way out the current and new
        // point move to where it got, only if it took at least one step, and the counter becomes
        // the number of steps taken.
        Orbit orbit{{s.xvecchia, s.yvecchia}};
        const auto keep = qScopeGuard([&] {
            if (orbit.steps > 0) {
                s.xnuova = s.xvecchia = orbit.point.x;
                s.ynuova = s.yvecchia = orbit.point.y;
            }
            s.iterazione = orbit.steps;
        });
        advance(program_, orbit, k);
    });
}

void Explorer::esci()
{
    // The plots and the program's own windows are unloaded first, the panel last.
    xvst.unload();
    yvst.unload();
    pianoxy.unload();
    for (Form* f : program_.ownWindows())
        f->unload();
    mainpanel.unload();
}

} // namespace plane
