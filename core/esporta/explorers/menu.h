#pragma once

// The menu "Esporta" of the programs on the plane and line explorers: their plot
// windows as the menu's sources, the orbit since it last started as their data, what the
// snapshot adds for a picture to come back (the orbit's colour and its count), the check
// of a snapshot's values against the rules the panel's boxes read them by, and the
// reopening: the panel's values typed, then a Reset and the orbit run again from its start
// as that many Itera steps, so that the counter, the old and the new point and every
// picture show what they showed when a picture of one orbit since the last Reset was
// made. Those steps run as a Loop does, handing over to the windows; "Stop" ends them,
// and no message box of theirs (a warning each step already showed) is shown again.

#include "esporta/esporta.h"

#include "line/explorer.h"
#include "plane/explorer.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace esporta {

// How a box reads its text, as its Change handler does.
enum class Reading {
    Number,    // the number-entry rule (a parameter, a range, the start point)
    Val,       // Val
    Transient, // the transient box: Val, rewritten, then a 16-bit count of steps
    Count16,   // Val, rounded to a 16-bit count
    Count32,   // Val, rounded to a 32-bit count
    Order,     // parvola's order k: a 16-bit count whose k - 1 exists too
};

// A box whose reading is not the explorer's own for it: by its name in the snapshot's
// boxes ("form.box" for a box of another window).
struct BoxReading {
    QString box;
    Reading reading;
};

// What a program on an explorer hands over, besides the explorer.
struct ExplorerProgram {
    QString name = {}; // as its snapshots give it
    std::function<lab::Snapshot()> snapshot = {};
    // Applies a snapshot to the panel as if typed; the refusal, empty when applied.
    std::function<QString(const lab::Snapshot&)> apply = {};
    std::vector<BoxReading> readings = {};
    // Further plot windows of the program's own whose pictures the menu exports.
    std::vector<display::Form*> pictures = {};
    // The analysis windows, when the program has them.
    analisi::Analisi* analisi = nullptr;
};

std::unique_ptr<Esporta> planeMenu(plane::Explorer& explorer, ExplorerProgram program);
std::unique_ptr<Esporta> lineMenu(line::Explorer& explorer, line::Program& map,
                                  ExplorerProgram program);

// The orbit as data: one row a step, the counter and the point (x, or x and y).
Table orbitTable(const explorers::OrbitRecord& orbit, bool planeMap);

// Why `text` cannot be typed into a box that reads it so, in Italian; empty when it can.
QString refusalOf(const QString& box, const QString& text, Reading reading);

} // namespace esporta
