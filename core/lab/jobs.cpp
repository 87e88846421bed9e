#include "jobs.h"

#include "parallel.h"

#include <QPromise>
#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <optional>

namespace lab {

namespace {

// A job's view of its promise: cancelled when the promise is, its progress the
// promise's. Qt drops a progress value no larger than the last one, and tells the
// watcher at most a few times a second, the first and the last value always.
class PromiseControl : public Control {
public:
    explicit PromiseControl(QPromise<QVariant>& promise) : promise_(promise) {}

    bool cancelled() const override { return promise_.isCanceled(); }

    void progress(int done, int total) override
    {
        if (total != total_) {
            total_ = total;
            promise_.setProgressRange(0, total);
        }
        promise_.setProgressValue(done);
    }

private:
    QPromise<QVariant>& promise_;
    int total_ = -1;
};

} // namespace

// One job on the pool. It is built whole on the runner's thread and published by the
// release store of `published_`, which run() acquires: the pool hands its tasks over under
// Qt's own locks, inside Qt's library, which ThreadSanitizer does not see.
class JobRunner::Task : public QRunnable {
public:
    Task(const QFutureInterface<QVariant>& promise, Work work, std::shared_ptr<std::mutex> handover)
        : promise_(QPromise<QVariant>(promise)), work_(std::move(work)),
          handover_(std::move(handover))
    {
        setAutoDelete(true);
        published_.store(true, std::memory_order_release);
    }

    void run() override
    {
        if (!published_.load(std::memory_order_acquire))
            return; // cannot be: the constructor published the task before the pool saw it
        if (!promise_->isCanceled()) {
            const PoolTask onPool;
            PromiseControl control(*promise_);
            QVariant result = work_(control);
            if (!promise_->isCanceled())
                promise_->addResult(std::move(result));
        }
        work_ = nullptr; // what the work captured is released on this thread
        promise_->finish();
        std::lock_guard lock(*handover_);
        promise_.reset();
    }

private:
    std::optional<QPromise<QVariant>> promise_;
    Work work_;
    const std::shared_ptr<std::mutex> handover_;
    std::atomic<bool> published_{false};
};

JobRunner::JobRunner(QObject* parent) : QObject(parent), handover_(std::make_shared<std::mutex>())
{}

JobRunner::~JobRunner()
{
    for (const Started& s : started_) {
        QFuture<QVariant> future = s.watcher->future();
        s.watcher->disconnect(this);
        future.cancel();
        future.waitForFinished();
    }
}

quint64 JobRunner::start(Work work)
{
    cancel();
    const quint64 job = current_ = ++next_;
    currentCancelled_ = false;
    // The promise knows its task, so that waiting for a cancelled job the pool has not
    // yet started runs it at once on the waiting thread, where it ends at its first look.
    QFutureInterface<QVariant> promise;
    promise.setThreadPool(&pool());
    auto* task = new Task(promise, std::move(work), handover_);
    promise.setRunnable(task);
    promise.reportStarted();
    auto* watcher = new QFutureWatcher<QVariant>(this);
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this,
            [this, job, watcher](int done) {
                if (job == current_ && !currentCancelled_)
                    emit progress(job, done, watcher->progressMaximum());
            });
    connect(watcher, &QFutureWatcherBase::finished, this, [this, job] { ended(job); });
    watcher->setFuture(promise.future());
    started_.push_back({job, watcher});
    pool().start(task);
    return job;
}

void JobRunner::cancel()
{
    if (!current_)
        return;
    for (const Started& s : started_)
        if (s.job == current_)
            s.watcher->future().cancel();
    currentCancelled_ = true;
}

void JobRunner::cancelAndWait()
{
    cancel();
    // Every job started is cancelled by now, the current one just above and each older
    // one when a newer started; their ends are told now rather than later.
    const std::vector<Started> waiting = started_;
    for (const Started& s : waiting) {
        s.watcher->future().waitForFinished();
        ended(s.job);
    }
}

void JobRunner::ended(quint64 job)
{
    const auto it = std::find_if(started_.begin(), started_.end(),
                                 [job](const Started& s) { return s.job == job; });
    if (it == started_.end())
        return; // already taken
    QFutureWatcher<QVariant>* watcher = it->watcher;
    started_.erase(it);
    watcher->disconnect(this);
    watcher->deleteLater();
    const QFuture<QVariant> future = watcher->future();
    const bool wanted =
        job == current_ && !currentCancelled_ && !future.isCanceled() && future.resultCount() > 0;
    if (job == current_)
        current_ = 0;
    if (!wanted) {
        emit cancelled(job);
        return;
    }
    const QVariant result = future.result();
    {
        std::lock_guard lock(*handover_);
    }
    emit finished(job, result);
}

} // namespace lab
