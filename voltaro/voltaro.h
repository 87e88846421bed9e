#pragma once

// The rotation lab: the rotation of the plane by a fixed angle teta,
//   x' = x cos(teta) - y sin(teta),   y' = x sin(teta) + y cos(teta),
// with the orbit of a point, the images of a rectangle and of a circle under f^k, the
// picks that fix them on the plot, the plot's pop-up menu and its pictures. Built on the
// display layer alone.

#include "aiuto/aiuto.h"
#include "analisi/analisi.h"
#include "esporta/esporta.h"

#include "controls.h"
#include "layout.h"
#include "modulo1.h"

#include "display/runtime.h"

#include <cstdint>
#include <functional>

namespace voltaro {

inline constexpr const char* title = "voltaro";

class Voltaro {
public:
    // The windows as designed, unless a test gives others.
    explicit Voltaro(display::Runtime& runtime,
                     display::FormDesign gestioneLayout = gestioneDesign(),
                     display::FormDesign graficoLayout = graficoDesign());

    display::Runtime& runtime;
    display::Form& gestione;
    display::Form& grafico;
    PanelControls panel;
    PlotControls plot;
    Modulo1 modulo;
    // One per entry of "Salva": how many times it was chosen.
    std::int16_t contagrafico = 0, contalyap = 0, contauni = 0;

    statolaboratorio& stato() { return modulo.stato; }

    // A readout box as a number: the strict conversion, except that the readout of an
    // exact 0, a lone decimal separator, is 0.
    static double readout(const display::TextBox& box);

private:
    // A handler of the lab: its drawing counts its work from nothing.
    display::Handler handler(std::function<void()> action);
    void scrollBarMoved(const display::ScrollBar& bar, display::TextBox& minimum,
                        display::TextBox& maximum, display::TextBox& value, double& fmin,
                        double& fmax, double& f);
    void mouseReadout(double x, double y);
    void pick();
    void initialCondition();
    void saveGraph();
    void wireEsporta();

public:
    // The menu "Analisi": its windows, and the work they run on snapshots of this
    // program. Made last, once everything a snapshot reads is there.
    std::unique_ptr<analisi::Analisi> menuAnalisi;
    // The menu "Esporta": pictures and data out, and files back in. Made after the menu
    // "Analisi", whose windows it reaches.
    std::unique_ptr<esporta::Esporta> menuEsporta;
    // The menu "?": the guide and "Informazioni".
    std::unique_ptr<aiuto::Aiuto> menuAiuto;
};

} // namespace voltaro
