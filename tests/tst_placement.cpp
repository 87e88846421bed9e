// Where the windows beyond the classic ones open on a classroom's screens. Every program
// plays a script on a private X server (Xvfb) under a window manager (openbox), with
// --script --show as a teacher would on a projector, at 1366 × 768 and 1920 × 1080 and at
// twice the scale on 2732 × 1536 and 3840 × 2160: it opens each window of its menus, and
// `geometry` reports where each landed. Each lies whole on the screen, clear of the
// panel's buttons and boxes, and none on another's corner. With DYNLAB_SCREENSHOTS naming
// a folder, a picture of each screen with every window open is saved there (see
// tools/screenshots).
//
// And a window's place and size are remembered between two runs of a program on the
// desktop, while a run driven by a script neither reads nor writes them.

#include "planix.h"

#include "display/controls.h"
#include "display/form.h"
#include "display/runtime.h"
#include "display/script.h"

#include <QDir>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

struct Screen {
    const char* name;
    QSize size; // in the screen's own pixels
    int scale;  // QT_SCALE_FACTOR
};
const Screen screens[] = {
    {"1366x768", {1366, 768}, 1},
    {"1920x1080", {1920, 1080}, 1},
    {"2732x1536 at scale 2", {2732, 1536}, 2},
    {"3840x2160 at scale 2", {3840, 2160}, 2},
};

// The windows beyond the classic ones: the menu entry that opens each, the window's name,
// and the programs whose menus have it (every program when none is named).
struct LabWindow {
    const char* entry;
    const char* window;
    QStringList programs;
};
const QStringList varekBuilds{"varek", "varek1", "varek2", "varek3"};
const LabWindow labWindows[] = {
    {"cicli", "finestracicli", {}},
    {"lyapunov", "finestralyapunov", {}},
    {"esplorabif", "esplorabif",
     QStringList{"planix", "parvola", "pairex", "slopex"} + varekBuilds},
    {"esplorabacino", "esplorabacino", QStringList{"pairex"} + varekBuilds},
    {"ritratto", "ritratto", {}},
    {"puntibif", "finestrapuntibif",
     QStringList{"planix", "parvola", "pairex", "slopex"} + varekBuilds},
    {"guida", "finestraguida", {}},
};

QString panelOf(const QString& program)
{
    return program == QLatin1String("voltaro") ? QStringLiteral("Gestione")
                                               : QStringLiteral("mainpanel");
}

QStringList windowsOf(const QString& program)
{
    QStringList names;
    for (const LabWindow& w : labWindows)
        if (w.programs.isEmpty() || w.programs.contains(program))
            names << QString::fromLatin1(w.window);
    return names;
}

QString entryOf(const QString& window)
{
    for (const LabWindow& w : labWindows)
        if (window == QLatin1String(w.window))
            return QString::fromLatin1(w.entry);
    return {};
}

// A private X server of one size with a window manager on it; stopped when destroyed.
class XServer {
public:
    ~XServer() { stop(); }

    // Empty when it started; else why not.
    QString start(QSize size)
    {
        stop();
        size_ = size;
        xvfb_.setProgram(QStringLiteral(XVFB));
        xvfb_.setArguments({"-displayfd", "1", "-screen", "0",
                            QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                            "-nolisten", "tcp"});
        xvfb_.start();
        if (!xvfb_.waitForStarted())
            return QStringLiteral("Xvfb did not start");
        QByteArray number;
        while (!number.contains('\n') && xvfb_.waitForReadyRead(10000))
            number += xvfb_.readAllStandardOutput();
        if (number.trimmed().isEmpty())
            return QStringLiteral("Xvfb gave no display: ") + xvfb_.readAllStandardError();
        display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        manager_.setProcessEnvironment(env);
        manager_.setProgram(QStringLiteral(OPENBOX));
        manager_.start();
        if (!manager_.waitForStarted())
            return QStringLiteral("openbox did not start");
        // Until it manages the screen: it announces itself on the root window.
        const QString xprop = QStandardPaths::findExecutable("xprop");
        for (int i = 0; i < 100; ++i) {
            if (xprop.isEmpty()) {
                QTest::qWait(2000);
                break;
            }
            QProcess ask;
            ask.setProcessEnvironment(env);
            ask.start(xprop, {"-root", "_NET_SUPPORTING_WM_CHECK"});
            ask.waitForFinished(5000);
            if (ask.readAllStandardOutput().contains("window id"))
                break;
            QTest::qWait(100);
        }
        return {};
    }
    void stop()
    {
        for (QProcess* p : {&manager_, &xvfb_}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000)) {
                    p->kill();
                    p->waitForFinished(5000);
                }
            }
        }
        display_.clear();
    }
    bool runs(QSize size) const { return !display_.isEmpty() && size == size_; }
    const QString& display() const { return display_; }

