// randominput: random student input for the programs, in sessions of a few hundred
// commands each fed through the script driver. The run is seeded: the same seed gives
// the same sessions. A session that crashes, trips a sanitizer, hangs, ends with a status
// other than 0 or shows "Errore interno" is reported with its seed and a shortened script
// that still fails, ready for `PROGRAM --script FILE`.
//
// The sessions run in a worker process so that a crash does not take the report with it;
// the worker writes each session's script to a file before running it.

#include "generator.h"
#include "programs.h"

#include "display/runtime.h"
#include "display/script.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

using randominput::ProgramEntry;

// Exit statuses of a worker or a replay, besides a crash's own.
constexpr int statusFailed = 3;   // the program ended with a status other than 0
constexpr int statusInternal = 4; // "Errore interno" was shown
constexpr int statusHang = 124;   // the watchdog fired

struct Options {
    QStringList programs;
    std::uint64_t seed = 1;
    qint64 actions = 2000;
    QString locale = QStringLiteral("both");
    double watchdog = 5; // processor seconds per 20 actions, generously
    bool keepGoing = false;
    bool shrink = true;
    int onlySession = -1;
    double shrinkSeconds = 300;
    // worker and replay
    bool worker = false;
    bool printOnly = false;
    QString replay;
    QString sessionFile;
    int firstSession = 0;
};

void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

std::uint64_t splitmix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::uint64_t sessionSeed(std::uint64_t seed, int session)
{
    return splitmix(splitmix(seed) ^ std::uint64_t(session));
}

bool italianSession(const Options& o, int session)
{
    if (o.locale == QLatin1String("it"))
        return true;
    if (o.locale == QLatin1String("en"))
        return false;
    return session % 2 == 0;
}

QString localeEnv(bool italian)
{
    return italian ? QStringLiteral("it_IT.UTF-8") : QStringLiteral("en_US.UTF-8");
}

// The watchdog of the worker and the replays: a session that overruns its time has hung.
// Time is counted on the processor, so that a machine busy with other work does not pass
// for a hang; a wait that burns no time is caught by the wall clock, ten times as patient.
class Watchdog {
public:
    Watchdog()
        : thread_([this] {
              while (!stop_) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(200));
                  const qint64 budget = budget_;
                  if (budget > 0 &&
                      (cpu() - cpuStart_ > budget || wall() - wallStart_ > 10 * budget)) {
                      print(stderr, QStringLiteral("randominput: no progress within the "
                                                   "watchdog's time: a hang\n"));
                      std::_Exit(statusHang);
                  }
              }
          })
    {}
    ~Watchdog()
    {
        stop_ = true;
        thread_.join();
    }
    void arm(double seconds)
    {
        cpuStart_ = cpu();
        wallStart_ = wall();
        budget_ = qint64(seconds * 1000);
    }
    // Work that hands over is live: the time counts again from here.
    void feed()
    {
        cpuStart_ = cpu();
        wallStart_ = wall();
    }
    void disarm() { budget_ = 0; }

private:
    static qint64 wall()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    static qint64 cpu()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }
    std::atomic<qint64> budget_{0}, cpuStart_{0}, wallStart_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// One session in this process: a fresh runtime and program fed the script. Returns 0, or
