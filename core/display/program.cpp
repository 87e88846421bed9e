#include "program.h"

#include "runtime.h"
#include "script.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <cstring>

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

} // namespace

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
                     "(see the README)\n",
                     argv[0]);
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
    return app.exec();
}

} // namespace display
