#pragma once

// A program run as a teacher runs it headless: its binary started on a script read from
// standard input, under a given locale, and what it printed and how it ended.

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cmath>
#include <functional>

namespace testsupport {

// The programs' paths by name, from a list such as the build hands a test:
// "planix=/path/to/planix,pairex=/path/to/pairex,...".
inline QMap<QString, QString> programPaths(const char* list)
{
    QMap<QString, QString> paths;
    for (const QString& entry : QString::fromUtf8(list).split(',', Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf('=');
        paths.insert(entry.left(equals), entry.mid(equals + 1));
    }
    return paths;
}

struct Run {
    int status = -1; // -1 when it did not start, crashed or did not end in time
    QString out;
    QString err;
};

// How a program is started: `arguments` before "--script -", the script on its standard
// input, the locale its numbers follow, the folder it works in (empty: this one),
// `inChild` run in the child just before the program (to change what it may do), and
// how long it may take before it is ended.
struct Launch {
    QByteArray script;
    QStringList arguments;
    QString locale = QStringLiteral("C.UTF-8");
    QString folder;
    std::function<void()> inChild;
    int seconds = 60;
};

inline Run runProgram(const QString& binary, const Launch& launch)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("LANG");
    env.remove("LC_NUMERIC");
    env.insert("LC_ALL", launch.locale);
    process.setProcessEnvironment(env);
    if (!launch.folder.isEmpty())
        process.setWorkingDirectory(launch.folder);
    if (launch.inChild)
        process.setChildProcessModifier(launch.inChild);
    process.start(binary, launch.arguments + QStringList{"--script", "-"});
    Run run;
    if (!process.waitForStarted())
        return run;
    process.write(launch.script);
    process.closeWriteChannel();
    if (!process.waitForFinished(launch.seconds * 1000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

inline Run runHeadless(const QString& binary, const QByteArray& script, const QString& locale)
{
    Launch launch;
    launch.script = script;
    launch.locale = locale;
    return runProgram(binary, launch);
}

// The locales a program's output is read under: the Italian it was made for, and one
// that writes numbers the other way.
inline const QStringList headlessLocales{"it_IT.UTF-8", "en_US.UTF-8"};

// A number as the program wrote it, under either locale; NaN when it is none.
inline double numberOf(QString text)
{
    text.replace(',', '.');
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : std::nan("");
}

} // namespace testsupport
