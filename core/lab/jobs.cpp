#include "jobs.h"

#include <QRunnable>

#include <deque>

namespace lab {

// What the runner and its pool threads share. A cancelled task may still be running
// while the runner goes, so each task holds the state itself.
struct JobRunner::Shared {
    struct Ended {
        quint64 job;
        bool cancelled;
        QVariant result;
    };

    // Everything below is guarded by the mutex.
    std::mutex mutex;
    std::deque<Ended> ended;
    quint64 progressJob = 0;
    int done = 0, total = 0;
    bool progressPending = false;
    JobRunner* runner = nullptr; // null once the runner is being destroyed
};

// One job on a pool thread. It is built whole on the runner's thread before the pool
// sees it, and published by the release store of `ready_`, which `run` acquires.
class JobRunner::Task : public QRunnable, public Control {
public:
    Task(quint64 job, Work work, std::shared_ptr<Shared> shared,
         std::shared_ptr<std::atomic<bool>> cancel)
        : job_(job), work_(std::move(work)), shared_(std::move(shared)), cancel_(std::move(cancel))
    {
        setAutoDelete(true);
        ready_.store(true, std::memory_order_release);
    }

    bool cancelled() const override { return cancel_->load(std::memory_order_relaxed); }

    void progress(int done, int total) override
    {
        std::lock_guard lock(shared_->mutex);
        if (cancelled() || !shared_->runner)
            return;
        shared_->progressJob = job_;
        shared_->done = done;
        shared_->total = total;
        if (!shared_->progressPending) {
            shared_->progressPending = true;
            emit shared_->runner->progressMoved();
        }
    }

    void run() override
    {
        if (!ready_.load(std::memory_order_acquire))
            return; // cannot happen: the constructor stored it
        QVariant result;
        if (!cancelled())
            result = work_(*this);
        work_ = nullptr; // what the work captured is released on this thread
        const bool dropped = cancelled();
        if (dropped)
            result = QVariant();
        std::lock_guard lock(shared_->mutex);
        if (!shared_->runner)
            return;
        shared_->ended.push_back({job_, dropped, std::move(result)});
        emit shared_->runner->workEnded();
    }

private:
    const quint64 job_;
    Work work_;
    const std::shared_ptr<Shared> shared_;
    const std::shared_ptr<std::atomic<bool>> cancel_;
    std::atomic<bool> ready_{false};
};

JobRunner::JobRunner(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>())
{
    shared_->runner = this;
    pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    connect(this, &JobRunner::workEnded, this, &JobRunner::takeEnded, Qt::QueuedConnection);
    connect(this, &JobRunner::progressMoved, this, &JobRunner::takeProgress, Qt::QueuedConnection);
}

JobRunner::~JobRunner()
{
    if (cancelFlag_)
        cancelFlag_->store(true, std::memory_order_relaxed);
    {
        std::lock_guard lock(shared_->mutex);
        shared_->runner = nullptr; // no task signals a runner that is going
    }
    pool_.waitForDone();
}

quint64 JobRunner::start(Work work)
{
    cancel();
    current_ = ++next_;
    currentCancelled_ = false;
    cancelFlag_ = std::make_shared<std::atomic<bool>>(false);
    pool_.start(new Task(current_, std::move(work), shared_, cancelFlag_));
    return current_;
}

void JobRunner::cancel()
{
    if (!current_)
        return;
    cancelFlag_->store(true, std::memory_order_relaxed);
    currentCancelled_ = true;
}

void JobRunner::cancelAndWait()
{
    cancel();
    pool_.waitForDone();
    takeEnded(); // the ends the pool has just announced, now rather than later
}

void JobRunner::takeEnded()
{
    std::deque<Shared::Ended> ended;
    {
        std::lock_guard lock(shared_->mutex);
        ended.swap(shared_->ended);
    }
    for (Shared::Ended& e : ended) {
        const bool wanted = e.job == current_ && !currentCancelled_ && !e.cancelled;
        if (e.job == current_)
            current_ = 0;
        if (wanted)
            emit finished(e.job, e.result);
        else
            emit cancelled(e.job);
    }
}

void JobRunner::takeProgress()
{
    quint64 job;
    int done, total;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->progressPending = false;
        job = shared_->progressJob;
        done = shared_->done;
        total = shared_->total;
    }
    if (job == current_ && job != 0 && !currentCancelled_)
        emit progress(job, done, total);
}

} // namespace lab
