#include "program.h"

#include "runtime.h"
#include "script.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace display {

namespace {

void printLine(std::FILE* stream, const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

bool readScript(const char* path, QString& script)
{
    QFile file;
    bool opened = false;
    if (std::strcmp(path, "-") == 0) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(QString::fromLocal8Bit(path));
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened)
        return false;
    script = QString::fromUtf8(file.readAll());
    return true;
}

// Whether the windowing system answers. Qt ends the program with an abort when its
// platform plugin cannot connect, so a child process tries the connection first and
// the student gets a plain message instead.
bool displayReachable(int argc, char** argv)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return true; // no way to tell: the program itself will try
    if (child == 0) {
        // Only a try: no core file, no registration with a session manager.
        unsetenv("SESSION_MANAGER");
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDERR_FILENO);
        int probeArgc = argc;
        const QGuiApplication probe(probeArgc, argv);
        _exit(0);
    }
    // A display across the network may not answer at all: ten seconds is enough.
    int status = 0;
    for (int waited = 0;; ++waited) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if ((done < 0 && errno != EINTR) || waited == 1000) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        usleep(10000);
    }
}

// Qt's own notes about the windowing platform and the environment (the headless
// platform's "does not support propagateSizeHints()", QStandardPaths' runtime folder, a
// platform plugin's notes on fonts or input) say nothing to a student or a script and
// would bury what the program prints; Qt's critical and fatal messages, and its other
// warnings, are printed as Qt prints them.
bool platformNote(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && type != QtWarningMsg)
        return false;
    const QLatin1String category(context.category ? context.category : "");
    return category.startsWith(QLatin1String("qt.qpa.")) ||
           message.startsWith(QLatin1String("QStandardPaths: ")) ||
           message.startsWith(QLatin1String("This plugin does not support ")) ||
           message.startsWith(QLatin1String("Warning: Ignoring XDG_SESSION_TYPE="));
}

void printQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (platformNote(type, context, message))
        return;
    printLine(stderr, qFormatLogMessage(type, context, message));
}

bool headlessPlatform()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return platform.startsWith("offscreen") || platform.startsWith("minimal");
}

// Where the student finds the example scripts: the folder, or where to look for it.
QString examplesPlace(const About& about)
{
    const QString folder = examplesFolder(about.examples);
    if (!folder.isEmpty())
        return folder;
    return QStringLiteral("share/doc/dynlab/examples/%1 where the program is installed")
        .arg(QString::fromUtf8(about.examples));
}

// The hint of the messages that say there is no display.
QString headlessHint(const About& about)
{
    return about.examples
               ? QStringLiteral("example scripts in %1; see the README").arg(examplesPlace(about))
               : QStringLiteral("see the README");
}

// The answer to --help: the usage and options, the map, how to run headless, the
// commands a script may give and where the examples are.
QString helpText(const QCommandLineParser& parser, const About& about)
{
    return parser.helpText() +
           QStringLiteral("\nWithout a display the program runs headless: with --script "
                          "FILE (- for standard\ninput) it needs none, loads its "
                          "windows as usual and takes the script as the\nstudent's "
                          "input, one command a line (# starts a comment), printing "
                          "what the\nprogram shows; at the end of the script it exits "
                          "with status 0, and an unknown\ncommand, control or window "
                          "stops it with status 2. With --show as well it plays the script "
                          "on the\ndisplay instead, the windows placed as on the desktop, "
                          "and --pace MS waits MS\nmilliseconds between two commands, so that "
                          "a class can follow it.\n\nScript commands (C a control, "
                          "F a window, form.control one on a given window):\n") +
           ScriptDriver::commandList() +
           (about.examples ? QStringLiteral("\n\nExample scripts, each saying in its opening "
                                            "comment what it shows, are in\n  ") +
                                 examplesPlace(about)
                           : QString()) +
           QLatin1Char('\n');
}

} // namespace

QString suiteFolder(const QString& fromProgram, const QString& inSource, const QString& name)
{
    // The program's own file, wherever it was started from; then the installed layout
    // relative to it, and the source it was built from.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    QStringList candidates;
    if (!program.isEmpty())
        candidates << QFileInfo(program).absolutePath() + QLatin1Char('/') + fromProgram +
                          QLatin1Char('/') + name;
    candidates << inSource + QLatin1Char('/') + name;
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    return QString();
}

QString versionLine(const QString& program)
{
    return program + QStringLiteral(" " DYNLAB_VERSION " (dynlab)");
}

QString examplesFolder(const char* folder)
{
    if (!folder)
        return QString();
    return suiteFolder(QStringLiteral(DYNLAB_EXAMPLES_FROM_PROGRAM),
                       QStringLiteral(DYNLAB_EXAMPLES_SOURCE), QString::fromUtf8(folder));
}

