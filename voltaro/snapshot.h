#pragma once

// The snapshot of the rotation lab (lab::Snapshot): taken as the boxes of `Gestione`
// read now, with the angle teta (which no box shows: it stays the lab's own), the view of
// `Grafico`, the initial condition, the transient, the orbit's length, and as settings
// the parameters a and b it shows, the rectangle, the circle and the order k of each
// image; and the text of every box of the panel. Applied back as if the student had
// typed it: each box's text written through the display layer, the snapshot's text for
// it or, where it has none, its number as the boxes write numbers; a box with neither,
// and the pointer's readout, left alone. The lab reads its boxes when it draws, so
// nothing is drawn until the student draws. A box whose text the last drawing could not
// read (refused with the error box, the value before it kept) carries that value too.

#include "voltaro.h"

#include "lab/snapshot.h"

#include <QString>

namespace voltaro {

lab::Snapshot takeSnapshot(Voltaro& p);
// Empty when applied; otherwise why not (a snapshot of another program), and nothing
// is written. A box the last drawing could not read is typed the value in force.
[[nodiscard]] QString applySnapshot(Voltaro& p, const lab::Snapshot& s);
// Once the orbit is drawn again, each such box shows its text again, with no drawing.
void showRefused(Voltaro& p, const lab::Snapshot& s);

} // namespace voltaro
