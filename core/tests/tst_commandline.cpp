// A program's command line as a user meets it: --help and --version answer and exit 0,
// --script runs headless, and anything else is refused with status 2.

#include <QProcess>
#include <QtTest>

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    // Each row lists the arguments, the bytes fed to standard input, the expected exit status and
    // texts that must each appear somewhere in standard output or standard error. The check is
    // containment, not equality, so extra text passes. An empty list checks the status alone.
    void answers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("printed");    // each on standard output
        QTest::addColumn<QStringList>("complained"); // each on standard error

        // The help names the options, the map on a line of its own, the headless mode,
        // every script command and the folder of the example scripts: built here, the
        // source's.
        const QString examples = QStringLiteral(EXAMPLES_SOURCE "/planix");
        // Each entry is searched for on its own in the --help output. The newlines inside "\nx' =
        // 2·x\n" require the map to stand alone on its line. The last entry requires the examples
        // folder alone on a line indented by two spaces.
        const QStringList help{"--script",
                               "--help",
                               "--open",
                               "--version",
                               "\nx' = 2·x\n",
                               "headless",
                               "set C TEXT",
                               "type C TEXT",
                               "back C [N]",
                               "click C",
                               "value C N",
                               "move F X Y",
                               "press F B X Y",
                               "answer TEXT",
                               "accept",
                               "cancel",
                               "choose E",
                               "idle [N]",
                               "print C",
                               "pixel F X Y",
                               "geometry F",
                               "Example scripts",
                               "\n  " + examples + "\n"};
        // The spellings --help, -h and --help-all must all print the same listing and exit 0.
        QTest::newRow("--help") << QStringList{"--help"} << QByteArray() << 0 << help
                                << QStringList();
        QTest::newRow("-h") << QStringList{"-h"} << QByteArray() << 0 << help << QStringList();
        QTest::newRow("--help-all")
            << QStringList{"--help-all"} << QByteArray() << 0 << help << QStringList();
        // Only the prefix up to the first digit and its point is fixed, so later version digits
        // may change without breaking this row.
        QTest::newRow("--version") << QStringList{"--version"} << QByteArray() << 0
                                   << QStringList{"dynlab_commandline_fixture 1."} << QStringList();
        // The file name "-" makes the script come from standard input. answers() writes the input
        // and then closes the channel, so the script ends at end of file.
        QTest::newRow("script on standard input")
            << QStringList{"--script", "-"} << QByteArray("print casella\n") << 0
            << QStringList{"casella: uno"} << QStringList();
        QTest::newRow("--script=FILE form")
            << QStringList{"--script=-"} << QByteArray("print casella\n") << 0
            << QStringList{"casella: uno"} << QStringList();
        // A program that reads no files says so, and goes on.
        QTest::newRow("--open on a program that opens no files")
            << QStringList{"--open", "figura.png", "--script", "-"} << QByteArray("print casella\n")
            << 0 << QStringList{"error: Questo programma non apre file: «figura.png»\ncasella: uno"}
            << QStringList();
        // A bad script command ends the run with status 2 and nothing required on standard output,
        // like a bad option.
        QTest::newRow("unknown command in the script")
            << QStringList{"--script", "-"} << QByteArray("salta casella\n") << 2 << QStringList()
            << QStringList{"unknown command salta"};
        QTest::newRow("unknown option") << QStringList{"--colore"} << QByteArray() << 2
                                        << QStringList() << QStringList{"usage", "--script"};
        // -platform arrives here as an ordinary argument, and the expected answer is the usage
        // error with status 2, as for any unknown option.
        QTest::newRow("Qt's own option is not the program's")
            << QStringList{"-platform", "offscreen"} << QByteArray() << 2 << QStringList()
            << QStringList{"usage"};
        QTest::newRow("a stray argument")
            << QStringList{"planix"} << QByteArray() << 2 << QStringList() << QStringList{"usage"};
        QTest::newRow("--script without its file") << QStringList{"--script"} << QByteArray() << 2
                                                   << QStringList() << QStringList{"usage"};
        // With no arguments and no display the status is 1, set apart from the usage errors' 2.
        // The message points to --script and to the same examples folder that --help names.
        QTest::newRow("no display") << QStringList() << QByteArray() << 1 << QStringList()
                                    << QStringList{"no display available", "--script FILE",
                                                   "example scripts in " + examples};
        QTest::newRow("a script that cannot be read")
            << QStringList{"--script", "/nonexistent/script.txt"} << QByteArray() << 2
            << QStringList() << QStringList{"cannot read the script"};
        // A script played on the display: without one, the message of a program started
        // without a display; the options only beside --script.
        QTest::newRow("--help names --show and --pace")
            << QStringList{"--help"} << QByteArray() << 0
            << QStringList{"--show", "--pace <MS>", "With --show as well"} << QStringList();
        // --show beside --help still yields the help and status 0.
        QTest::newRow("--help beside --show") << QStringList{"--show", "--help"} << QByteArray()
                                              << 0 << QStringList{"--pace <MS>"} << QStringList();
        QTest::newRow("--show without a display")
            << QStringList{"--script", "-", "--show"} << QByteArray("print casella\n") << 1
            << QStringList() << QStringList{"no display available", "--script FILE"};
        // Both print lines must appear in order, one per line, with --pace accepted on a headless
        // script.
        QTest::newRow("--pace on a headless script")
            << QStringList{"--script", "-", "--pace", "5"}
            << QByteArray("print casella\nprint casella\n") << 0
            << QStringList{"casella: uno\ncasella: uno"} << QStringList();
        QTest::newRow("--show without --script")
            << QStringList{"--show"} << QByteArray() << 2 << QStringList()
            << QStringList{"usage", "go with --script"};
        QTest::newRow("--pace without --script")
            << QStringList{"--pace", "100"} << QByteArray() << 2 << QStringList()
            << QStringList{"usage", "go with --script"};
        // --pace is checked after --script is accepted. Text that is no number is refused with
        // status 2 and echoed in the message.
        QTest::newRow("--pace not a number")
            << QStringList{"--script", "-", "--pace", "presto"} << QByteArray() << 2
            << QStringList() << QStringList{"--pace takes a whole number", "presto"};
        // The "--pace=-1" form shows that the value after "=" is range checked like a separate
        // argument.
        QTest::newRow("--pace below zero")
            << QStringList{"--script", "-", "--pace=-1"} << QByteArray() << 2 << QStringList()
            << QStringList{"--pace takes a whole number"};
        // 60001 sits one past 60000 milliseconds, the minute the row name refers to.
        QTest::newRow("--pace beyond a minute")
            << QStringList{"--script", "-", "--pace", "60001"} << QByteArray() << 2 << QStringList()
            << QStringList{"--pace takes a whole number"};
    }

    // Each program of the suite names itself by its executable's name: on the line after
    // --help's usage (whatever caption its boxes carry) and in --version.
    void namesItself_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        // PROGRAMS holds comma-separated "name=path" entries. section(..., 1) keeps everything
        // after the first "=", so a path that itself contains "=" stays whole.
        const QStringList programs = QStringLiteral(PROGRAMS).split(QLatin1Char(','));
        // A QVERIFY in a _data function fails namesItself before any row runs.
        QVERIFY(programs.size() >= 9);
        for (const QString& program : programs) {
            const QString name = program.section(QLatin1Char('='), 0, 0);
            QTest::newRow(qPrintable(name)) << name << program.section(QLatin1Char('='), 1);
        }
    }

    void namesItself()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        // Every program is started twice, once for each option, each in a fresh QProcess.
        for (const QString& option : {QStringLiteral("--help"), QStringLiteral("--version")}) {
            QProcess program;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // Removing both display variables makes each program answer --help and --version
            // without a display. QT_QPA_PLATFORM is left as the environment has it.
            environment.remove("DISPLAY");
            environment.remove("WAYLAND_DISPLAY");
            program.setProcessEnvironment(environment);
            program.start(path, {option});
            // waitForFinished returns false after 30 seconds, so a program that hangs fails here
            // rather than stalling the suite.
            QVERIFY(program.waitForFinished(30000));
            QCOMPARE(program.exitCode(), 0);
            const QStringList lines =
                QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char('\n'));
            if (option == QLatin1String("--help")) {
                // The size check guards the lines[1] access below. Field 1 of the usage line,
                // split at spaces, is the executable path, which must end in "/" plus the
                // program's name.
                QVERIFY2(lines.size() > 2 && lines[0].startsWith(QLatin1String("Usage: ")),
                         qPrintable(lines.join('\n')));
                QVERIFY2(lines[0].section(QLatin1Char(' '), 1, 1).endsWith('/' + name),
                         qPrintable(lines[0]));
                QVERIFY2(lines[1].startsWith(name + QStringLiteral(": a program of the "
                                                                   "dynamical systems lab")),
                         qPrintable(lines[1]));
            } else {
                // The version line must begin with the name, a space, PROJECT_VERSION and another
                // space. The licence identifier may appear on any line.
                QVERIFY2(lines[0].startsWith(name + QStringLiteral(" " PROJECT_VERSION " ")),
                         qPrintable(lines[0]));
                QVERIFY2(lines.join('\n').contains(QLatin1String("GPL-3.0-or-later")),
                         qPrintable(lines.join('\n')));
            }
        }
    }

    void answers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, status);
        QFETCH(QStringList, printed);
        QFETCH(QStringList, complained);

        QProcess program;
        // No display at all: --help and --version must not need one.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        // QT_QPA_PLATFORM is also removed, so no platform chosen in the test environment can give
        // the program a display.
        environment.remove("QT_QPA_PLATFORM");
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(FIXTURE_PROGRAM), arguments);
        // The input is written only after the start is confirmed. Closing the write channel
        // delivers end of file even when the input is empty.
        QVERIFY(program.waitForStarted());
        program.write(input);
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(30000));
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        // NormalExit rules out a crash first. The exit code is then compared, with both streams
        // printed if it differs.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == status, qPrintable(out + err));
        for (const QString& text : printed)
            QVERIFY2(out.contains(text), qPrintable(text + " not in:\n" + out));
        for (const QString& text : complained)
            QVERIFY2(err.contains(text), qPrintable(text + " not in:\n" + err));
    }
};

// QTEST_GUILESS_MAIN keeps the test runner itself free of any GUI application, as the programs it
// starts are.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
