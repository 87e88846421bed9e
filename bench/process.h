#pragma once

// One run of a program as a whole process, for the benchmarks that compare builds: what
// it cost in elapsed time, in processor time (user and system) and in memory at its
// peak (the largest resident set, as the kernel counts it). Started with fork and exec
// and reaped with wait4, so that the figures are the child's own and nothing of the
// benchmark's; the child's standard output and error go to /dev/null, its standard input
// comes from a file.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

struct ProcessCost {
    double elapsed = 0;   // seconds
    double processor = 0; // seconds of user and system time
    double peakMiB = 0;   // the largest resident set, in MiB
    bool ok = false;      // exited with status 0
};

// Runs `arguments` (the program first) with `environment` added to the benchmark's own
// ("NAME=VALUE" each) and standard input from `input` (a file's path; empty for
// /dev/null).
inline ProcessCost runProcess(const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment,
                              const std::string& input = {})
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child == 0) {
        for (const std::string& e : environment)
            putenv(const_cast<char*>(e.c_str()));
        const int in = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ProcessCost cost;
    if (child < 0)
        return cost;
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    cost.elapsed = double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9;
    cost.processor = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    cost.peakMiB = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return cost;
}

// The median of the figures (the middle one, or the mean of the two middle ones).
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The folder of the running benchmark, where the programs it measures were built.
inline std::string ownFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string s(path, std::size_t(n));
    return s.substr(0, s.rfind('/'));
}

} // namespace bench
