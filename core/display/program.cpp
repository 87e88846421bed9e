#include "program.h"

#include "runtime.h"
#include "script.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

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

bool headlessPlatform()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return platform.startsWith("offscreen") || platform.startsWith("minimal");
}

} // namespace

std::unique_ptr<QTranslator> qtTranslator(const QLocale& locale)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

int runProgram(int argc, char** argv, const char* title, const ProgramFactory& makeProgram)
{
    const char* scriptPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            scriptPath = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--script FILE]\n", argv[0]);
            return 2;
        }
    }

    if (scriptPath) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
               qEnvironmentVariableIsEmpty("DISPLAY") &&
               qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr,
                     "%s: no display available; run it headless with --script FILE "
                     "(see examples/ and the README)\n",
                     argv[0]);
        return 1;
    } else if (!headlessPlatform() && !displayReachable(argc, argv)) {
        const char* variable =
            qEnvironmentVariableIsEmpty("DISPLAY") ? "WAYLAND_DISPLAY" : "DISPLAY";
        std::fprintf(stderr,
                     "%s: cannot open a window: the display %s=%s does not answer. Run it on "
                     "a desktop, or headless with --script FILE (see examples/ and the "
                     "README)\n",
                     argv[0], variable, qgetenv(variable).constData());
        return 1;
    }

    QString script;
    if (scriptPath && !readScript(scriptPath, script)) {
        std::fprintf(stderr, "%s: cannot read the script %s\n", argv[0], scriptPath);
        return 2;
    }

    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const std::unique_ptr<QTranslator> qtTexts = qtTranslator(QLocale());
    if (qtTexts)
        QCoreApplication::installTranslator(qtTexts.get());
    Runtime runtime(QString::fromUtf8(title));
    const std::shared_ptr<void> program = makeProgram(runtime);

    if (scriptPath) {
        ScriptDriver driver(
            runtime, script, [](const QString& line) { printLine(stdout, line); },
            [](const QString& line) { printLine(stderr, line); });
        runtime.attachScript(&driver);
        runtime.start();
        driver.runToEnd();
        runtime.attachScript(nullptr);
        return runtime.exitStatus();
    }
    runtime.start();
    if (runtime.ended())
        return runtime.exitStatus();
    placeAgainWhenFramed(runtime);
    return app.exec();
}

} // namespace display
