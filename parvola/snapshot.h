#pragma once

// The snapshot of parvola's panel (lab::Snapshot): taken as the boxes read now, with the
// parameter a as the panel has it (not the one a running bifurcation sweep borrows), the
// order k and the count of vertex iterates, and the bifurcation sweep's settings by their
// field names; the texts of the sweep's dialog, while it is open, as
// "datidiagbif.<box>". Applied back as if the student had typed it (see
// snapshots/snapshots.h): the dialog's boxes while it is open; while it is closed its
// settings are set as the dialog, opened, typed into and closed, would leave them.

#include "parvola.h"

#include "lab/snapshot.h"

#include <QString>

namespace parvola {

lab::Snapshot takeSnapshot(Parvola& p);
// Empty when applied; otherwise why not (a snapshot of another program), and nothing
// is written.
[[nodiscard]] QString applySnapshot(Parvola& p, const lab::Snapshot& s);

} // namespace parvola
