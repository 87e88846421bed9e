// The runtime's event rules: Change on every edit and every differing write (nested at
// once), errors trapped where the event entered, hand-overs, loading and the end.

#include "session.h"

#include "display/errors.h"

#include <QAction>
#include <QtTest>

using namespace display;
using testsupport::Session;

namespace {

// Builds a small program on the runtime, with a panel (text box, counter label, three buttons,
// check box, scroll bar, two menus) and a plot window, and drives it with scripted commands. The
// tests check when Change and Click fire, how errors are caught, how a loop that hands control
// back through doEvents takes one command per hand-over, and how forms load and the program ends.
// Toy declares both forms and wires each handler to write to its log, step count or load count.
// ToySession builds a Toy on the session's runtime and then starts it, so each test begins on a
// freshly wired program and compares the log, the printed output, the errors or the exit status.
ControlDesign scrollBar()
{
    ControlDesign d{"bar", ControlKind::ScrollBar, {}, 0, 1200, 3000, 240};
    // The range -5 to 5 is why `value bar 9` in scrollBarValueRaisesChange is refused with an
    // error while 3 is accepted.
    d.minimum = -5;
    d.maximum = 5;
    return d;
}

// A panel with a box, a counter label, buttons and a menu, and one plot window.
struct Toy {
    explicit Toy(Runtime& rt)
        : panel(rt.declareForm(
              {"panel",
               "Pannello",
               0,
               0,
               3000,
               1500,
               false,
               {textBoxAt("box", 0, 0, 1500, 300), labelAt("count", "0", 0, 400, 900, 300),
                buttonAt("loop", "Loop", 0, 800, 900, 300),
                buttonAt("stop", "Stop", 1000, 800, 900, 300),
                buttonAt("boom", "Boom", 2000, 800, 900, 300),
                checkBoxAt("flag", "flag", 2000, 0, 900, 300, 0), scrollBar()},
               {{"file", "&File", {{"esci", "&esci"}}},
                {"scelte", "scelte", {{"uno", "&uno"}, {"due", "&due"}}, false}}})),
          plot(rt.declareForm({"plot", "Grafico", 0, 1500, 3000, 1500, true})), runtime(rt)
    {
        // Logging begin and end around the handler shows nesting: setting "5a" writes "5" from
        // inside, so the log reads begin 5a, begin 5, end 5, end 5a.
        panel.wire<TextBox>("box").onChange = [this] {
            const QString t = panel.textBox("box").text();
            log << "begin " + t;
            if (t == "5a")
                panel.textBox("box").setText("5"); // re-enters at once
            log << "end " + t;
        };
        // Clearing stopped at entry lets a fresh click run again after an earlier Stop. Each step
        // counts, shows the count and hands over through doEvents, where one queued command runs.
        // A Loop click taken there nests a second loop, and because every level reads the same
        // stopped flag, one Stop ends them all.
        panel.wire<Button>("loop").onClick = [this] {
            stopped = false;
            do {
                // With the box set to "fail", the next step raises, which ends this click's event
                // and leaves the count at the last finished step.
                if (panel.textBox("box").text() == "fail")
                    raiseOverflow(); // the loop's own step fails
                ++steps;
                panel.label("count").setCaption(QString::number(steps));
                runtime.doEvents();
            } while (!stopped);
        };
        panel.wire<Button>("stop").onClick = [this] { stopped = true; };
        panel.wire<Button>("boom").onClick = [] { raiseOverflow(); };
        panel.wire<CheckBox>("flag").onClick = [this] { log << "flag"; };
        panel.wire<ScrollBar>("bar").onChange = [this] {
            log << "bar " + QString::number(panel.scrollBar("bar").value());
        };
        // Unloading the panel as well ends the runtime with status 0, even while a loop is
        // running, as exitDuringLoopEndsCleanly checks.
        panel.wire<MenuEntry>("esci").onClick = [this] {
            plot.unload();
            panel.unload();
        };
        // Counts loads so formsLoadOnFirstReference can see the plot load once, on its first use,
        // and not at declaration.
        plot.onLoad = [this] { ++plotLoads; };
        // Coordinates arrive already in the form's scale units, not in pixels.
        plot.onMouseDown = [this](int button, double x, double y) {
            log << QString("down %1 %2 %3").arg(button).arg(x).arg(y);
        };
        plot.onClick = [this] { log << "click"; };
        panel.wire<MenuEntry>("uno").onClick = [this] { log << "uno"; };
        panel.wire<MenuEntry>("due").onClick = [this] { log << "due"; };
        panel.wire<MenuEntry>("uno").onClick = [this] { log << "uno"; };
        panel.wire<MenuEntry>("due").onClick = [this] { log << "due"; };
    }

