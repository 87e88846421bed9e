#pragma once

// The snapshot of pairex's panel (lab::Snapshot): taken as the boxes read now, with mu1,
// mu2, eps1 and eps2 by their classic names, and applied back as if the student had
// typed it (see snapshots/snapshots.h). The panel has one box for mu1 and mu2 and one for
// eps1 and eps2: applied, each takes the first of its pair.

#include "pairex.h"

#include "lab/snapshot.h"

#include <QString>

namespace pairex {

lab::Snapshot takeSnapshot(Pairex& p);
// Empty when applied; otherwise why not (a snapshot of another program), and nothing
// is written.
[[nodiscard]] QString applySnapshot(Pairex& p, const lab::Snapshot& s);

} // namespace pairex
