// What a program's start-up costs, against a bare Qt window and against an earlier build
// of the same program, in one run: each program is started headless on an empty script
// (all its windows loaded and shown, then it ends), as a whole process, and so is a bare
// window (a QApplication showing one 800 × 600 QWidget that quits when idle: this
// benchmark itself, run with --bare). The runs are taken in turns, bare, program, earlier
// program, for every program, round after round, so that a busy spell of the machine
// weighs on all of them alike; the medians are printed, of the elapsed time, of the
// processor time and of the peak memory (the largest resident set).
//
// Run:  build/bin/bench_startup [--rounds N] [--baseline FOLDER] [PROGRAM...]
//       FOLDER holds the earlier programs (bench/baseline prints it); PROGRAM names
//       default to the nine programs, taken from the folder this benchmark is in.

#include "measure.h"
#include "process.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int bareWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(800, 600);
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

bool executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

struct Figures {
    std::vector<double> elapsed, processor, peak;
    int failed = 0;
    void add(const bench::ProcessCost& c)
    {
        if (!c.ok) {
            ++failed;
            return;
        }
        elapsed.push_back(c.elapsed * 1e3);
        processor.push_back(c.processor * 1e3);
        peak.push_back(c.peakMiB);
    }
};

void printRow(const char* what, const Figures& f, const Figures* bare)
{
    const double e = bench::median(f.elapsed), p = bench::median(f.processor),
                 m = bench::median(f.peak);
    std::printf("  %-22s %8.1f ms %8.1f ms %8.1f MiB", what, e, p, m);
    if (bare)
        std::printf("   %+6.1f ms %+6.1f MiB", e - bench::median(bare->elapsed),
                    m - bench::median(bare->peak));
    if (f.failed)
        std::printf("   (%d runs failed)", f.failed);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0)
        return bareWindow(argc, argv);

    int rounds = 15;
    std::string baseline;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--baseline") == 0 && i + 1 < argc)
            baseline = argv[++i];
        else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: bench_startup [--rounds N] [--baseline FOLDER] "
                                 "[PROGRAM...]\n");
            return 2;
        } else
            programs.push_back(argv[i]);
    }
    if (rounds < 1)
        rounds = 1;
    const std::string here = bench::ownFolder();
    if (programs.empty())
        programs = {"planix", "pairex", "slopex", "voltaro", "parvola",
                    "varek",  "varek1", "varek2", "varek3"};

    char scriptName[] = "/tmp/bench_startup_XXXXXX";
    const int script = mkstemp(scriptName); // an empty script
    if (script < 0)
        return 1;
    close(script);
    const std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen", "LC_ALL=C.UTF-8"};
    const std::string self = here + "/bench_startup";

    std::printf("start-up to idle, headless, median of %d rounds; load average before: %s\n",
                rounds, bench::loadAverage().c_str());
    Figures bare;
    std::map<std::string, Figures> now, before;
    for (int round = 0; round < rounds; ++round)
        for (const std::string& p : programs) {
            bare.add(bench::runProcess({self, "--bare"}, environment));
            const std::string path = here + "/" + p;
            if (executable(path))
                now[p].add(bench::runProcess({path, "--script", scriptName}, environment));
            const std::string old = baseline + "/" + p;
            if (!baseline.empty() && executable(old))
                before[p].add(bench::runProcess({old, "--script", scriptName}, environment));
        }
    unlink(scriptName);

    std::printf("  %-22s %11s %11s %12s   %-20s\n", "", "elapsed", "processor", "peak memory",
                "over the bare window");
    printRow("bare window", bare, nullptr);
    for (const std::string& p : programs) {
        if (now.count(p))
            printRow(p.c_str(), now[p], &bare);
        if (before.count(p))
            printRow((p + " (baseline)").c_str(), before[p], &bare);
    }
    std::printf("load average after: %s\n", bench::loadAverage().c_str());
    return 0;
}