    Form& panel;
    Form& plot;
    // Kept so the loop's steps can call doEvents.
    Runtime& runtime;
    // The record that changeRule and the other tests compare against.
    QStringList log;
    int steps = 0;
    // Shared by every nested loop, so one Stop click ends all of them.
    bool stopped = false;
    int plotLoads = 0;
};

// The Session base is built first, so runtime exists when toy is built from it; start runs after
// Toy's constructor has wired every handler.
struct ToySession : Session {
    ToySession() : toy(runtime) { runtime.start(); }
    Toy toy;
};

} // namespace

class TestRuntime : public QObject {
    Q_OBJECT

private slots:
    void changeRule_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("one edit") << "set box 7" << QStringList{"begin 7", "end 7"};
        // The second write matches the current text, so no second Change is logged.
        QTest::newRow("identical write raises nothing")
            << "set box 7\nset box 7" << QStringList{"begin 7", "end 7"};
        QTest::newRow("write inside Change nests at once")
            << "set box 5a" << QStringList{"begin 5a", "begin 5", "end 5", "end 5a"};
        QTest::newRow("typing raises one Change a character")
            << "type box 12" << QStringList{"begin 1", "end 1", "begin 12", "end 12"};
        // Deleting two characters from "12" gives "1" and then "", one Change each.
        QTest::newRow("backspaces")
            << "set box 12\nback box 2"
            << QStringList{"begin 12", "end 12", "begin 1", "end 1", "begin ", "end "};
        QTest::newRow("empty text")
            << "set box 3\nset box" << QStringList{"begin 3", "end 3", "begin ", "end "};
    }
    void changeRule()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, log);
        ToySession s;
        s.run(script);
        QCOMPARE(s.toy.log, log);
    }

    void checkBoxValueRaisesClick()
    {
        ToySession s;
        // The click sets the box to 1, value 1 matches it and raises nothing, and value 0 differs,
        // so there are two clicks in the log and the box ends at 0.
        s.run("click flag\nvalue flag 1\nvalue flag 0");
        QCOMPARE(s.toy.log, QStringList({"flag", "flag"}));
        QCOMPARE(s.shown("flag"), QString("0"));
    }

    void scrollBarValueRaisesChange()
    {
        ToySession s;
        // The repeated 3 raises no Change, and 9 falls outside -5..5, so it is refused and the bar
        // stays at 3.
        const QString out = s.run("value bar 3\nvalue bar 3\nprint bar\nvalue bar 9\nprint bar");
        QCOMPARE(s.toy.log, QStringList({"bar 3"}));
        QCOMPARE(out,
                 QString("bar: 3\nerror: Chiamata di routine o argomento non valido\nbar: 3\n"));
    }

    void errorIsTrappedAndTheProgramGoesOn()
    {
        ToySession s;
        const QString out = s.run("set box 4\nclick boom\nprint box");
        QCOMPARE(out, QString("error: Overflow\nbox: 4\n"));
        QVERIFY(!s.runtime.ended());
    }

    // An error ends the event that raised it, not the Loop it arrived in: the loop took
    // "idle 2" at step 1, idled at step 2, took the failing click at step 3 and went on.
    void errorAbandonsOnlyItsOwnEvent()
    {
        ToySession s;
        const QString out =
            s.run("click loop\nidle 2\nclick boom\nprint count\nclick stop\nprint count");
        // Step 4's hand-over runs the first print. Step 5's takes the Stop, the loop ends, and the
        // last print runs idle.
        QCOMPARE(out, QString("error: Overflow\ncount: 4\ncount: 5\n"));
        QVERIFY(!s.runtime.ended());
    }

    void loopWhoseOwnStepFailsEnds()
    {
        ToySession s;
        const QString out = s.run("click loop\nset box fail\nprint count\nprint count");
        // The box changed at step 1's hand-over, the second step failed, and the prints
        // run idle, after the loop.
        QCOMPARE(out, QString("error: Overflow\ncount: 1\ncount: 1\n"));
        QVERIFY(!s.runtime.ended());
        // The loop resumes from steps 1, so its one step before the Stop brings the count to 2.
        QCOMPARE(s.run("set box 0\nclick loop\nclick stop\nprint count"), QString("count: 2\n"));
    }

    // Each Loop clicked while loops run nests one more inside them. Past what the stack
    // holds, a further one fails at its hand-over with the error box, and those already
    // running go on: every command still arrives, and one Stop ends them all.
    void nestedLoopsStopShortOfTheStack()
    {
        ToySession s;
        const int clicks = 20000;
        QString script;
        for (int i = 0; i < clicks; ++i)
            script += "click loop\n";
        const QString out = s.run(script + "print count\nclick stop\nprint count");
        QVERIFY(!s.runtime.ended());
        const int refused = int(out.count("error: Spazio dello stack esaurito\n"));
        QVERIFY(refused > 0);
        QVERIFY(refused < clicks - 50); // a good depth holds
        // One step before each hand-over, and one more in each refused loop before its
        // hand-over failed.
        const int steps = clicks + refused;
        QVERIFY(out.endsWith(QString("count: %1\ncount: %2\n").arg(steps).arg(steps + 1)));
        // Once the stack has unwound, a new Loop runs one step before Stop, so the count rises by
        // exactly one.
        QCOMPARE(s.run("click loop\nclick stop\nprint count"),
                 QString("count: %1\n").arg(steps + 2));
    }

    void oneCommandPerHandOver()
    {
        ToySession s;
        const QString out =
            s.run("click loop\nprint count\nidle 3\nprint count\nclick stop\nprint count");
        // Step 1's hand-over prints 1, idle 3 takes steps 2 to 4, step 5 prints 5, step 6 takes
        // Stop and the last print runs idle.
        QCOMPARE(out, QString("count: 1\ncount: 5\ncount: 6\n"));
    }

    void nestedLoopsEndWithOneStop()
    {
        ToySession s;
        const QString out = s.run("click loop\nclick loop\nclick stop\nprint count");
        // The outer loop's step 1 takes the second click, the inner loop's step 2 takes Stop, and
        // both exit when their doEvents returns.
        QCOMPARE(out, QString("count: 2\n"));
    }

    void scriptEndingInsideLoopEndsTheProgram()
    {
        ToySession s;
        s.run("click loop\nidle 5");
        // The script runs out while a loop is still handing over, and runToEnd must still finish
        // with status 0.
        s.driver.runToEnd();
        QVERIFY(s.runtime.ended());
        QCOMPARE(s.runtime.exitStatus(), 0);
    }

    void exitDuringLoopEndsCleanly()
    {
        ToySession s;
        s.run("click loop\nclick esci\nprint count");
        QVERIFY(s.runtime.ended());
        QCOMPARE(s.runtime.exitStatus(), 0);
        QCOMPARE(s.toy.steps, 1);
        QVERIFY(!s.toy.panel.window()->isVisible());
    }

    void badScriptStopsWithStatus2_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("unknown command") << "jump box";
        QTest::newRow("unknown control") << "click nothing";
        QTest::newRow("unknown form") << "pixel nowhere 0 0";
        QTest::newRow("not a number") << "move plot x 1";
        QTest::newRow("qualified unknown") << "print panel.nothing";
    }
    void badScriptStopsWithStatus2()
    {
        QFETCH(QString, script);
        ToySession s;
        // The appended line must never run: the bad first line stops everything, so the log stays
        // empty.
        s.run(script + "\nset box 1");
        QVERIFY(s.runtime.ended());
        QCOMPARE(s.runtime.exitStatus(), 2);
        QVERIFY(s.errors.startsWith("script line 1: "));
        QVERIFY(s.toy.log.isEmpty());
    }

    void printShowsEveryKind()
    {
        ToySession s;
        s.toy.panel.button("boom").setEnabled(false);
        // Each kind prints its own way: a label reached through its form is named panel.count, a
        // disabled button is marked, a menu entry keeps its &, and a form shows its caption.
        const QString out = s.run("set box 2,5\nprint box\nprint panel.count\nprint boom\nprint "
                                  "flag\nprint esci\nprint plot");
        QCOMPARE(out, QString("box: 2,5\npanel.count: 0\nboom: Boom [disabled]\nflag: 0\n"
                              "esci: &esci\nplot: Grafico\n"));
        s.run("click boom"); // a disabled button takes no click
        QVERIFY(s.errors.isEmpty());
    }

    // A menu entry's check mark is the program's: a click, through the menu's own
    // action or the script, runs the entry's handler and leaves the mark as it was.
    void menuCheckMarkIsTheProgramsOwn_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("byAction");
        QTest::newRow("checked, the menu's action") << true << true;
        QTest::newRow("checked, the script") << true << false;
        QTest::newRow("unchecked, the menu's action") << false << true;
        QTest::newRow("unchecked, the script") << false << false;
    }
    void menuCheckMarkIsTheProgramsOwn()
    {
        QFETCH(bool, checked);
        QFETCH(bool, byAction);
        ToySession s;
        MenuEntry& uno = s.toy.panel.menu("uno");
        uno.setChecked(true);
        // Setting true first means the false rows test a mark being cleared, not one that was
        // never set.
        uno.setChecked(checked);
        if (byAction)
            uno.action()->trigger();
        else
            s.run("click uno");
        QCOMPARE(s.toy.log, QStringList({"uno"}));
        QCOMPARE(uno.checked(), checked);
        QCOMPARE(uno.action()->isChecked(), checked);
        // Only the checked entry shows the box of a mark.
        QCOMPARE(uno.action()->isCheckable(), checked);
        QCOMPARE(s.run("print uno\nprint due"),
                 QString("uno: &uno%1\ndue: &due\n").arg(checked ? " [checked]" : ""));
    }

    void mouseInUserCoordinates()
    {
        ToySession s;
        s.toy.plot.scale(-1, 1, 1, -1);
        // The decimal comma in -0,25 is read as -0.25. Button 1 also logs a click, and button 2
        // does not.
        s.run("press plot 1 0.5 -0,25\npress plot 2 0 0");
        QCOMPARE(s.toy.log, QStringList({"down 1 0.5 -0.25", "click", "down 2 0 0"}));
    }

    void formsLoadOnFirstReference()
    {
        ToySession s;
        QCOMPARE(s.toy.plotLoads, 0);
        // Reading the caption and drawing both count as references, but only the first one loads
        // the form.
        s.toy.plot.caption();
        s.toy.plot.pset(0, 0);
        QCOMPARE(s.toy.plotLoads, 1);
        s.run("geometry plot");
        QCOMPARE(s.output, QString("plot: 0 1500 3000 1500\n"));
    }

    void closedPlotComesBackWithItsPicture()
    {
        ToySession s;
        Form& plot = s.toy.plot;
        plot.show();
        plot.scale(0, 0, 10, 10);
        plot.setForeColor(qbColor(12));
        plot.pset(5, 5);
        // Closing hides the plot without unloading it, so the next pset shows it again with the
        // earlier red point still at (5, 5).
        plot.closeBox();
        QVERIFY(!plot.window()->isVisible());
        QVERIFY(plot.isLoaded());
        plot.pset(6, 6);
        QVERIFY(plot.window()->isVisible());
        QCOMPARE(plot.picture().pixelAt(5, 5), toQRgb(qbColor(12)));
    }

    void closingThePanelEndsTheProgram()
    {
        ToySession s;
        s.toy.panel.closeBox();
        QVERIFY(s.runtime.ended());
    }

    void popupMenuTakesTheQueuedChoice()
    {
        ToySession s;
        // choose queues one answer for the next popup only, so the second popup chooses nothing.
        s.run("choose due");
        s.toy.panel.popupMenu(s.toy.panel.menu("scelte"));
        s.toy.panel.popupMenu(s.toy.panel.menu("scelte")); // none queued: nothing chosen
        QCOMPARE(s.toy.log, QStringList({"due"}));
        s.run("choose tre");
        // A queued name that matches no entry ends the program with status 2 when the popup is
        // raised through the runtime.
        s.runtime.raise([&] { s.toy.panel.popupMenu(s.toy.panel.menu("scelte")); });
        QCOMPARE(s.runtime.exitStatus(), 2);
    }

    void inputAndMessageBoxes()
    {
        ToySession s;
        // Queues a typed answer, then the default, then a cancel, in order. Once the queue is
        // empty, a box is cancelled, and every box is echoed with its prompt and default.
        s.run("answer 42\naccept\ncancel");
        QCOMPARE(s.runtime.inputBox("Quanto?", {}, "7"), QString("42"));
        QCOMPARE(s.runtime.inputBox("Quanto?", {}, "7"), QString("7"));
        QCOMPARE(s.runtime.inputBox("Quanto?", {}, "7"), QString());
        QCOMPARE(s.runtime.inputBox("Ancora?", {}, "1"), QString()); // none queued: cancel
        s.runtime.msgBox("Fatto");
        QCOMPARE(s.output,
                 QString("inputbox: Quanto? | 7\ninputbox: Quanto? | 7\n"
                         "inputbox: Quanto? | 7\ninputbox: Ancora? | 1\nmsgbox: Fatto\n"));
    }
};

QTEST_MAIN(TestRuntime)
#include "tst_runtime.moc"
