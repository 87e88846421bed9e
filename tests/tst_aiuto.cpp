// The menu "?" of every program as a student meets it. Started as a process and driven by
// a script: "Guida" opens the guide's window at the program's start page, and
// "Informazioni" shows the program's name, the version --version prints, the map --help
// shows, the licence and where the guide and the examples are. In one process: F1 from
// the panel opens the guide, "?" is the menu after "Esporta", and no guide's window is
// built before it is first wanted.

#include "pairex/pairex.h"
#include "parvola/parvola.h"
#include "planix/planix.h"
#include "slopex/slopex.h"
#include "varek/varek.h"
#include "voltaro/voltaro.h"

#include "aiuto/aiuto.h"

#include "headlessrun.h"
#include "session.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {

QMap<QString, QString> programPaths() { return testsupport::programPaths(PROGRAMS); }

// The programs, each with the folder of its guide and its examples.
const QList<std::pair<QString, QString>> programs = {
    {"planix", "planix"},   {"pairex", "pairex"},   {"slopex", "slopex"},
    {"parvola", "parvola"}, {"voltaro", "voltaro"}, {"varek", "varek"},
    {"varek1", "varek"},    {"varek2", "varek"},    {"varek3", "varek"},
};

QStringList linesOf(const QString& text) { return text.split('\n', Qt::SkipEmptyParts); }

// The map as --help shows it: the line after the description that ends "for the map".
QString mapOfHelp(const QString& help)
{
    const QStringList lines = help.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].endsWith(QLatin1String(", for the map")))
            return lines[i + 1].trimmed();
    return {};
}

QString answerOf(const QString& binary, const QString& option)
{
    QProcess process;
    process.start(binary, {option});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A program built in this process, headless, with its panel.
struct Started {
    virtual ~Started() = default;
    testsupport::Session session;
    explicit Started(const char* title) : session(title) {}
};

template <typename P> struct StartedProgram : Started {
    template <typename... A>
    explicit StartedProgram(const char* title, A&&... args)
        : Started(title), program(session.runtime, std::forward<A>(args)...)
    {
        testsupport::pinLocale(testsupport::Locale::Italian);
        session.runtime.start();
    }
    P program;
};

std::unique_ptr<Started> start(const QString& name)
{
    if (name == "planix")
        return std::make_unique<StartedProgram<planix::Planix>>(planix::title);
    if (name == "pairex")
        return std::make_unique<StartedProgram<pairex::Pairex>>(pairex::title);
    if (name == "slopex")
        return std::make_unique<StartedProgram<slopex::Slopex>>(slopex::title);
    if (name == "parvola")
        return std::make_unique<StartedProgram<parvola::Parvola>>(parvola::title);
    if (name == "voltaro")
        return std::make_unique<StartedProgram<voltaro::Voltaro>>(voltaro::title);
    for (const varek::Build& build : varek::builds)
        if (name == build.title)
            return std::make_unique<StartedProgram<varek::Varek>>(build.title, build);
    return nullptr;
}

// The window of the guide, if one has been built.
QWidget* guideWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("finestraguida"))
            return w;
    return nullptr;
}

} // namespace

