#pragma once

// A pair of coupled logistic maps,
//   x' = mu1 y (1 - y) + eps1 (x - y),   y' = mu2 x (1 - x) + eps2 (y - x),
// on the plane-map explorer, with the escape-time basin scan, the critical-lines
// dialog, a text report of the parameters and pictures of the plot windows.

#include "aiuto/aiuto.h"
#include "analisi/analisi.h"
#include "esporta/esporta.h"

#include "display/checked.h"
#include "plane/explorer.h"

#include "maps/maps.h"

#include <cstdint>

namespace pairex {

inline constexpr const char* title = "pairex";

class Pairex final : public plane::Program {
public:
    explicit Pairex(display::Runtime& runtime);

    plane::Explorer explorer;
    display::Form& lcform;
    double mu1 = 0.0, mu2 = 0.0, eps1 = 0.0, eps2 = 0.0;
    // What the critical-lines dialog shows, fixed at start-up.
    double lcxmin = 0.0, lcxmax = 0.0, lcymin = 0.0, lcymax = 0.0;
    std::int16_t lcpuntior = 0, lcpuntive = 0;

    // The map with the parameters in force.
    maps::CoupledLogistic map() const
    {
        return {.mu1 = mu1, .mu2 = mu2, .eps1 = eps1, .eps2 = eps2};
    }

    double mappax(double x, double y) const override
    {
        return maps::nextX(map(), maps::Point<display::Real>{x, y}).value();
    }
    double mappay(double x, double y) const override
    {
        return maps::nextY(map(), maps::Point<display::Real>{x, y}).value();
    }

    void tracciabacini();
    void stampavalori();
    void salvaImmagine(display::Form& window, const char* suffix);

private:
    void valoriiniziali() override;
    std::vector<display::Form*> ownWindows() override { return {&lcform}; }
    void apriLineeCritiche();
    // The parameter boxes' tooltips while they are empty: the values in force.
    void mostraValoriInUso();

    // The critical-lines dialog's boxes, filled each time it opens.
    struct LcBoxes {
        explicit LcBoxes(display::Form& lcform);
        display::TextBox &lcxmi, &lcxma, &lcymi, &lcyma, &lcnpor, &lcnpve;
    };
    const LcBoxes lc;
    display::TextBox &para11, &para22;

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

} // namespace pairex
