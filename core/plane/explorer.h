#pragma once

// The plane-map explorer: iterates a map of the plane from a start point, one step per
// "Itera" or continuously ("Loop" until "Stop"), and shows every step on the panel, in
// the phase plane `pianoxy` and in the time series `xvst` and `yvst`. A program
// supplies its map, its defaults, its parameter boxes and its extras.

#include "statopiano.h"

#include "display/design.h"
#include "display/runtime.h"

#include <functional>
#include <vector>

namespace plane {

// The panel's designed sizes and the phase plane's designed height, in twips.
struct Sizes {
    int panelWidth, panelHeight, planeHeight;
};

// The defaults every plane map sets first, in this order.
struct CommonDefaults {
    QString nomemappa;
    double xmin, xmax, ymin, ymax, tmax;
    double xstart, ystart;
};

// The core's controls of `mainpanel`, as the coupled logistic panel places them; a
// program moves what it places differently and adds its own.
std::vector<display::ControlDesign> commonPanelControls();

class Explorer {
public:
    // Declares `mainpanel` (the start-up form) and the three plot windows.
    Explorer(display::Runtime& runtime, std::vector<display::ControlDesign> panelControls,
             std::vector<display::MenuDesign> panelMenus, const Sizes& sizes);

    display::Runtime& runtime;
    display::Form& mainpanel;
    display::Form& pianoxy;
    display::Form& xvst;
    display::Form& yvst;
    statopiano stato;

    // What the program supplies.
    std::function<double(double, double)> mappax, mappay;
    std::function<void()> valoriiniziali;
    // Runs between the new point's computation and its display.
    std::function<void()> dopoNuovoPunto;
    // Draws one step at time position t; the core's own drawing unless replaced.
    std::function<void(std::int32_t t)> disegnaPasso;
    // Further forms to unload at exit, before `mainpanel`.
    std::vector<display::Form*> altreFinestre;
    // Whether `preparagrafici` draws the phase plane's axes.
    bool planeAxes = true;
    // The orbit's colour after a change of the start x; the (contacolore + 1) mod 7 rule
    // unless replaced. It counts the change in contacolore either way.
    std::function<display::Color(std::int16_t& contacolore)> startXColour;

    // Steps 1-4 of the defaults: map name, ranges, time window and start point.
    void scriviValoriComuni(const CommonDefaults& d);
    // Wires a parameter box: its field follows the box through the number-entry rule.
    void collegaParametro(const QString& box, double& field);

    void preparagrafici();
    void itera();
    void loop();
    void reset();
    void esci();
    void disegnaPassoComune(std::int32_t t);
    // T: the time window rounded to a 32-bit count.
    std::int32_t periodo() const;

private:
    void avvio();
    void disponiFinestre();
    // One step as Itera runs it; itera() puts everything back if it fails.
    void passo();
    void cambiaInizio(bool asseX);
    void transitorio();
    void scrivi(const QString& box, double value);
    display::TextBox& box(const QString& name) { return mainpanel.textBox(name); }
};

} // namespace plane