// the status that says how it failed.
int runSession(const ProgramEntry& program, bool italian, const QString& script, Watchdog& dog,
               double watchdog, int actions, QString* why)
{
    QLocale::setDefault(italian ? QLocale(QLocale::Italian, QLocale::Italy)
                                : QLocale(QLocale::English, QLocale::UnitedStates));
    display::Runtime runtime(QString::fromUtf8(program.title));
    const std::shared_ptr<void> made = program.factory(runtime);
    QString internal;
    QString errors;
    display::ScriptDriver driver(
        runtime, script,
        [&](const QString& line) {
            if (internal.isEmpty() && line.contains(QLatin1String("Errore interno")))
                internal = line;
        },
        [&](const QString& line) { errors += line + QLatin1Char('\n'); });
    runtime.attachScript(&driver);
    dog.arm(watchdog * (1 + actions / 20.0));
    // A hand-over that fetches pending events fires this timer: long work that keeps the
    // windows live (a sweep of millions of steps with `idle` passing hand-overs) is no hang.
    QTimer live;
    QObject::connect(&live, &QTimer::timeout, [&dog] { dog.feed(); });
    live.start(100);
    runtime.start();
    driver.runToEnd();
    dog.disarm();
    runtime.attachScript(nullptr);
    // A count beyond int, which the generator puts only last, stops the script as it must.
    // One with an exponent beyond the doubles is a number out of range before it is a
    // count out of range.
    const QString lastLine =
        QStringLiteral("script line %1: ").arg(script.count(QLatin1Char('\n')) + 1);
    const bool stoppedByCount =
        runtime.exitStatus() == 2 && errors.count(QLatin1Char('\n')) == 1 &&
        (errors.startsWith(lastLine + QStringLiteral("count out of range")) ||
         errors.startsWith(lastLine + QStringLiteral("number out of range")));
    if (runtime.exitStatus() != 0 && !stoppedByCount) {
        *why = QStringLiteral("exit status %1\n%2").arg(runtime.exitStatus()).arg(errors);
        return statusFailed;
    }
    if (!internal.isEmpty()) {
        *why = internal;
        return statusInternal;
    }
    return 0;
}

QStringList sessionScript(const ProgramEntry& program, const Options& o, int session)
{
    // The inventory comes from the program itself: a throwaway instance declares its forms.
    display::Runtime runtime(QString::fromUtf8(program.title));
    const std::shared_ptr<void> made = program.factory(runtime);
    const randominput::Inventory inventory = randominput::inventoryOf(runtime);
    const std::uint64_t s = sessionSeed(o.seed, session);
    const int actions = 20 + int(s % 281); // up to 300: few enough nested Loops for any stack
    return randominput::generateScript(inventory, s, actions, program.scenarios);
}

int worker(const ProgramEntry& program, const Options& o)
{
    randominput::writePreparedFiles(program.name);
    Watchdog dog;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    qint64 done = 0;
    for (int session = o.onlySession >= 0 ? o.onlySession : o.firstSession;; ++session) {
        if (o.onlySession >= 0 && session != o.onlySession)
            break;
        if (o.onlySession < 0 && done >= o.actions)
            break;
        const QStringList lines = sessionScript(program, o, session);
        const bool italian = italianSession(o, session);
        QFile file(o.sessionFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            print(stderr, QStringLiteral("randominput: cannot write %1\n").arg(o.sessionFile));
            return 2;
        }
        // The session, its locale, and how many actions the sessions before it took.
        file.write(QStringLiteral("%1 %2 %3\n")
                       .arg(session)
                       .arg(italian ? "it" : "en")
                       .arg(done)
                       .toUtf8());
        file.write(lines.join(QLatin1Char('\n')).toUtf8());
        file.close();
        QString why;
        const int status = runSession(program, italian, lines.join(QLatin1Char('\n')), dog,
                                      o.watchdog, int(lines.size()), &why);
        if (status != 0) {
            print(stderr, why + QLatin1Char('\n'));
            return status;
        }
        done += lines.size();
        if (sinceProgress.elapsed() > 10000) {
            print(stderr, QStringLiteral("%1: %2 actions, session %3\n")
                              .arg(program.name)
                              .arg(done)
                              .arg(session));
            sinceProgress.restart();
        }
    }
    QFile file(o.sessionFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QStringLiteral("done %1\n").arg(done).toUtf8());
    return 0;
}

int replay(const ProgramEntry& program, const Options& o)
{
    QFile file(o.replay);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    randominput::writePreparedFiles(program.name);
    Watchdog dog;
    const QString script = QString::fromUtf8(file.readAll());
    QString why;
    const int status = runSession(program, o.locale == QLatin1String("it"), script, dog, o.watchdog,
                                  int(script.count(QLatin1Char('\n')) + 1), &why);
    if (status != 0)
        print(stderr, why + QLatin1Char('\n'));
    return status;
}

