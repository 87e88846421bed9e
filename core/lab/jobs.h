#pragma once

// Background work for the lab's windows: one job at a time per runner, on a thread pool,
// over values it was given (a snapshot of the program, never its live state). A job
// reports its progress and checks a cancel flag at each column, row, lap or period; a
// newer request cancels the older one, whose result is then never delivered; results
// and progress reach the thread that owns the runner (the GUI thread) by queued signals
// only. Destroying the runner cancels its job and waits for it.
//
// Qt's containers share data between copies: what a job captures is best an isolated
// copy (Snapshot::isolated), which no other thread touches.
//
// The handing over between threads is made with the standard library's atomics and
// mutexes, not Qt's, so that ThreadSanitizer sees every ordering the runner relies on.

#include "control.h"

#include <QObject>
#include <QThreadPool>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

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

    // From a pool thread to the runner's own thread, queued and without arguments:
    // what they announce waits in the shared state, under its mutex.
    void workEnded();
    void progressMoved();

private:
    struct Shared;
    class Task;

    void takeEnded();
    void takeProgress();

    QThreadPool pool_;
    std::shared_ptr<Shared> shared_;
    quint64 next_ = 0;
    quint64 current_ = 0;                           // the job in progress; 0 when none
    bool currentCancelled_ = false;                 // its result, if any, is not wanted
    std::shared_ptr<std::atomic<bool>> cancelFlag_; // the job in progress's
};

} // namespace lab