class TestAiuto : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void guideAndInformation_data()
    {
        QTest::addColumn<QString>("binary");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("guide");
        const QMap<QString, QString> paths = programPaths();
        QCOMPARE(paths.size(), programs.size());
        for (const auto& [name, guide] : programs)
            QTest::newRow(qPrintable(name)) << paths.value(name) << name << guide;
    }

    void guideAndInformation()
    {
        QFETCH(QString, binary);
        QFETCH(QString, name);
        QFETCH(QString, guide);
        const testsupport::Run run = testsupport::runHeadless(
            binary,
            "print aiuto\nclick guida\nprint finestraguida\nprint testoguida\n"
            "click informazioni\n",
            "it_IT.UTF-8");
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QString());
        const QStringList out = linesOf(run.out);
        QVERIFY2(out.size() >= 6, qPrintable(run.out));
        QCOMPARE(out[0], QString("aiuto: ?"));
        QCOMPARE(out[1], "finestraguida: Guida di " + name);
        QCOMPARE(out[2], QString("testoguida: Guida di %1 (%1/index.html)").arg(guide));

        // The box: the program and the version --version prints, the map --help shows,
        // the licence, the guide and the examples where this build finds them.
        const QString version = linesOf(answerOf(binary, "--version")).value(0);
        QCOMPARE(version, name + " " + QString(PROJECT_VERSION) + " (dynlab)");
        QCOMPARE(out[3], "msgbox: " + version);
        const QString box = out.mid(3).join('\n');
        const QString map = mapOfHelp(answerOf(binary, "--help"));
        QVERIFY(!map.isEmpty());
        QVERIFY2(out.contains(map), qPrintable(box));
        QVERIFY(box.contains("GNU General Public License, versione 3 o (a scelta) successiva"));
        QVERIFY2(
            box.contains(QRegularExpression(
                "\nGuida \\(menu \"\\?\", \"Guida\", o il tasto F1\\): /\\S*/share/dynlab/guida/" +
                guide + "\n")),
            qPrintable(box));
        QVERIFY2(box.contains(QRegularExpression("\nEsempi \\(da eseguire con --script\\): /\\S*/" +
                                                 guide + "$")),
                 qPrintable(box));
    }

    // F1 from the panel opens the guide's window, which no program builds at start-up;
    // the menu "?" follows "Esporta" on the panel's menu bar.
    void f1_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("guide");
        for (const auto& [name, guide] : programs)
            QTest::newRow(qPrintable(name)) << name << guide;
    }

    void f1()
    {
        QFETCH(QString, name);
        QFETCH(QString, guide);
        const std::unique_ptr<Started> s = start(name);
        QVERIFY(s);
        QVERIFY(!guideWindow());
        QVERIFY(QApplication::topLevelWidgets().size() > 0);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!w->findChild<QTextBrowser*>());

        QWidget* panel = s->session.runtime.startupForm().window();
        const QMenuBar* bar = panel->findChild<QMenuBar*>();
        QVERIFY(bar);
        QStringList menus;
        for (const QAction* a : bar->actions())
            menus << a->text();
        QVERIFY2(menus.size() >= 2, qPrintable(menus.join('|')));
        QCOMPARE(menus.mid(menus.size() - 2), (QStringList{"Esporta", "?"}));

        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel));
        QTest::keyClick(panel, Qt::Key_F1);
        QWidget* window = guideWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(s->session.errors, QString());
        QCOMPARE(s->session.shown("testoguida"), QString("Guida di %1 (%1/index.html)").arg(guide));

        // "Inizio" brings back the start page from another page; F1 shows the window
        // again once it was closed.
        auto* text = window->findChild<QTextBrowser*>("testoguida");
        text->setSource(QUrl::fromLocalFile(aiuto::guideFolder(guide) + "/esercizi.html"));
        s->session.run("click finestraguida.guidainizio");
        QCOMPARE(s->session.shown("testoguida"), QString("Guida di %1 (%1/index.html)").arg(guide));
        window->hide();
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel));
        QTest::keyClick(panel, Qt::Key_F1);
        QVERIFY(window->isVisible());
    }

    // On a real display: the guide's window shown at a size that fits the screen, its page
    // drawn.
    // Where DYNLAB_SCREENSHOTS names a folder, the screen is saved there to be looked at.
    void onScreen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("planix") << "planix";
        QTest::newRow("parvola") << "parvola";
        QTest::newRow("voltaro") << "voltaro";
    }

    void onScreen()
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP("needs a display");
        QFETCH(QString, name);
        const std::unique_ptr<Started> s = start(name);
        QWidget* panel = s->session.runtime.startupForm().window();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        s->session.run("click guida");
        QWidget* window = guideWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::qWait(300); // the window manager's frame
        // Its size fits the screen (where it opens is the placement's, tried with it).
        const QSize screen = window->screen()->availableSize();
        const QSize framed = window->frameGeometry().size();
        QVERIFY2(framed.width() <= screen.width() && framed.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                .arg(framed.width())
                                .arg(framed.height())
                                .arg(screen.width())
                                .arg(screen.height())));
        // The page is drawn: text in more than one shade over the browser's background.
        const QImage shown = window->findChild<QTextBrowser*>("testoguida")->grab().toImage();
        QSet<QRgb> shades;
        for (int y = 0; y < shown.height(); y += 3)
            for (int x = 0; x < shown.width(); x += 3)
                shades.insert(shown.pixel(x, y));
        QVERIFY(shades.size() > 8);
        const QString folder = qEnvironmentVariable("DYNLAB_SCREENSHOTS");
        if (!folder.isEmpty())
            QVERIFY(window->screen()->grabWindow(0).save(
                QStringLiteral("%1/guida-%2-scala%3.png")
                    .arg(folder, name, qEnvironmentVariable("QT_SCALE_FACTOR", "1"))));
    }
};

QTEST_MAIN(TestAiuto)
#include "tst_aiuto.moc"
