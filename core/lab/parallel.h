#pragma once

// Independent units of work (columns, rows, blocks) spread over threads of their own,
// each thread taking the next unit in turn. The calling thread does none of the work: it
// watches the control meanwhile (cancellation, progress), so that the control is only ever
// asked from the thread that passed it, and the work stops within a few milliseconds of a
// cancel. The threads are started for each run and ended with it: a caller that itself
// runs on a pool (a JobRunner job) waits for nobody else's work.

#include "control.h"

#include <atomic>
#include <functional>

namespace lab {

// One unit: `worker` (0 ... threads - 1) names the thread, for the scratch space it owns;
// `stop` is raised on a cancel, and a long unit looks at it now and then. Returns false
// when it stopped before its end.
using Unit = std::function<bool(int unit, int worker, const std::atomic<bool>& stop)>;

// Runs units 0 ... units - 1 on up to `threads` threads (no more than units). Progress
// is told as units done of units. Returns whether every unit ran to its end (false once
// cancelled). An exception thrown by a unit stops the others and is thrown again here.
// With `threads` 0, or where no thread can be started, the calling thread does the work
// itself, unit by unit, asking the control between units.
bool runParallel(int units, int threads, Control& control, const Unit& unit);

} // namespace lab
