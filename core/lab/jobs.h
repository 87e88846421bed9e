#pragma once

// Background work for the lab's windows: one job at a time per runner, on the program's
// one pool of threads (lab::pool), over values it was given (a snapshot of the program,
// never its live state). A job reports its progress and checks a cancel flag at each
// column, row, lap or period; a newer request cancels the older one, whose result is then
// never delivered; results and progress reach the thread that owns the runner (the GUI
// thread) by queued signals only. Destroying the runner cancels its job and waits for it.
//
// Each job is a QPromise, which carries its cancel flag, its progress and its result, and
// a QFutureWatcher on the runner's thread, which hears them. The job runs on the pool as
// a task of the runner's own rather than by QtConcurrent::run: Qt's library is not built
// for ThreadSanitizer, which so sees none of the pool's locks, and QtConcurrent's task,
// destroyed inside Qt after the work, frees the result the runner's thread has read with
// no ordering ThreadSanitizer can see. The runner's task publishes itself by an atomic
// and lets go of its promise under a mutex that the runner takes after reading.
//
// Qt's containers share data between copies: what a job captures is best an isolated
// copy (Snapshot::isolated), which no other thread touches.

#include "control.h"

#include <QFutureWatcher>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace lab {

class JobRunner : public QObject {
    Q_OBJECT

public:
    // The work: runs on a pool thread, told through `control` whether it is cancelled
    // and telling it its progress; returns its result.
    using Work = std::function<QVariant(Control& control)>;

    explicit JobRunner(QObject* parent = nullptr);
    ~JobRunner() override;

    // Starts the work, cancelling the job in progress; returns the new job's number
    // (1, 2, ...), which the signals carry.
    quint64 start(Work work);
    // Cancels the job in progress, if any; `cancelled` follows from the event loop.
    void cancel();
    // Cancels the job in progress and waits until no work of this runner runs.
    void cancelAndWait();
    // Whether a job was started whose end has not yet been signalled.
    bool busy() const { return current_ != 0; }

signals:
    void progress(quint64 job, int done, int total);
    void finished(quint64 job, const QVariant& result);
    void cancelled(quint64 job);

private:
    class Task;
    struct Started {
        quint64 job;
        QFutureWatcher<QVariant>* watcher;
    };

    // The end of `job`, told by its watcher (or by cancelAndWait, which saw it end).
    void ended(quint64 job);

    std::vector<Started> started_; // jobs whose end is not yet taken, oldest first
    // Taken by a task as it lets go of its promise and by the runner after reading a
    // result, so that whichever thread frees the result has seen every use of it.
    std::shared_ptr<std::mutex> handover_;
    quint64 next_ = 0;
    quint64 current_ = 0;           // the job in progress; 0 when none
    bool currentCancelled_ = false; // its result, if any, is not wanted
};

} // namespace lab
