#pragma once

// The plane-map explorer: iterates a map of the plane from a start point, one step per
// "Itera" or continuously ("Loop" until "Stop"), and shows every step on the panel, in
// the phase plane `pianoxy` and in the time series `xvst` and `yvst`. A program supplies
// what is its own through one contract: the map, the defaults and the hooks of
// `Program`, its panel and the ways its drawing differs in `Settings`.

#include "orbit.h"
#include "statopiano.h"

#include "explorer/orbitrecord.h"

#include "display/design.h"
#include "display/runtime.h"

#include <cstdint>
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
// The "&File" menu with "&esci" alone.
display::MenuDesign fileMenu();

// What a plane-map program supplies to its explorer. The map and the defaults are its
// own; every hook does nothing unless the program overrides it. The explorer calls none
// of them while it is being built.
class Program {
public:
    // The map: x' and y' at (x, y).
    virtual double mappax(double x, double y) const = 0;
    virtual double mappay(double x, double y) const = 0;
    // The defaults at start-up: first Explorer::writeCommonDefaults, then the map's
    // parameters into their boxes, "0" into `Transitorio`, then the program's own.
    virtual void valoriiniziali() = 0;

    // Runs in a step between the new point's computation and its display: a warning,
    // a check that fails the step before anything of it is shown.
    virtual void afterNewPoint() {}
    // The program's own windows: kept as they were by a step that fails, and unloaded at
    // exit before `mainpanel`.
    virtual std::vector<display::Form*> ownWindows() { return {}; }
    // The orbit's colour after a change of the start x, which it counts in contacolore:
    // the (contacolore + 1) mod 7 rule, as for the start y, unless replaced.
    virtual display::Color startXColour(std::int16_t& contacolore)
    {
        return rules::nextOrbitColour(contacolore);
    }

protected:
    ~Program() = default;
};

// How a step is drawn.
enum class StepDrawing {
    // Each time series at width 1 for its segment and 4 for its point; the phase plane's
    // segment in the width of the previous point, and its point always, 4 wide where
    // its "punto" (`puntoxy`) is checked and 1 wide where not.
    Common,
    // Segments 1 pixel wide; thick points only where asked, each window's width put
    // back to 1 after its point.
    ThinSegments,
};

// How a program's explorer is built: its panel and windows and where its drawing
// differs from the common one.
struct Settings {
    std::vector<display::ControlDesign> panelControls;
    std::vector<display::MenuDesign> panelMenus; // with the entry `esci`
    Sizes sizes;
    StepDrawing stepDrawing = StepDrawing::Common;
    bool planeAxes = true; // preparagrafici draws the phase plane's axes
    // A one-pixel point at the new point, drawn last, where the panel's "pixel" box
    // `pixelxy` is checked: in the phase plane's own colour (ownColour) or in a palette
    // colour for that point alone.
    bool pixelPoint = false;
    int pixelColour = ownColour;
    static constexpr int ownColour = -1;
};

// The controls of `mainpanel` that the explorer's handlers use, found once when the
// program is built; those the settings leave out are null.
struct PanelControls {
    PanelControls(display::Form& mainpanel, const Settings& settings);

    display::TextBox &xstart, &ystart, &Transitorio;
    display::TextBox &xold, &yold, &xnew, &ynew, &iterazioni;
    display::TextBox &xmi, &xma, &ymi, &yma, &tma;
    display::TextBox &Mousex, &Mousey;
    display::CheckBox &linea, &punto, &lineaxy, &puntoxy;
    display::CheckBox* pixelxy;
    display::Button &next, &loop, &stop, &Reset;
    display::MenuEntry& esci;
};

class Explorer {
public:
    // Declares `mainpanel` (the start-up form) and the three plot windows, and wires the
    // panel's common handlers; a control or menu entry they need that the panel lacks
    // stops the program here (wiring::MissingControl).
    Explorer(display::Runtime& runtime, Program& program, Settings settings);

    display::Runtime& runtime;
    display::Form& mainpanel;
    display::Form& pianoxy;
    display::Form& xvst;
    display::Form& yvst;
    const PanelControls controls;
    statopiano stato;
    // The orbit since the start point, a Reset or the transient last set it going.
    explorers::OrbitRecord orbitRecord;

    // Steps 1-4 of the defaults: map name, ranges, time window and start point.
    void writeCommonDefaults(const CommonDefaults& d);
    // Wires a parameter box of the panel: its field follows the box through the
    // number-entry rule. Returns the box, for the defaults to write into.
    display::TextBox& followBox(const QString& box, double& field);
    // Writes a number into a box, as the runtime's number-to-text writes it.
    static void write(display::TextBox& box, double value);

    void preparagrafici();
    void itera();
    void loop();
    void reset();
    void esci();
    // T: the time window rounded to a 32-bit count.
    std::int32_t period() const;

private:
    void start();
    void placeWindows();
    // One step as Itera runs it; itera() puts everything back if it fails.
    void step();
    void drawStep(std::int32_t t);
    void startPointChanged(bool xAxis);
    void runTransient();

    Program& program_;
    const StepDrawing stepDrawing_;
    const bool planeAxes_;
    const int pixelColour_;
};

} // namespace plane
