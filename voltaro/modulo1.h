#pragma once

// The lab's module: its state and the procedures that draw on `Grafico` from the boxes
// of `Gestione`: the defaults, the orbit, the outlines a pick draws, and the images of
// the rectangle and of the circle under f^k.

#include "controls.h"
#include "statolaboratorio.h"

#include "display/palette.h"
#include "display/runtime.h"

#include <cstdint>

namespace voltaro {

// The palette's colours of the drawings: the orbit's points and the rectangle's image
// in light blue, the orbit's circles and the circle's image in light red.
inline constexpr int lightBlue = 9;
inline constexpr int lightRed = 12;

// Long drawings hand over to the runtime now and then, so that the windows stay live
// and "Esci" can end the program; ordinary ones never do. The work is counted in map
// steps, a drawn point costing as much as a step.
class HandOverPace {
public:
    explicit HandOverPace(display::Runtime& runtime) : runtime_(runtime) {}

    static constexpr std::uint32_t pointCost = 1, lineCost = 2, circleCost = 32;
    static constexpr std::uint32_t workBetweenHandOvers = 1u << 20;

    // Every event starts counting afresh.
    void reset() { work_ = 0; }
    void step(std::uint32_t cost = 1)
    {
        work_ += cost;
        if (work_ >= workBetweenHandOvers) {
            work_ = 0;
            runtime_.doEvents();
        }
    }

private:
    display::Runtime& runtime_;
    std::uint32_t work_ = 0;
};

class Modulo1 {
public:
    Modulo1(display::Runtime& runtime, const PanelControls& panel, display::Form& grafico);

    statolaboratorio stato;
    HandOverPace pace;

    void valoriiniziali();
    void disegnaorbita();
    void iterarettangolo();
    void iteracerchio();
    // What a completed pick draws at once over the plot.
    void rectangleOutline();
    void circleOutline();

    // A box read with the strict regional conversion, and a count read with Val.
    static double strict(const display::TextBox& box);
    static std::int32_t count(const display::TextBox& box);
    static void write(display::TextBox& box, double value);

private:
    void axes();
    void drawPoint(double x, double y, display::Color colour);
    void drawLine(double x1, double y1, double x2, double y2, display::Color colour);
    void drawCircle(double x, double y, double radius, display::Color colour);
    // Takes k steps of the start point (x0, y0) and returns with the image point in
    // (xpunto, ypunto).
    void imageOf(double x0, double y0, std::int32_t k);
    // The box of k after a press: Val of its text, plus one.
    static void nextK(display::TextBox& box);

    const PanelControls& panel_;
    display::Form& grafico_;
};

} // namespace voltaro
