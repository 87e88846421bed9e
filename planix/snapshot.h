#pragma once

// The snapshot of planix's panel (lab::Snapshot): taken as the boxes read now, with the
// six coefficients by their classic names, and applied back as if the student had typed
// it (see snapshots/snapshots.h).

#include "planix.h"

#include "lab/snapshot.h"

#include <QString>

namespace planix {

lab::Snapshot takeSnapshot(Planix& p);
// Empty when applied; otherwise why not (a snapshot of another program), and nothing
// is written.
[[nodiscard]] QString applySnapshot(Planix& p, const lab::Snapshot& s);

} // namespace planix
