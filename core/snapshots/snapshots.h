#pragma once

// Snapshots of the plane and line explorers' panels: what every such program shares when
// it takes a lab::Snapshot from its panel and applies one back to it (the views' ranges,
// the start point, the transient, the counter and the panel's box texts), so that each
// program adds only its map's parameters and its own settings.
//
// A snapshot is applied as if the student had typed it: each box's text is written
// through the display layer as one piece of input (its Change runs, an error shows the
// error box and abandons that box alone), in an order in which the classic rules follow:
// the map's parameters, the ranges and the time window, the program's own boxes, the
// start point, the transient. A box is written with the snapshot's text for it; where the
// snapshot holds no text but a number for it (a parameter, a range, the start point, the
// transient), with that number as the boxes write numbers; where neither, it is left
// alone. A box that showed a text its Change refused is written with the text of the
// value in force, and shows the refused text again at the end. The boxes that only show what the
// orbit did (the old and new points, the counter, the pointer's readout) are taken but never
// written: only steps change them.

#include "lab/snapshot.h"
#include "line/explorer.h"
#include "plane/explorer.h"

#include "display/form.h"
#include "display/runtime.h"

#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace snapshots {

// The suite's version, as --version gives it.
QString version();

// The texts of every text box of the form, by name, each name after `prefix`; and in
// `inForce`, for a box that shows a text its Change refused, the text whose value is in
// force.
void readBoxes(const display::Form& form, QMap<QString, QString>& boxes, const QString& prefix = {},
               QMap<QString, QString>* inForce = nullptr);

// A number a box shows, as the program reads it (`read` may raise the runtime's error);
// `fallback` where the text is not one.
template <typename Read> double readOr(Read&& read, double fallback)
{
    try {
        return read();
    } catch (const display::RuntimeError&) {
        return fallback;
    }
}

// A box a snapshot writes: its name in the snapshot's boxes, and the number that stands
// for it when the snapshot has no text for it.
struct Entry {
    QString key;
    display::TextBox* box;
    std::optional<double> value;
};

// Writes the entries in order, each as one piece of input: a box that showed a text it
// refused gets the text in force.
void writeBoxes(display::Runtime& runtime, const lab::Snapshot& s,
                const std::vector<Entry>& entries);
// Then, once the program has run again on the values in force, each such box shows the
// text it refused, with no Change and so no error box again: a box by its name on
// `panel`, or "form.box" on another window.
void showRefused(display::Runtime& runtime, display::Form& panel, const lab::Snapshot& s);

// Types `value` into the box as the student would, as one piece of input (its Change
// runs; an error shows the error box and abandons that box alone), in the shortest text
// with a point for the decimal separator that the panels' reading (Val, and leggivalore,
// which takes a point too) gives back exactly: "3.2", "-0.0001", "1e-07".
QString typedText(double value);
void typeNumber(display::Runtime& runtime, display::TextBox& box, double value);
// The start point's boxes so typed, x first.
void typeStart(plane::Explorer& e, double x, double y);
void typeStart(line::Explorer& e, double x);

// Why a snapshot cannot be applied to `program` (Italian, as the student may read it);
// empty when it can: a snapshot of another program is refused.
QString refusal(const lab::Snapshot& s, const QString& program);

// The parameter's number in the snapshot, if it has one.
std::optional<double> number(const QMap<QString, double>& map, const QString& key);

// The common part of a plane program's snapshot: program, version, the phase plane's
// ranges ("pianoxy"), the start point as its boxes read, the transient, the counter and
// every box of the panel. The program adds its parameters and settings.
lab::Snapshot takePlane(plane::Explorer& e, const QString& program);
// Writes the panel: `parameters` first, then the ranges and the time window, `others`,
// the start point and the transient. Returns the refusal, empty when applied.
QString applyPlane(plane::Explorer& e, const lab::Snapshot& s, const QString& program,
                   const std::vector<Entry>& parameters, const std::vector<Entry>& others = {});

// The same for a line program, whose staircase window is `diagscala`; its parameter `a`
// (the box `para`) is the explorer's own.
lab::Snapshot takeLine(line::Explorer& e, const QString& program);
QString applyLine(line::Explorer& e, const lab::Snapshot& s, const QString& program,
                  const std::vector<Entry>& others = {});

} // namespace snapshots
