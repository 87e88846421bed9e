#pragma once

// The logistic map of the line, x' = a x (1 - x), on the line-map explorer, with four
// additions: the graph of the k-th iterate over that of f, the iterates of the vertex
// as horizontal lines in the time series, a warning when the orbit runs away, and the
// bifurcation diagram with its dialog and two narrow columns of the visited values.

#include "aiuto/aiuto.h"
#include "analisi/analisi.h"
#include "esporta/esporta.h"

#include "display/checked.h"
#include "line/explorer.h"

#include "maps/maps.h"

#include <cstdint>
#include <vector>

namespace parvola {

inline constexpr const char* title = "parvola";

// The logistic map at the parameter a: x times a first, that times (1 - x).
inline double logistic(double a, double x)
{
    return maps::step(maps::Logistic{.a = a}, display::Real(x)).value();
}

class Parvola final : public line::Program {
public:
    explicit Parvola(display::Runtime& runtime);

    line::Explorer explorer;
    display::Form& xdiabif1;
    display::Form& xdiabif2;
    display::Form& diagbif;
    display::Form& datidiagbif;

    // How many iterates of the vertex xvst shows: the count in force, taken from `effev`
    // when it changes; a count the box cannot hold is refused there and this one stays.
    std::int16_t nvertice = 0;
    std::int32_t soglia = 0; // the bound past which an orbit counts as escaping
    // The bifurcation diagram's settings, changed only through its dialog.
    double bx0 = 0.0, bxmin = 0.0, bxmax = 0.0, amin = 0.0, amax = 0.0;
    std::int32_t btransitorio = 0, bpunti = 0;

    double mappa(double x) const override { return logistic(explorer.stato.a, x); }

    // The vertex lines, with the count in force.
    void iteratevertice();
    // The bifurcation sweep, one column per hand-over.
    void genera();
    // The parameter a as the panel has it: the map's, except while a sweep borrows the
    // map's parameter for its columns, and then the one the sweep will give back.
    double panelParameter() const { return sweeps_ > 0 ? keptParameter_ : explorer.stato.a; }

private:
    void valoriiniziali() override;
    // The divergence guard.
    void afterNewPoint() override;
    // The vertex lines, drawn again over the cleared time series.
    void afterTimeSeriesCleared() override { iteratevertice(); }
    // The step's value in each side column.
    void afterTimeSeriesPoint() override;
    void drawIterate() override;
    void afterPreparagrafici() override;
    // The side columns take each new orbit's colour; the bifurcation diagram keeps its own.
    std::vector<display::Form*> orbitWindows() override { return {&xdiabif1, &xdiabif2}; }
    std::vector<display::Form*> ownWindows() override
    {
        return {&xdiabif1, &xdiabif2, &datidiagbif, &diagbif};
    }
    // Ends a running sweep.
    void beforeExit() override { ++sweepEndRequests_; }

    // The Change handlers of `effek` and `effev`.
    void orderChanged();
    void vertexCountChanged();
    void openDialog();
    // Annulla: ends a running sweep and closes the diagram and the dialog.
    void cancelSweep();
    bool sweepWanted(std::uint32_t requestsAtStart) const;

    // The panel's own boxes and the dialog's, found when the program is built.
    display::TextBox &effek, &effev;
    struct DialogBoxes {
        explicit DialogBoxes(display::Form& datidiagbif);
        display::TextBox &vamin, &vamax, &vxmin, &vxmax, &vxstart, &vtransitorio, &vpuntifinito,
            &pa, &px;
        display::Button &Genera, &Annulla;
    };
    const DialogBoxes dialog;

    // Counts the requests to end running sweeps (Annulla, esci): a sweep goes on only
    // while the count stands where it found it.
    std::uint32_t sweepEndRequests_ = 0;
    // How many sweeps run (one inside another's hand-over counts too), and the parameter
    // the outermost one gives back.
    int sweeps_ = 0;
    double keptParameter_ = 0.0;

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

} // namespace parvola