// Where a sanitizer or the C++ runtime says the fault lies, without the values, so that
// a shortened script keeps to the same fault and does not slip to another one.
QString faultPlace(const QString& said)
{
    static const QRegularExpression undefined(
        QStringLiteral("([\\w./+-]+:\\d+:\\d+): runtime error: ([^0-9'\"]*)"));
    static const QRegularExpression address(QStringLiteral("AddressSanitizer: ([\\w-]+)"));
    static const QRegularExpression frame(QStringLiteral("#0 0x[0-9a-f]+ in (\\S+)"));
    static const QRegularExpression thrown(
        QStringLiteral("terminate called after throwing an instance of '([^']*)'"));
    QRegularExpressionMatch m = undefined.match(said);
    if (m.hasMatch())
        return m.captured(1) + QStringLiteral(": ") + m.captured(2).trimmed();
    m = address.match(said);
    if (m.hasMatch())
        return m.captured(1) + QStringLiteral(" in ") + frame.match(said).captured(1);
    m = thrown.match(said);
    if (m.hasMatch())
        return QStringLiteral("uncaught ") + m.captured(1);
    return QString();
}

// How a child ended, as words that a shortened script must reproduce.
QString outcome(const QProcess& p, const QString& said)
{
    const QString place = faultPlace(said);
    if (p.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("crash") +
               (place.isEmpty() ? QString() : QStringLiteral(" (") + place + QLatin1Char(')'));
    if (p.exitCode() != 0 && !place.isEmpty() && p.exitCode() != statusFailed &&
        p.exitCode() != statusInternal && p.exitCode() != statusHang)
        return QStringLiteral("exit %1 (%2)").arg(p.exitCode()).arg(place);
    switch (p.exitCode()) {
    case 0:
        return QString();
    case statusFailed:
        return QStringLiteral("status");
    case statusInternal:
        return QStringLiteral("internal");
    case statusHang:
        return QStringLiteral("hang");
    default: // the sanitizers end the process with a status of their own
        return QStringLiteral("exit %1").arg(p.exitCode());
    }
}

QString describe(const QString& kind)
{
    if (kind.startsWith(QLatin1String("crash")))
        return QStringLiteral("crashed: ") + kind;
    if (kind == QLatin1String("status"))
        return QStringLiteral("ended with an exit status other than 0");
    if (kind == QLatin1String("internal"))
        return QStringLiteral("showed \"Errore interno\"");
    if (kind == QLatin1String("hang"))
        return QStringLiteral("hung");
    return QStringLiteral("ended with %1 (a sanitizer report or an abort)").arg(kind);
}

class Supervisor {
public:
    Supervisor(const ProgramEntry& program, const Options& o, const QString& dir)
        : program_(program), o_(o), dir_(dir)
    {}

    // Returns how many failures were found.
    int run()
    {
        int failures = 0;
        int first = o_.onlySession >= 0 ? o_.onlySession : 0;
        qint64 left = o_.actions;
        const QString sessionFile = dir_ + QStringLiteral("/session.txt");
        for (;;) {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedOutputChannel);
            p.setWorkingDirectory(dir_);
            QStringList args = common();
            args << QStringLiteral("--worker") << QStringLiteral("--session-file") << sessionFile
                 << QStringLiteral("--first-session") << QString::number(first)
                 << QStringLiteral("--actions") << QString::number(left)
                 << QStringLiteral("--locale") << o_.locale;
            if (o_.onlySession >= 0)
                args << QStringLiteral("--session") << QString::number(o_.onlySession);
            p.start(QCoreApplication::applicationFilePath(), args);
            QByteArray said; // what the worker says on standard error, passed on as it comes
            while (!p.waitForFinished(200)) {
                const QByteArray chunk = p.readAllStandardError();
                std::fwrite(chunk.constData(), 1, std::size_t(chunk.size()), stderr);
                said += chunk;
                if (said.size() > 1 << 20)
                    said = said.right(1 << 19);
            }
            const QByteArray chunk = p.readAllStandardError();
            std::fwrite(chunk.constData(), 1, std::size_t(chunk.size()), stderr);
            said += chunk;
            const QString kind = outcome(p, QString::fromUtf8(said));
            QFile file(sessionFile);
            file.open(QIODevice::ReadOnly);
            const QString head = QString::fromUtf8(file.readLine()).trimmed();
            const QStringList rest = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            if (kind.isEmpty()) {
                total_ += head.section(QLatin1Char(' '), 1).toLongLong();
                break;
            }
            ++failures;
            const int session = head.section(QLatin1Char(' '), 0, 0).toInt();
            const bool italian = head.section(QLatin1Char(' '), 1, 1) == QLatin1String("it");
            // The sessions before the failing one, and that one, count as done.
            const qint64 before = head.section(QLatin1Char(' '), 2, 2).toLongLong();
            total_ += before + rest.size();
            left -= before + rest.size();
            report(session, italian, kind, rest);
            if (!o_.keepGoing || o_.onlySession >= 0)
                break;
            first = session + 1;
            if (left <= 0)
                break;
        }
        return failures;
    }

    qint64 total() const { return total_; }

private:
    QStringList common() const
    {
        QStringList args{QStringLiteral("--program"),  program_.name,
                         QStringLiteral("--seed"),     QString::number(o_.seed),
                         QStringLiteral("--watchdog"), QString::number(o_.watchdog)};
        return args;
    }

    QString replayOutcome(const QStringList& lines, bool italian)
    {
        const QString path = dir_ + QStringLiteral("/replay.txt");
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(lines.join(QLatin1Char('\n')).toUtf8());
        file.close();
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setWorkingDirectory(dir_);
        QStringList args = common();
        args << QStringLiteral("--replay") << path << QStringLiteral("--locale")
             << (italian ? QStringLiteral("it") : QStringLiteral("en"));
        p.start(QCoreApplication::applicationFilePath(), args);
        p.waitForFinished(-1);
        return outcome(p, QString::fromUtf8(p.readAllStandardError()));
    }

    // Drops commands while the failure persists: chunks first, then single lines.
    QStringList shorten(QStringList lines, bool italian, const QString& kind)
    {
        QElapsedTimer clock;
        clock.start();
        int parts = 2;
        while (lines.size() >= 2 && clock.elapsed() < o_.shrinkSeconds * 1000) {
            const int chunk = int((lines.size() + parts - 1) / parts);
            bool dropped = false;
            for (int start = 0; start < lines.size(); start += chunk) {
                QStringList candidate = lines;
                candidate.remove(start, qMin<qsizetype>(chunk, lines.size() - start));
                if (replayOutcome(candidate, italian) == kind) {
                    lines = candidate;
                    parts = qMax(parts - 1, 2);
                    dropped = true;
                    break;
                }
                if (clock.elapsed() >= o_.shrinkSeconds * 1000)
                    break;
            }
            if (!dropped) {
                if (parts >= lines.size())
                    break;
                parts = int(qMin<qsizetype>(parts * 2, lines.size()));
            }
        }
        return lines;
    }

    void report(int session, bool italian, const QString& kind, const QStringList& lines)
    {
        QStringList shortest = lines;
        const bool again = replayOutcome(lines, italian) == kind;
        if (o_.shrink && again)
            shortest = shorten(lines, italian, kind);
        const QString name = QStringLiteral("randominput-%1-seed%2-session%3.txt")
                                 .arg(program_.name)
                                 .arg(o_.seed)
                                 .arg(session);
        QFile out(QDir::current().filePath(name));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write((shortest.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        QString text;
        QTextStream s(&text);
        s << "\nFAILURE: " << program_.name << ' ' << describe(kind) << "\n"
          << "  seed " << o_.seed << ", session " << session << ", locale " << localeEnv(italian)
          << "\n"
          << "  again: randominput --program " << program_.name << " --seed " << o_.seed
          << " --session " << session << "\n"
          << "  shortened script (" << shortest.size() << " of " << lines.size()
          << " commands), saved as " << name << ":\n";
        if (!again)
            s << "  (the script alone did not fail again: the failure came from elsewhere,\n"
                 "   a signal from outside or the state of the machine)\n";
        for (const QString& l : shortest)
            s << "    " << (l.size() > 200 ? l.left(200) + QStringLiteral("...") : l) << "\n";
        s << "  run it: LC_ALL=" << localeEnv(italian) << ' ' << program_.name << " --script "
          << name << "\n\n";
        print(stdout, text);
    }

    const ProgramEntry& program_;
    const Options& o_;
    QString dir_;
    qint64 total_ = 0;
};

int usage()
{
    QString names;
    for (const auto& p : randominput::programs())
        names += QLatin1Char(' ') + p.name;
    print(stderr,
          QStringLiteral(
              "usage: randominput [--program NAME|all] [--seed N] [--actions N]\n"
              "                   [--locale it|en|both] [--session K] [--keep-going]\n"
              "                   [--watchdog SECONDS] [--no-shrink]\n"
              "       randominput --program NAME --session K --print   (that session's script)\n"
              "programs:%1\n")
              .arg(names));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        const bool hasValue = i + 1 < argc;
        const QString value = hasValue ? QString::fromLocal8Bit(argv[i + 1]) : QString();
        bool ok = true;
        if (a == QLatin1String("--program") && hasValue) {
            o.programs << value;
            ++i;
        } else if (a == QLatin1String("--seed") && hasValue) {
            o.seed = value.toULongLong(&ok);
            ++i;
        } else if (a == QLatin1String("--actions") && hasValue) {
            o.actions = value.toLongLong(&ok);
            ++i;
        } else if (a == QLatin1String("--locale") && hasValue) {
            o.locale = value;
            ok = value == QLatin1String("it") || value == QLatin1String("en") ||
                 value == QLatin1String("both");
            ++i;
        } else if (a == QLatin1String("--session") && hasValue) {
            o.onlySession = value.toInt(&ok);
            ok = ok && o.onlySession >= 0;
            ++i;
        } else if (a == QLatin1String("--watchdog") && hasValue) {
            o.watchdog = value.toDouble(&ok);
            ok = ok && o.watchdog > 0;
            ++i;
        } else if (a == QLatin1String("--shrink-seconds") && hasValue) {
            o.shrinkSeconds = value.toDouble(&ok);
            ++i;
        } else if (a == QLatin1String("--keep-going")) {
            o.keepGoing = true;
        } else if (a == QLatin1String("--no-shrink")) {
            o.shrink = false;
        } else if (a == QLatin1String("--print")) {
            o.printOnly = true;
        } else if (a == QLatin1String("--worker")) {
            o.worker = true;
        } else if (a == QLatin1String("--replay") && hasValue) {
            o.replay = value;
            ++i;
        } else if (a == QLatin1String("--session-file") && hasValue) {
            o.sessionFile = value;
            ++i;
        } else if (a == QLatin1String("--first-session") && hasValue) {
            o.firstSession = value.toInt(&ok);
            ++i;
        } else {
            ok = false;
        }
        if (!ok)
            return usage();
    }
    if (o.programs.isEmpty() || o.programs == QStringList{QStringLiteral("all")}) {
        o.programs.clear();
        for (const auto& p : randominput::programs())
            o.programs << p.name;
    }
    for (const QString& name : o.programs)
        if (!randominput::findProgram(name))
            return usage();

    if (o.worker || !o.replay.isEmpty() || o.printOnly) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt's own notes (fonts missing for a script, and the like) would bury the reports.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                print(stderr, m + QLatin1Char('\n'));
        });
        QApplication app(argc, argv);
        app.setQuitOnLastWindowClosed(false);
        const ProgramEntry& program = *randominput::findProgram(o.programs.front());
        if (o.printOnly) { // the script of one session, to read or to run by hand
            const QStringList lines = sessionScript(program, o, qMax(o.onlySession, 0));
            print(stdout, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
            return 0;
        }
        return o.worker ? worker(program, o) : replay(program, o);
    }

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        print(stderr, QStringLiteral("randominput: no temporary folder\n"));
        return 2;
    }
    int failures = 0;
    for (const QString& name : o.programs) {
        QElapsedTimer clock;
        clock.start();
        Supervisor supervisor(*randominput::findProgram(name), o, dir.path());
        const int found = supervisor.run();
        failures += found;
        print(stdout, QStringLiteral("%1: seed %2, %3 actions, %4 failures, %5 s\n")
                          .arg(name)
                          .arg(o.seed)
                          .arg(supervisor.total())
                          .arg(found)
                          .arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    }
    return failures ? 1 : 0;
}
