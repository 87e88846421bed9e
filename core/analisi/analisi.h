#pragma once

// The menu "Analisi" of every program: "Cicli e stabilità" opens the window of the
// periodic orbits of the current map, "Esponenti di Lyapunov" that of the exponents of
// the current orbit, and the exploring windows (esplora.h) the bifurcation diagram, the
// escape-time picture and the phase portrait. The program hands over its runtime, its
// panel, the plot where the orbits are marked, how to take a snapshot of itself, and how
// to type a parameter or a start point into its boxes; the computations run in the
// background on snapshots, never on the panel's live state, and start again by
// themselves when an input they used changes.

#include "display/design.h"
#include "lab/bifpoints.h"
#include "lab/cycles.h"
#include "lab/lyapunov.h"
#include "lab/snapshot.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace display {
class Form;
class Runtime;
} // namespace display

namespace lab {
class JobRunner;
}

namespace labwindows {
class FinestraCicli;
class FinestraLyapunov;
class FinestraPuntiBif;
} // namespace labwindows

namespace analisi {

class Bacino;
class Biforcazioni;
class Ritratto;

// Which entries of the menu a program has beyond the two every program has.
struct MenuFeatures {
    // "Esplora biforcazioni" and "Punti di biforcazione": a map with a parameter to vary
    bool esplorabif = true;
    bool esplorabacino = false; // "Esplora bacino": a program with a basin scan
    bool velocita = false;      // "Velocità del Loop": a program with a Loop
};

// The top-level menu "Analisi" (analisi), with "Cicli e stabilità" (cicli) and
// "Esponenti di Lyapunov" (lyapunov), then the exploring windows "Esplora biforcazioni"
// (esplorabif) with "Punti di biforcazione" (puntibif), "Esplora bacino" (esplorabacino)
// and "Ritratto di fase" (ritratto), and
// "Velocità del Loop" (velocita) with its choices "massima" (velocitamassima), 1000, 100
// and 10 steps a second (velocita1000, velocita100, velocita10); to follow a panel's own
// menus.
display::MenuDesign menu(MenuFeatures features = {});

// What a program hands over.
struct Program {
    display::Runtime& runtime;
    display::Form& panel; // holds the menu "Analisi"
    display::Form& plot;  // the phase plane, the staircase or voltaro's Grafico
    bool planeMap = true;
    std::function<lab::Snapshot()> snapshot;
    // Types a value into the box of the parameter of this classic name, as the student
    // would (one piece of input; its Change follows), in a form the box's own reading
    // takes exactly. Empty where no box sets a parameter.
    std::function<void(const QString& parameter, double value)> typeParameter = {};
    // The same for the start point's boxes (y ignored by a map of the line).
    std::function<void(double x, double y)> typeStart = {};
    // The order of the escape test in the program's basin scan: on the point before
    // each step rather than on the new one.
    bool escapeTestBeforeStep = false;
    // The view the bifurcation diagram over `parameter` opens on where the program has a
    // sweep of its own (parvola's ranges); none elsewhere.
    std::function<std::optional<geometry::View>(const lab::Snapshot&, const QString& parameter)>
        sweepView = {};
};

class Analisi {
public:
    explicit Analisi(Program program);
    ~Analisi();
    Analisi(const Analisi&) = delete;
    Analisi& operator=(const Analisi&) = delete;

    // The windows, each built the first time it is asked for: a program that never opens
    // one, nor names it in a script, nor exports from it, never builds it.
    labwindows::FinestraCicli& cyclesWindow();
    labwindows::FinestraLyapunov& lyapunovWindow();
    // "Punti di biforcazione"; only where the menu has its entry.
    labwindows::FinestraPuntiBif& pointsWindow();
    // The exploring windows the program's menu has; null where it has no entry for one.
    Biforcazioni* esplorabif();
    Bacino* esplorabacino();
    Ritratto* ritratto();
    // Whether the menu has the exploring entry `entry` (esplorabif, esplorabacino or
    // ritratto), its window built or not.
    bool hasExploring(const QString& entry) const;

private:
    // What a computation was started on, to tell later whether it is out of date.
    struct CyclesInputs {
        lab::Snapshot snapshot;
        int maxPeriod = 0;
    };
    struct LyapunovInputs {
        lab::Snapshot snapshot;
        qint64 steps = 0;
    };
    struct PointsInputs {
        lab::Snapshot snapshot;
        QString parameter;
        double pmin = 0, pmax = 0;
        int maxPeriod = 0;
    };

    void open(QWidget& window);
    void addExploring();
    void startCycles(int maxPeriod);
    void startCycles(const lab::Snapshot& snapshot, int maxPeriod);
    void showCycles(const lab::CycleReport& report);
    void markCycles();
    void startLyapunov(qint64 steps);
    void startLyapunov(const lab::Snapshot& snapshot, qint64 steps);
    void showLyapunov(const lab::LyapunovResult& result);
    void startPoints(const lab::Snapshot& snapshot, const QString& parameter, double pmin,
                     double pmax, int maxPeriod);
    void showPoints(const lab::BifurcationPointsReport& report);
    // After every event: what is shown, or computed, on inputs that have changed since
    // starts again on the new ones.
    void followProgram();

    Program program_;
    std::unique_ptr<labwindows::FinestraCicli> cyclesWindow_;
    std::unique_ptr<labwindows::FinestraLyapunov> lyapunovWindow_;
    std::unique_ptr<lab::JobRunner> cyclesRunner_;
    std::unique_ptr<lab::JobRunner> lyapunovRunner_;
    std::unique_ptr<labwindows::FinestraPuntiBif> pointsWindow_;
    std::unique_ptr<lab::JobRunner> pointsRunner_;
    std::optional<PointsInputs> pointsInputs_;
    std::optional<CyclesInputs> cyclesInputs_;
    std::optional<LyapunovInputs> lyapunovInputs_;
    std::optional<lab::CycleReport> shownCycles_; // what segna marks
    std::unique_ptr<Biforcazioni> esplorabif_;
    std::unique_ptr<Bacino> esplorabacino_;
    std::unique_ptr<Ritratto> ritratto_;
    // Which exploring windows the menu has entries for.
    bool hasEsplorabif_ = false;
    bool hasEsplorabacino_ = false;
    bool hasRitratto_ = false;
};

// The texts of a report as the window shows them, every number by the suite's own
// number-to-text: the status line and the rows.
QString cyclesStatus(const lab::CycleReport& report);
QString pointText(const maps::Point<double>& point, bool planeMap);
// A Lyapunov exponent: minus infinity (an orbit through a point where ln 0 enters the
// mean) as "-∞", the suite's minus sign before U+221E; any other value by the number
// text.
QString exponentText(double value);
// Why an exponent is minus infinity: the orbit met a point where the map squeezes a
// direction to nothing (the Jacobian singular; for a map of the line, f' = 0).
QString minusInfinityReason(bool planeMap);
QString multiplierText(const lab::Cycle& cycle, bool planeMap);
// The texts of the bifurcation points: the status line, a row's four fields, and a
// cascade's fields (its periods "1 → 2 → 4 → 8", then each ratio with 3 decimals).
QString pointsStatus(const lab::BifurcationPointsReport& report);
QStringList pointFields(const lab::BifurcationPoint& point, bool planeMap);
QStringList cascadeFields(const lab::Cascade& cascade);

} // namespace analisi
