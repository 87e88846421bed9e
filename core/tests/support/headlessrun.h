#pragma once

// A program run as a teacher runs it headless: its binary started on a script read from
// standard input, under a given locale, and what it printed and how it ended.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cmath>

namespace testsupport {

struct Run {
    int status; // -1 when it did not end within a minute
    QString out;
    QString err;
};

inline Run runHeadless(const QString& binary, const QByteArray& script, const QString& locale)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("LANG");
    env.remove("LC_NUMERIC");
    env.insert("LC_ALL", locale);
    process.setProcessEnvironment(env);
    process.start(binary, {"--script", "-"});
    process.write(script);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return {-1, {}, {}};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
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
