#include "parallel.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace lab {

namespace {

// How often the calling thread looks at the control while the threads work.
constexpr std::chrono::milliseconds watchEvery{5};

struct Shared {
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    // Guarded by the mutex.
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    std::exception_ptr error;
};

void work(Shared& s, int units, int worker, const Unit& unit)
{
    try {
        while (!s.stop.load(std::memory_order_relaxed)) {
            const int u = s.next.fetch_add(1, std::memory_order_relaxed);
            if (u >= units || !unit(u, worker, s.stop))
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

} // namespace

bool runParallel(int units, int threads, Control& control, const Unit& unit)
{
    if (units <= 0)
        return true;
    threads = std::min(threads, units);
    Shared s;
    std::vector<std::thread> pool;
    pool.reserve(std::size_t(std::max(0, threads)));
    for (int w = 0; w < threads; ++w) {
        {
            std::lock_guard lock(s.mutex);
            ++s.running;
        }
        try {
            pool.emplace_back([&s, units, w, &unit] {
                work(s, units, w, unit);
                std::lock_guard lock(s.mutex);
                --s.running;
                s.ended.notify_all();
            });
        } catch (const std::system_error&) {
            std::lock_guard lock(s.mutex);
            --s.running;
            break;
        }
    }

    if (pool.empty()) {
        // Asked for none, or none to be had: the work runs here, the control asked
        // between units.
        for (int u = 0; u < units; ++u) {
            if (!control.goOn(u, units))
                return false;
            if (!unit(u, 0, s.stop))
                return false;
        }
        control.progress(units, units);
        return true;
    }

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
            lock.lock();
        }
    }
    for (std::thread& t : pool)
        t.join();
    if (s.error)
        std::rethrow_exception(s.error);
    const bool complete = s.done.load(std::memory_order_relaxed) == units;
    if (complete)
        control.progress(units, units);
    return complete;
}

} // namespace lab
