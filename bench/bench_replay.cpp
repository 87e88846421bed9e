// How fast a reopened file runs its orbit again, against the Loop at "massima", in the
// same run and the same way: `planix` started as a process, headless, once reopening a
// file of N steps (the orbit run again from its Reset as that many Itera steps) and once
// running a Loop that a script stops after N hand-overs. From each the start-up alone
// (the same process reaching its first command with no steps) is taken away. Steps a
// second by the processor time of the process and by the elapsed time, the best of
// several runs taken in turns, and the replay's over the Loop's.
// Run headless: build/bin/bench_replay [steps] [runs]

#include "measure.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <sys/resource.h>

namespace {

struct Cost {
    double cpu = std::numeric_limits<double>::infinity();     // seconds of processor time
    double elapsed = std::numeric_limits<double>::infinity(); // seconds
};

double childrenSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// One run of planix on `script`; the last line it prints in `last`.
Cost runOnce(const QString& folder, const QStringList& arguments, const QByteArray& script,
             QByteArray* last = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    const double before = childrenSeconds();
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral(PLANIX), arguments + QStringList{"--script", "-"});
    p.write(script);
    p.closeWriteChannel();
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "planix failed: %s\n", p.readAllStandardError().constData());
        std::exit(1);
    }
    Cost c{childrenSeconds() - before, double(clock.nsecsElapsed()) * 1e-9};
    if (last)
        *last = p.readAllStandardOutput().trimmed().split('\n').last();
    return c;
}

void keepBest(Cost& best, const Cost& c)
{
    best.cpu = std::min(best.cpu, c.cpu);
    best.elapsed = std::min(best.elapsed, c.elapsed);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int steps = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    if (steps < 2 || runs < 1) {
        std::fprintf(stderr, "usage: bench_replay [steps >= 2] [runs >= 1]\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString d = dir.path();

    // A file of one step, its step count then made N: reopened, it runs N steps again.
    runOnce(d, {}, "click next\nanswer uno.csv\nclick esportacsv\n");
    QFile one(d + "/uno.csv");
    if (!one.open(QIODevice::ReadOnly))
        return 1;
    QByteArray bytes = one.readAll();
    bytes.replace("\"passi\": \"1\"", "\"passi\": \"" + QByteArray::number(steps) + '"');
    QFile many(d + "/molti.csv");
    if (!many.open(QIODevice::WriteOnly) || many.write(bytes) != bytes.size())
        return 1;
    many.close();

    const QByteArray print = "print iterazioni\n";
    // A Loop's click makes one step before its first hand-over.
    const QByteArray loop =
        "click loop\nidle " + QByteArray::number(steps - 1) + "\nclick stop\n" + print;

    std::printf("planix, %d steps, best of %d runs; load average before: %s\n", steps, runs,
                bench::loadAverage().c_str());
    Cost startUp, replay, looped;
    QByteArray replayed, loopedLast;
    for (int i = 0; i < runs; ++i) {
        keepBest(startUp, runOnce(d, {}, print));
        keepBest(replay, runOnce(d, {"--open", "molti.csv"}, print, &replayed));
        keepBest(looped, runOnce(d, {}, loop, &loopedLast));
    }
    std::printf("counters at the end: reopened %s, Loop %s\n", replayed.constData(),
                loopedLast.constData());
    const auto rate = [steps](double total, double base) { return steps / (total - base); };
    const double replayCpu = rate(replay.cpu, startUp.cpu), loopCpu = rate(looped.cpu, startUp.cpu);
    const double replayElapsed = rate(replay.elapsed, startUp.elapsed),
                 loopElapsed = rate(looped.elapsed, startUp.elapsed);
    std::printf("start-up alone                 %7.3f s processor, %7.3f s elapsed\n", startUp.cpu,
                startUp.elapsed);
    std::printf("reopened file                  %9.0f steps/s processor, %9.0f steps/s elapsed\n",
                replayCpu, replayElapsed);
    std::printf("Loop at \"massima\"              %9.0f steps/s processor, %9.0f steps/s elapsed\n",
                loopCpu, loopElapsed);
    std::printf("reopened / Loop                %9.2f by processor,      %9.2f by elapsed\n",
                replayCpu / loopCpu, replayElapsed / loopElapsed);
    std::printf("load average after: %s\n", bench::loadAverage().c_str());
    return 0;
}
