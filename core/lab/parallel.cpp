#include "parallel.h"

#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace lab {

namespace {

// How often the calling thread looks at the control while the threads work.
constexpr std::chrono::milliseconds watchEvery{5};

// Whether the calling thread runs one of the pool's tasks (PoolTask).
thread_local bool onPoolTask = false;

struct Shared {
    Shared(int units, const Unit& unit) : units(units), unit(unit) {}
    const int units;
    const Unit& unit;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    // Guarded by the mutex.
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0; // helpers given to the pool whose end is not yet counted
    std::exception_ptr error;
};

void work(Shared& s, int worker)
{
    try {
        while (!s.stop.load(std::memory_order_relaxed)) {
            const int u = s.next.fetch_add(1, std::memory_order_relaxed);
            if (u >= s.units || !s.unit(u, worker, s.stop))
                break;
            s.done.fetch_add(1, std::memory_order_relaxed);
        }
    } catch (...) {
        std::lock_guard lock(s.mutex);
        if (!s.error)
            s.error = std::current_exception();
        s.stop.store(true, std::memory_order_relaxed);
    }
}

// One thread's turn at the units. It is built whole on the calling thread and published
// by the release store of `shared_`, which run() acquires: the pool hands its tasks over
// under Qt's own locks, inside Qt's library, which ThreadSanitizer does not see. The
// calling thread owns it and waits for its end, or takes it back from the pool's queue
// unstarted.
class Helper : public QRunnable {
public:
    Helper(Shared* shared, int worker) : worker_(worker)
    {
        setAutoDelete(false);
        shared_.store(shared, std::memory_order_release);
    }

    void run() override
    {
        Shared& s = *shared_.load(std::memory_order_acquire);
        {
            const PoolTask task;
            work(s, worker_);
        }
        // The last touch of this helper and of the shared state: the calling thread may
        // destroy both as soon as it sees the count.
        std::lock_guard lock(s.mutex);
        --s.running;
        s.ended.notify_all();
    }

private:
    const int worker_;
    std::atomic<Shared*> shared_;
};

} // namespace

QThreadPool& pool()
{
    // Qt's global pool: made on the first call, one thread for each core, each thread
    // ended after half a minute without work.
    return *QThreadPool::globalInstance();
}

PoolTask::PoolTask() : outer_(onPoolTask) { onPoolTask = true; }

PoolTask::~PoolTask() { onPoolTask = outer_; }

bool runParallel(int units, int threads, Control& control, const Unit& unit)
{
    if (units <= 0)
        return true;
    threads = std::min(threads, units);
    if (threads <= 0) {
        // Asked for none: the work runs here, the control asked between units.
        const std::atomic<bool> stop{false};
        for (int u = 0; u < units; ++u) {
            if (!control.goOn(u, units))
                return false;
            if (!unit(u, 0, stop))
                return false;
        }
        control.progress(units, units);
        return true;
    }

    Shared s(units, unit);
    std::vector<std::unique_ptr<Helper>> helpers;
    helpers.reserve(std::size_t(threads));
    for (int w = 0; w < threads; ++w)
        helpers.push_back(std::make_unique<Helper>(&s, w));
    {
        std::lock_guard lock(s.mutex);
        s.running = threads;
    }
    QThreadPool& threadPool = pool();
    // A job waiting here would hold a thread of the pool idle: its place goes to the
    // helpers until they end.
    const bool yielded = onPoolTask;
    if (yielded)
        threadPool.releaseThread();
    for (const std::unique_ptr<Helper>& h : helpers)
        threadPool.start(h.get());

    bool takenBack = false;
    {
        std::unique_lock lock(s.mutex);
        while (s.running > 0) {
            s.ended.wait_for(lock, watchEvery);
            if (s.running == 0)
                break;
            lock.unlock();
            if (!s.stop.load(std::memory_order_relaxed) &&
                !control.goOn(s.done.load(std::memory_order_relaxed), units))
                s.stop.store(true, std::memory_order_relaxed);
            // Once every unit is taken (or the run stopped), a helper the pool has not
            // yet started would find nothing to do: it leaves the queue unstarted, so that
            // the end waits for no other window's work.
            if (!takenBack && (s.stop.load(std::memory_order_relaxed) ||
                               s.next.load(std::memory_order_relaxed) >= units)) {
                takenBack = true;
                int unstarted = 0;
                for (const std::unique_ptr<Helper>& h : helpers)
                    if (threadPool.tryTake(h.get()))
                        ++unstarted;
                lock.lock();
                s.running -= unstarted;
                continue;
            }
            lock.lock();
        }
    }
    if (yielded)
        threadPool.reserveThread();
    if (s.error)
        std::rethrow_exception(s.error);
    const bool complete = s.done.load(std::memory_order_relaxed) == units;
    if (complete)
        control.progress(units, units);
    return complete;
}

} // namespace lab
