#pragma once

// The one pool of threads that every background computation of a program shares, and
// independent units of work (columns, rows, blocks) spread over it, each thread taking
// the next unit in turn. The pool is Qt's global one, made when first asked for (no
// thread of it runs before the first computation) and sized to the processor's cores, so
// that windows computing at once share the cores rather than each starting threads of
// its own.
//
// The calling thread does none of the units: it watches the control meanwhile
// (cancellation, progress), so that the control is only ever asked from the thread that
// passed it, and the work stops within a few milliseconds of a cancel. A caller that is
// itself one of the pool's tasks (a job) gives its place in the pool to the units while
// it waits, so that the pool never waits on itself and never runs more threads than
// cores.

#include "control.h"

#include <atomic>
#include <functional>

class QThreadPool;

namespace lab {

// The pool, made on first use.
QThreadPool& pool();

// Marks the calling thread, for the life of the object, as running one of the pool's
// tasks: runParallel then hands the task's place in the pool to its units while it waits.
class PoolTask {
public:
    PoolTask();
    ~PoolTask();
    PoolTask(const PoolTask&) = delete;
    PoolTask& operator=(const PoolTask&) = delete;

private:
    bool outer_;
};

// One unit: `worker` (0 ... threads - 1) names the thread, for the scratch space it owns;
// `stop` is raised on a cancel, and a long unit looks at it now and then. Returns false
// when it stopped before its end.
using Unit = std::function<bool(int unit, int worker, const std::atomic<bool>& stop)>;

// Runs units 0 ... units - 1 on up to `threads` of the pool's threads (no more than
// units). Progress is told as units done of units. Returns whether every unit ran to its
// end (false once cancelled). An exception thrown by a unit stops the others and is
// thrown again here. With `threads` 0 the calling thread does the work itself, unit by
// unit, asking the control between units.
bool runParallel(int units, int threads, Control& control, const Unit& unit);

} // namespace lab
