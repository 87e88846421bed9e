// "Velocità del Loop", as a student meets it in the programs with a Loop: the Loop steps
// at the pace chosen, through the script driver and through the real widgets alike;
// input that comes while it waits for its next step is handled at once; "massima" gives
// the Loop back as it always ran; the check mark follows the choice; a script ends
// whatever the pace.

#include "session.h"

#include "builds.h"
#include "pairex.h"
#include "parvola.h"
#include "planix.h"
#include "varek.h"

#include "display/program.h"

#include <QAction>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using testsupport::Locale;

namespace {

enum class Input { Script, Widgets };

struct ProgramRow {
    const char* title;
    display::ProgramFactory factory;
};

template <typename Program> display::ProgramFactory factory()
{
    return [](display::Runtime& runtime) { return std::make_shared<Program>(runtime); };
}

ProgramRow programNamed(const QString& name)
{
    if (name == QLatin1String("planix"))
        return {planix::title, factory<planix::Planix>()};
    if (name == QLatin1String("parvola"))
        return {parvola::title, factory<parvola::Parvola>()};
    if (name == QLatin1String("pairex"))
        return {pairex::title, factory<pairex::Pairex>()};
    const varek::Build& build = varek::builds[0];
    return {build.title, [&build](display::Runtime& runtime) {
                return std::make_shared<varek::Varek>(runtime, build);
            }};
}

const QStringList choices{"velocitamassima", "velocita1000", "velocita100", "velocita10"};

// A program started headless in an Italian locale, driven by script or by its widgets.
struct Lab : testsupport::Session {
    explicit Lab(const QString& name) : Lab(programNamed(name)) {}
    explicit Lab(const ProgramRow& row) : Session(row.title)
    {
        testsupport::pinLocale(Locale::Italian);
        program = row.factory(runtime);
        runtime.start();
    }

    display::Form& panel() { return runtime.startupForm(); }
    // The counter as the panel shows it.
    int steps() { return panel().textBox("iterazioni").text().toInt(); }

    void choose(const QString& entry, Input input)
    {
        if (input == Input::Script)
            run("click " + entry);
        else
            panel().findMenu(entry)->action()->trigger();
    }
    void clickButton(const QString& name)
    {
        QTest::mouseClick(panel().findControl(name)->widget(), Qt::LeftButton);
    }
    // Loop clicked on the panel, the input of `during` coming as its timers fire, until
    // the Loop has ended; its hand-overs pass meanwhile with no script input.
    void loopByWidgets(const std::function<void()>& during)
    {
        driver.append("idle 100000000");
        during();
        clickButton("loop");
    }

    std::shared_ptr<void> program;
};

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

} // namespace

Q_DECLARE_METATYPE(Input)

