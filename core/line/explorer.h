#pragma once

// The line-map explorer: iterates a map of the line from a start point, one step per
// click (or continuously, where the panel has "Loop" and "Stop"), and shows every step
// as numbers on the panel, as one more stair of the staircase diagram `diagscala` over
// the graph of f and the diagonal, and as one more point of the time series `xvst`.
// A program supplies what is its own through one contract: the map, the defaults and
// the hooks of `Program`, its windows and the ways its panel and diagrams differ in
// `Settings`.

#include "orbit.h"
#include "statolinea.h"

#include "explorer/orbitrecord.h"

#include "display/design.h"
#include "display/runtime.h"
#include "display/surface.h"

#include <cstdint>
#include <vector>

namespace line {

// What a line-map program supplies to its explorer. The map and the defaults are its
// own; every hook does nothing (or the common thing) unless the program overrides it.
// The explorer calls none of them while it is being built.
class Program {
public:
    // The map f: x' of x. It reads the parameter `a` and nothing else.
    virtual double mappa(double x) const = 0;
    // The defaults at start-up: each field set, then written into its box.
    virtual void valoriiniziali() = 0;

    // The left end of the time axis of `xvst`.
    virtual double timeAxisStart() const { return 0.0; }
    // Additions to a step: after the new point's computation (a divergence guard),
    // after `xvst` is cleared at the wrap, and after the time series' point is drawn.
    virtual void afterNewPoint() {}
    virtual void afterTimeSeriesCleared() {}
    virtual void afterTimeSeriesPoint() {}
    // Draws the graph of the k-th iterate after that of f, when k is not 0.
    virtual void drawIterate() {}
    // Runs at the end of preparagrafici, once both windows are ready.
    virtual void afterPreparagrafici() {}
    // The plot windows that a step draws into besides the core's: they take each new
    // orbit's colour, and a step that fails keeps their settings as they were.
    virtual std::vector<display::Form*> orbitWindows() { return {}; }
    // The program's own windows, unloaded at exit in this order, after the core's plot
    // windows and before `mainpanel`.
    virtual std::vector<display::Form*> ownWindows() { return {}; }
    // Runs first at exit: asks the program's own running work to end.
    virtual void beforeExit() {}

protected:
    ~Program() = default;
};

// How the transient box is read.
enum class TransientBox {
    // Rewritten as Val reads it, which re-enters its handler when the text changes.
    Rewritten,
    // Read with Val and left as typed: "07" runs 7 steps once.
    KeptAsTyped,
};

// How a program's explorer is built and where it differs from the common one.
struct Settings {
    display::FormDesign panel, diagscala, xvst;
    bool axes = true;                             // the x and y axes in diagscala
    int diagonalStyle = display::Surface::Dashed; // the diagonal y = x
    const char* resetButton = "Reset";            // the Reset button's name on the panel
    bool loopAndStop = true;                      // the panel has "Loop" and "Stop"
    bool mouseReadout = true;                     // `Mousex`, `Mousey` follow the pointer
    TransientBox transientBox = TransientBox::Rewritten;
};

// The controls of `mainpanel` that the explorer's handlers use, found once when the
// program is built; those the settings leave out are null.
struct PanelControls {
    PanelControls(display::Form& mainpanel, const Settings& settings);

    display::TextBox &para, &xstart, &Transitorio;
    display::TextBox &xold, &xnew, &iterazioni;
    display::TextBox &xmi, &xma, &ymi, &yma, &tma;
    display::CheckBox &linea, &punto;
    display::Button &next, &reset;
    display::Button *loop, *stop;
    display::TextBox *Mousex, *Mousey;
    display::MenuEntry& esci;
};

class Explorer {
public:
    // Declares `mainpanel` (the start-up form), `diagscala` and `xvst`, and wires the
    // panel's common handlers; a control or menu entry they need that the panel lacks
    // stops the program here (wiring::MissingControl).
    Explorer(display::Runtime& runtime, Program& program, Settings settings);

    display::Runtime& runtime;
    display::Form& mainpanel;
    display::Form& diagscala;
    display::Form& xvst;
    const PanelControls controls;
    statolinea stato;
    // The orbit since the start point, a Reset or the transient last set it going.
    explorers::OrbitRecord orbitRecord;

    void preparagrafici();
    void disegnagrafico();
    // A graph in `diagscala` with its current colour and width: a dot at the first sample
    // of each run of drawable samples, then a line to each next, no line across a sample
    // left out.
    void drawCurve(const Curve& curve);
    void itera();
    void loop();
    void reset();
    void esci();
    // T: the time window rounded to a 32-bit count.
    std::int32_t period() const;
    // Wires a real-valued box of the panel: its field follows it through the
    // number-entry rule. Returns the box, for the defaults to write into.
    display::TextBox& followBox(const QString& box, double& field);
    // Writes a number into a box, as the runtime's number-to-text writes it.
    static void write(display::TextBox& box, double value);

private:
    // One step as Itera runs it; itera() puts everything back if it fails.
    void step();
    void startPointChanged();
    void runTransient();

    Program& program_;
    const bool axes_;
    const int diagonalStyle_;
    const TransientBox transientBox_;
};

} // namespace line
