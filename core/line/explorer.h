#pragma once

// The line-map explorer: iterates a map of the line from a start point, one step per
// click (or continuously, where the panel has "Loop" and "Stop"), and shows every step
// as numbers on the panel, as one more stair of the staircase diagram `diagscala` over
// the graph of f and the diagonal, and as one more point of the time series `xvst`.
// A program supplies its map, its defaults, its windows' designs and its additions.

#include "statolinea.h"

#include "display/design.h"
#include "display/runtime.h"
#include "display/surface.h"

#include <functional>
#include <vector>

namespace line {

// How a program's diagrams look where the explorers differ.
struct Look {
    bool axes = true;                             // the x and y axes in diagscala
    int diagonalStyle = display::Surface::Dashed; // the diagonal y = x
};

class Explorer {
public:
    // Declares `mainpanel` (the start-up form), `diagscala` and `xvst`.
    Explorer(display::Runtime& runtime, display::FormDesign panel, display::FormDesign diagscala,
             display::FormDesign xvst, Look look = {});

    display::Runtime& runtime;
    display::Form& mainpanel;
    display::Form& diagscala;
    display::Form& xvst;
    statolinea stato;
    Look look;

    // What the program supplies.
    std::function<double(double)> mappa;
    std::function<void()> valoriiniziali;
    // The left end of the time axis: 0 unless the program sets its own.
    std::function<double()> inizioTempo;
    // The transient; the core's own unless replaced.
    std::function<void()> transitorio;
    // Additions to the step: after the new point's computation (a divergence guard),
    // after xvst is cleared at the wrap, and after the time-series point is drawn.
    std::function<void()> dopoNuovoPunto;
    std::function<void()> dopoCancellazione;
    std::function<void()> dopoPunto;
    // Draws the graph of the k-th iterate after that of f, when k is not 0.
    std::function<void()> disegnaIterata;
    // Runs at the end of preparagrafici, once both windows are ready.
    std::function<void()> dopoPreparagrafici;
    // Further forms to colour with each new orbit, and to unload at exit.
    std::vector<display::Form*> altreFinestre;

    void preparagrafici();
    void disegnagrafico();
    void itera();
    void loop();
    void reset();
    void esci();
    void cambiaInizio();
    // The core's transient: the box rewritten as Val read it, then that many steps.
    void transitorioComune();
    // T: the time window rounded to a 32-bit count.
    std::int32_t periodo() const;
    // Wires a real-valued box: its field follows it through the number-entry rule.
    void collegaValore(const QString& box, double& field);
    void scrivi(const QString& box, double value);

private:
    // One step as Itera runs it; itera() puts everything back if it fails.
    void passo();
    display::TextBox& box(const QString& name) { return mainpanel.textBox(name); }
};

} // namespace line