class TestVelocita : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // Over at least half a second the counter advances at the pace chosen, within a
    // loose half to one and a half times: what a student watching the orbit sees.
    void pacedLoopKeepsThePace_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<Input>("input");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("perSecond");
        QTest::addColumn<double>("duration");
        QTest::newRow("planix, 100 a second, script")
            << "planix" << Input::Script << "velocita100" << 100 << 0.6;
        QTest::newRow("planix, 10 a second, widgets")
            << "planix" << Input::Widgets << "velocita10" << 10 << 1.0;
        QTest::newRow("parvola, 1000 a second, script")
            << "parvola" << Input::Script << "velocita1000" << 1000 << 0.5;
        QTest::newRow("parvola, 100 a second, widgets")
            << "parvola" << Input::Widgets << "velocita100" << 100 << 0.6;
        QTest::newRow("pairex, 100 a second, script")
            << "pairex" << Input::Script << "velocita100" << 100 << 0.6;
        QTest::newRow("varek, 1000 a second, widgets")
            << "varek" << Input::Widgets << "velocita1000" << 1000 << 0.5;
    }
    void pacedLoopKeepsThePace()
    {
        QFETCH(QString, program);
        QFETCH(Input, input);
        QFETCH(QString, entry);
        QFETCH(int, perSecond);
        QFETCH(double, duration);
        Lab lab(program);
        lab.choose(entry, input);
        QElapsedTimer clock;
        clock.start();
        if (input == Input::Script) {
            // The script's idle counts the Loop's hand-overs, one a step.
            const int handOvers = qRound(perSecond * duration);
            lab.run(QString("click loop\nidle %1\nclick stop").arg(handOvers));
            QCOMPARE(lab.steps(), handOvers + 1);
        } else {
            lab.loopByWidgets([&] {
                QTimer::singleShot(int(duration * 1000), [&] { lab.clickButton("stop"); });
            });
        }
        const double elapsed = seconds(clock);
        QVERIFY2(elapsed >= 0.5, qPrintable(QString::number(elapsed)));
        const double rate = lab.steps() / elapsed;
        QVERIFY2(rate >= 0.5 * perSecond && rate <= 1.5 * perSecond,
                 qPrintable(QString("%1 steps in %2 s").arg(lab.steps()).arg(elapsed)));
        QVERIFY(lab.errors.isEmpty());
        QVERIFY(!lab.runtime.ended());
    }

    // At 10 steps a second the Loop waits a tenth of a second between steps; a click
    // that comes meanwhile is handled then and there: Itera adds its step at once, and
    // Stop ends the Loop without another step.
    void inputDuringTheWaitIsHandledAtOnce_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("planix") << "planix";
        QTest::newRow("parvola") << "parvola";
    }
    void inputDuringTheWaitIsHandledAtOnce()
    {
        QFETCH(QString, program);
        Lab lab(program);
        lab.choose("velocita10", Input::Widgets);
        // The Loop's steps are due at 0, 100, 200, 300 ms...: the clicks come halfway.
        constexpr int iteraAt = 150, stopAt = 350;
        QElapsedTimer clock;
        int beforeItera = -1, afterItera = -1, atStop = -1;
        qint64 iteraLate = -1, stopLate = -1, stopped = -1;
        lab.loopByWidgets([&] {
            QTimer::singleShot(iteraAt, Qt::PreciseTimer, [&] {
                iteraLate = clock.elapsed() - iteraAt;
                beforeItera = lab.steps();
                lab.clickButton("next");
                afterItera = lab.steps();
            });
            QTimer::singleShot(stopAt, Qt::PreciseTimer, [&] {
                stopLate = clock.elapsed() - stopAt;
                atStop = lab.steps();
                lab.clickButton("stop");
                stopped = clock.elapsed();
            });
            clock.start();
        });
        const qint64 ended = clock.elapsed();
        // A wait that held input back would have taken the clicks only at the next step,
        // 50 ms after they came.
        QVERIFY2(iteraLate < 40 && stopLate < 40,
                 qPrintable(QString("late by %1 and %2 ms").arg(iteraLate).arg(stopLate)));
        // Steps at 0 and 100 ms, give or take one for a machine busy with other work.
        QVERIFY2(beforeItera >= 1 && beforeItera <= 3, qPrintable(QString::number(beforeItera)));
        QCOMPARE(afterItera, beforeItera + 1);
        QVERIFY(atStop > afterItera);
        QCOMPARE(lab.steps(), atStop);
        QVERIFY2(ended - stopped < 40, qPrintable(QString("%1 ms").arg(ended - stopped)));
    }

    // "esci" chosen while a slow Loop waits for its next step ends the program then and
    // there, Loop and all.
    void esciDuringTheWaitEndsTheProgram()
    {
        Lab lab("planix");
        lab.choose("velocita10", Input::Widgets);
        QElapsedTimer clock;
        qint64 chosen = -1;
        int steps = -1;
        lab.loopByWidgets([&] {
            QTimer::singleShot(150, Qt::PreciseTimer, [&] {
                steps = lab.steps();
                lab.panel().findMenu("esci")->action()->trigger();
                chosen = clock.elapsed();
            });
            clock.start();
        });
        QVERIFY(lab.runtime.ended());
        QCOMPARE(lab.runtime.exitStatus(), 0);
        QVERIFY2(clock.elapsed() - chosen < 40, qPrintable(QString::number(chosen)));
        // Steps at 0 and 100 ms, give or take one for a machine busy with other work.
        QVERIFY2(steps >= 1 && steps <= 3, qPrintable(QString::number(steps)));
    }

    // "massima" after a pace gives the Loop back unpaced: 30 steps take far less than
    // the 3 s they take at 10 a second, even in a build with the sanitizers.
    void massimaRestoresTheUnpacedLoop_data()
    {
        QTest::addColumn<Input>("input");
        QTest::addColumn<QStringList>("chosen");
        QTest::newRow("10, massima, script") << Input::Script << QStringList{"velocita10"};
        QTest::newRow("10, massima, widgets") << Input::Widgets << QStringList{"velocita10"};
        QTest::newRow("1000, 10, massima, script")
            << Input::Script << QStringList{"velocita1000", "velocita10"};
        QTest::newRow("1000, 10, massima, widgets")
            << Input::Widgets << QStringList{"velocita1000", "velocita10"};
    }
    void massimaRestoresTheUnpacedLoop()
    {
        QFETCH(Input, input);
        QFETCH(QStringList, chosen);
        Lab lab("planix");
        for (const QString& entry : chosen)
            lab.choose(entry, input);
        lab.choose("velocitamassima", input);
        QElapsedTimer clock;
        clock.start();
        lab.run("click loop\nidle 30\nclick stop");
        QCOMPARE(lab.steps(), 31);
        QVERIFY2(seconds(clock) < 1.5, qPrintable(QString::number(seconds(clock))));
    }

    // One choice at a time carries the check mark, "massima" at start; choosing the
    // checked one again keeps it.
    void checkMarkFollowsTheChoice_data()
    {
        QTest::addColumn<Input>("input");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("checked");
        for (const Input input : {Input::Script, Input::Widgets}) {
            const char* way = input == Input::Script ? "script" : "widgets";
            QTest::addRow("at start, %s", way) << input << QStringList{} << "velocitamassima";
            QTest::addRow("100, %s", way) << input << QStringList{"velocita100"} << "velocita100";
            QTest::addRow("1000 then 10, %s", way)
                << input << QStringList{"velocita1000", "velocita10"} << "velocita10";
            QTest::addRow("10 twice, %s", way)
                << input << QStringList{"velocita10", "velocita10"} << "velocita10";
            QTest::addRow("100 then massima, %s", way)
                << input << QStringList{"velocita100", "velocitamassima"} << "velocitamassima";
        }
    }
    void checkMarkFollowsTheChoice()
    {
        QFETCH(Input, input);
        QFETCH(QStringList, chosen);
        QFETCH(QString, checked);
        Lab lab("parvola");
        for (const QString& entry : chosen)
            lab.choose(entry, input);
        const QString captions[] = {"massima", "1000 passi al secondo", "100 passi al secondo",
                                    "10 passi al secondo"};
        QString expected, printed;
        for (int i = 0; i < choices.size(); ++i) {
            const bool on = choices[i] == checked;
            expected += choices[i] + ": " + captions[i] + (on ? " [checked]" : "") + '\n';
            printed += lab.run("print " + choices[i]);
            const QAction* action = lab.panel().findMenu(choices[i])->action();
            QCOMPARE(action->isChecked(), on);
        }
        QCOMPARE(printed, expected);
    }

    // A script ends whatever the pace: when it runs out while a slow Loop waits, at
    // "esci", and with Loops nested in a paced one, which one Stop ends, or nested past
    // what the stack holds.
    void pacedLoopUnderAScript_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<QString>("output");
        QTest::addColumn<double>("waited"); // seconds, at least: the waits between steps
        QTest::newRow("the script runs out")
            << "click velocita10\nclick loop\nidle 3" << true << "" << 0.3;
        QTest::newRow("esci while the Loop waits")
            << "click velocita10\nclick loop\nidle 2\nclick esci\nprint iterazioni" << true << ""
            << 0.2;
        // The second Loop waits for its pace from its own first step; the first one, behind
        // its pace when the second ends, stops at once.
        QTest::newRow("a Loop in a Loop, one Stop")
            << "click velocita100\nclick loop\nidle 5\nclick loop\nidle 5\nclick stop\n"
               "print iterazioni"
            << false << "iterazioni: 12\n"
            << 0.1;
        QTest::newRow("Loops nested past the stack")
            << "click velocita1000\n" + QString("click loop\n").repeated(2000) +
                   "click stop\nprint iterazioni"
            << false << "iterazioni: 2000\n"
            << 0.0;
    }
    void pacedLoopUnderAScript()
    {
        QFETCH(QString, script);
        QFETCH(bool, ended);
        QFETCH(QString, output);
        QFETCH(double, waited);
        Lab lab("planix");
        QElapsedTimer clock;
        clock.start();
        QString out = lab.run(script);
        QVERIFY2(seconds(clock) >= waited * 0.95, qPrintable(QString::number(seconds(clock))));
        const int refused = int(out.count("error: Spazio dello stack esaurito\n"));
        out.remove("error: Spazio dello stack esaurito\n");
        QCOMPARE(out, output);
        QCOMPARE(lab.runtime.ended(), ended);
        QCOMPARE(lab.runtime.exitStatus(), 0);
        QVERIFY(lab.errors.isEmpty());
        if (script.count("click loop") > 1000)
            QVERIFY(refused > 0);
        else
            QCOMPARE(refused, 0);
    }
};

QTEST_MAIN(TestVelocita)
#include "tst_velocita.moc"
