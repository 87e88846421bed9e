#pragma once

// What every benchmark measures with: the processor time of this thread or of the whole
// process (on a busy machine the waiting for a processor swells the elapsed time, not
// these), and the machine's load average, printed beside the figures.

#include <algorithm>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>

namespace bench {

inline double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The least processor time of this thread that `f` took in `runs` runs.
inline double best(int runs, const std::function<void()>& f)
{
    double b = 1e9;
    for (int i = 0; i < runs; ++i) {
        const double start = threadSeconds();
        f();
        b = std::min(b, threadSeconds() - start);
    }
    return b;
}

// The three figures of /proc/loadavg: over 1, 5 and 15 minutes.
inline std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

} // namespace bench