private:
    QProcess xvfb_, manager_;
    QString display_;
    QSize size_;
};

// Lines "NAME: LEFT TOP WIDTH HEIGHT" in twips, as rectangles in pixels.
QMap<QString, QRect> placesIn(const QString& output)
{
    QMap<QString, QRect> places;
    for (const QString& line : output.split('\n')) {
        const QStringList parts = line.simplified().split(' ');
        if (parts.size() != 5 || !parts[0].endsWith(':'))
            continue;
        int twips[4];
        bool all = true;
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            twips[i] = parts[i + 1].toInt(&ok);
            all = all && ok;
        }
        if (all)
            places.insert(parts[0].chopped(1),
                          QRect(twips[0] / 15, twips[1] / 15, twips[2] / 15, twips[3] / 15));
    }
    return places;
}

} // namespace

class TestPlacement : public QObject {
    Q_OBJECT

private slots:
    void onClassroomScreens_data()
    {
        QTest::addColumn<QString>("binary");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("scale");
        const QStringList programs =
            QString::fromUtf8(PROGRAMS).split(QLatin1Char(','), Qt::SkipEmptyParts);
        QVERIFY(programs.size() >= 9);
        for (const Screen& screen : screens)
            for (const QString& entry : programs) {
                const qsizetype equals = entry.indexOf(QLatin1Char('='));
                const QString program = entry.left(equals);
                QTest::newRow(qPrintable(program + QStringLiteral(" on ") + screen.name))
                    << entry.mid(equals + 1) << program << screen.size << screen.scale;
            }
    }
    void onClassroomScreens()
    {
        if (QByteArray(XVFB).isEmpty() || QByteArray(OPENBOX).isEmpty())
            QSKIP("no Xvfb or openbox here");
        QFETCH(QString, binary);
        QFETCH(QString, program);
        QFETCH(QSize, screen);
        QFETCH(int, scale);
        if (!server_.runs(screen)) {
            const QString why = server_.start(screen);
            QVERIFY2(why.isEmpty(), qPrintable(why));
        }

        const QString panel = panelOf(program);
        const QStringList windows = windowsOf(program);
        QString script = QStringLiteral("geometry %1\n").arg(panel);
        for (const QString& window : windows)
            script += QStringLiteral("click %1\ngeometry %2\n").arg(entryOf(window), window);
        const QString pictures = qEnvironmentVariable("DYNLAB_SCREENSHOTS");
        // A moment with every window open, for the picture of the screen.
        if (!pictures.isEmpty())
            script += QStringLiteral("idle\nidle\nidle\n");
        QTemporaryDir home;
        QFile file(home.filePath("placement.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(script.toUtf8());
        file.close();

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", server_.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("XDG_CONFIG_HOME", home.path()); // never the user's own settings
        if (scale != 1)
            env.insert("QT_SCALE_FACTOR", QString::number(scale));
        else
            env.remove("QT_SCALE_FACTOR");
        run.setProcessEnvironment(env);
        QStringList arguments{"--script", file.fileName(), "--show"};
        if (!pictures.isEmpty())
            arguments << "--pace"
                      << "1000";
        run.start(binary, arguments);
        QVERIFY(run.waitForStarted());
        QString output;
        if (!pictures.isEmpty()) {
            // Every window reported: the screen is pictured while the script waits.
            while (placesIn(output).size() < windows.size() + 1 && run.waitForReadyRead(60000))
                output += QString::fromUtf8(run.readAllStandardOutput());
            QProcess grab;
            QProcessEnvironment grabEnv = env;
            grabEnv.remove("QT_SCALE_FACTOR");
            grab.setProcessEnvironment(grabEnv);
            QDir().mkpath(pictures);
            const QString name = QStringLiteral("%1-%2x%3.png")
                                     .arg(program)
                                     .arg(screen.width())
                                     .arg(screen.height());
            grab.start(QStringLiteral(GRAB_SCREEN), {QDir(pictures).filePath(name)});
            QVERIFY(grab.waitForFinished(30000));
        }
        QVERIFY(run.waitForFinished(120000));
        output += QString::fromUtf8(run.readAllStandardOutput());
        const QString errors = QString::fromUtf8(run.readAllStandardError());
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                 qPrintable(errors));

        const QMap<QString, QRect> places = placesIn(output);
        const QRect onScreen(QPoint(0, 0), screen / scale);
        QVERIFY2(places.contains(panel), qPrintable(output));
        const QRect controls = places.value(panel);
        QVERIFY2(onScreen.contains(controls), qPrintable(output));
        QList<QPoint> corners;
        for (const QString& window : windows) {
            QVERIFY2(places.contains(window), qPrintable(window + "\n" + output));
            const QRect frame = places.value(window);
            QVERIFY2(onScreen.contains(frame), qPrintable(window + " off the screen\n" + output));
            QVERIFY2(!frame.intersects(controls),
                     qPrintable(window + " over the panel\n" + output));
            QVERIFY2(!corners.contains(frame.topLeft()),
                     qPrintable(window + " on another window's corner\n" + output));
            corners << frame.topLeft();
        }
    }

    // A window moved and resized on the desktop opens there in the program's next run;
    // a run driven by a script opens it where it opens the first time, and leaves what
    // was remembered as it was.
    void rememberedPlaces()
    {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        const QString settingsFile =
            QSettings(QStringLiteral("dynlab"), QCoreApplication::applicationName()).fileName();
        QVERIFY2(settingsFile.startsWith(config.path()), qPrintable(settingsFile));

        struct Run {
            explicit Run(bool scripted)
                : runtime(QStringLiteral("planix")),
                  driver(
                      runtime, QString(), [](const QString&) {}, [](const QString&) {})
            {
                if (scripted)
                    runtime.attachScript(&driver);
                program = std::make_unique<planix::Planix>(runtime);
                runtime.start();
            }
            ~Run()
            {
                program.reset();
                runtime.attachScript(nullptr);
            }
            QWidget* open(const char* entry, const char* window)
            {
                runtime.findForm("mainpanel")
                    ->findMenu(QString::fromLatin1(entry))
                    ->action()
                    ->trigger();
                return runtime.widgetWindows().window(QString::fromLatin1(window));
            }
            display::Runtime runtime;
            display::ScriptDriver driver;
            std::unique_ptr<planix::Planix> program;
        };

        QRect first;
        {
            Run desktop(false);
            QWidget* cicli = desktop.open("cicli", "finestracicli");
            QVERIFY(cicli && cicli->isVisible());
            first = cicli->geometry();
            cicli->move(first.topLeft() + QPoint(13, 17));
            cicli->resize(first.size() - QSize(40, 30));
            cicli->close(); // remembered as it is closed
        }
        const QRect moved(first.topLeft() + QPoint(13, 17), first.size() - QSize(40, 30));
        {
            Run desktop(false);
            QWidget* cicli = desktop.open("cicli", "finestracicli");
            QCOMPARE(cicli->pos(), moved.topLeft());
            QCOMPARE(cicli->size(), moved.size());
        }
        const QByteArray remembered = [&] {
            QFile f(settingsFile);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(remembered.contains("finestracicli"));
        {
            Run scripted(true);
            QWidget* cicli = scripted.open("cicli", "finestracicli");
            QCOMPARE(cicli->geometry(), first);
            cicli->move(cicli->pos() + QPoint(50, 50));
            cicli->close();
        }
        QFile f(settingsFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), remembered);
    }

private:
    XServer server_;
};

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
