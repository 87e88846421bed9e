#pragma once

// The snapshot of a varek build's panel (lab::Snapshot): named after the build ("varek",
// "varek1", ...), taken as the boxes read now, with a and b, and applied back as if the
// student had typed it (see snapshots/snapshots.h). A snapshot of another build is
// refused.

#include "varek.h"

#include "lab/snapshot.h"

#include <QString>

namespace varek {

lab::Snapshot takeSnapshot(Varek& p);
// Empty when applied; otherwise why not (a snapshot of another program or build), and
// nothing is written.
[[nodiscard]] QString applySnapshot(Varek& p, const lab::Snapshot& s);

} // namespace varek