int runProgram(int argc, char** argv, const About& about, const ProgramFactory& makeProgram)
{
    qInstallMessageHandler(printQtMessage);
    // A write past the file-size limit fails as a write, with its error box, rather than
    // ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const char* title = about.title;
    // Read before any application object exists: a headless run must choose its platform
    // first, and Qt's own options are not the program's.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    // Named as it is started, by its executable's name: the title is its boxes' caption,
    // which for some programs is another name.
    const QString name = QFileInfo(arguments.constFirst()).fileName();
    QString description = name + QStringLiteral(": a program of the dynamical systems lab");
    // The map on a line of its own, as the README's table writes it.
    description += about.map ? QStringLiteral(", for the map\n") + QString::fromUtf8(about.map)
                             : QStringLiteral(".");
    parser.setApplicationDescription(description);
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption scriptOption(
        QStringLiteral("script"),
        QStringLiteral("Runs headless, with FILE (- for standard input) as the input."),
        QStringLiteral("FILE"));
    parser.addOption(scriptOption);
    const QCommandLineOption openOption(
        QStringLiteral("open"),
        QStringLiteral("Opens FILE (a picture or data the program exported) at start-up, "
                       "before the script's first command."),
        QStringLiteral("FILE"));
    parser.addOption(openOption);
    const QCommandLineOption showOption(
        QStringLiteral("show"),
        QStringLiteral("With --script: plays the script on the display, the windows shown as "
                       "the student sees them."));
    parser.addOption(showOption);
    const QCommandLineOption paceOption(
        QStringLiteral("pace"),
        QStringLiteral("With --script: waits MS milliseconds (default 0) between two commands, "
                       "the windows live meanwhile."),
        QStringLiteral("MS"), QStringLiteral("0"));
    parser.addOption(paceOption);
    const auto usageFault = [&](const QString& fault) {
        std::fprintf(stderr,
                     "%s: %s\nusage: %s [--script FILE [--show] [--pace MS]] [--open FILE]\n",
                     argv[0], qPrintable(fault), argv[0]);
        return 2;
    };
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty())
        return usageFault(parser.errorText().isEmpty()
                              ? QStringLiteral("unexpected argument ") +
                                    parser.positionalArguments().constFirst()
                              : parser.errorText());
    // Qt's parser offers --help-all too; the program has no options of Qt's to add, so it
    // answers as --help does.
    const bool help = parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"));
    if (help || parser.isSet(versionOption)) {
        const QCoreApplication answering(argc, argv); // the help's usage names the program
        QCoreApplication::setApplicationName(name);
        QCoreApplication::setApplicationVersion(QStringLiteral(DYNLAB_VERSION));
        if (help)
            printLine(stdout, helpText(parser, about).trimmed());
        else
            printLine(stdout, versionLine(name) +
                                  QStringLiteral("\nLicence GPL-3.0-or-later: GNU GPL "
                                                 "version 3 or later "
                                                 "<https://www.gnu.org/licenses/gpl.html>"));
        return 0;
    }
    // A pause longer than a minute between two commands is no demonstration's.
    constexpr int longestPace = 60000;
    bool paceRead = false;
    const int pace = parser.value(paceOption).toInt(&paceRead);
    if (!paceRead || pace < 0 || pace > longestPace)
        return usageFault(QStringLiteral("--pace takes a whole number of milliseconds from 0 "
                                         "to %1, not ")
                              .arg(longestPace) +
                          parser.value(paceOption));
    const bool onScreen = parser.isSet(showOption);
    if ((onScreen || parser.isSet(paceOption)) && !parser.isSet(scriptOption))
        return usageFault(QStringLiteral("--show and --pace go with --script"));
    const QByteArray scriptFile = parser.value(scriptOption).toLocal8Bit();
    const char* scriptPath = parser.isSet(scriptOption) ? scriptFile.constData() : nullptr;

    if (scriptPath && !onScreen) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
               qEnvironmentVariableIsEmpty("DISPLAY") &&
               qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "%s: no display available; run it headless with --script FILE (%s)\n",
                     argv[0], qPrintable(headlessHint(about)));
        return 1;
    } else if (!headlessPlatform() && !displayReachable(argc, argv)) {
        const char* variable =
            qEnvironmentVariableIsEmpty("DISPLAY") ? "WAYLAND_DISPLAY" : "DISPLAY";
        std::fprintf(stderr,
                     "%s: cannot open a window: the display %s=%s does not answer. Run it on "
                     "a desktop, or headless with --script FILE (%s)\n",
                     argv[0], variable, qgetenv(variable).constData(),
                     qPrintable(headlessHint(about)));
        return 1;
    }

    QString script;
    if (scriptPath && !readScript(scriptPath, script)) {
        std::fprintf(stderr, "%s: cannot read the script %s\n", argv[0], scriptPath);
        return 2;
    }

    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    Runtime runtime(QString::fromUtf8(title));
    runtime.setAbout(about);
    const std::shared_ptr<void> program = makeProgram(runtime);
    // A file that cannot be opened shows the error box, and the program goes on as it
    // started.
    const auto openAtStart = [&] {
        if (parser.isSet(openOption) && !runtime.ended())
            runtime.openFile(parser.value(openOption));
    };

    if (scriptPath) {
        ScriptDriver driver(
            runtime, script, [](const QString& line) { printLine(stdout, line); },
            [](const QString& line) { printLine(stderr, line); });
        driver.setPace(pace, onScreen);
        runtime.attachScript(&driver);
        const auto detach = qScopeGuard([&runtime] { runtime.attachScript(nullptr); });
        runtime.start();
        openAtStart();
        if (onScreen && !runtime.ended())
            placeAgainWhenFramed(runtime);
        driver.runToEnd();
        return runtime.exitStatus();
    }
    runtime.start();
    openAtStart();
    if (runtime.ended())
        return runtime.exitStatus();
    placeAgainWhenFramed(runtime);
    const int status = app.exec();
    runtime.widgetWindows().stopAll(); // however the event loop ended
    return status;
}

} // namespace display
