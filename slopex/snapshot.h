#pragma once

// The snapshot of slopex's panel (lab::Snapshot): taken as the boxes read now, with the
// parameter a, and applied back as if the student had typed it (see
// snapshots/snapshots.h); the time axis's left end `tmi` goes with the time window.

#include "slopex.h"

#include "lab/snapshot.h"

#include <QString>

namespace slopex {

lab::Snapshot takeSnapshot(Slopex& p);
// Empty when applied; otherwise why not (a snapshot of another program), and nothing
// is written.
[[nodiscard]] QString applySnapshot(Slopex& p, const lab::Snapshot& s);

} // namespace slopex
