// The script driver's own reading of a script: numbers and counts taken whole and
// checked, and every command that reaches the program run inside the runtime's trap.

#include "session.h"

#include "display/conversions.h"
#include "display/errors.h"

#include <QtTest>

using namespace display;
using testsupport::Session;

namespace {

// A panel with a box, a check box and a scroll bar; a plot window that reports the
// pointer; a window whose Load fails.
struct Toy {
    // Declares the three forms on the runtime in member-initializer order. The handlers set in the
    // body capture this, so they write through this Toy's panel reference, and a Toy that is
    // copied keeps handlers that still point at the object they were set on.
    explicit Toy(Runtime& rt)
        : panel(rt.declareForm({"panel",
                                "Pannello",
                                0,
                                0,
                                3000,
                                1500,
                                false,
                                {textBoxAt("box", 0, 0, 1500, 300),
                                 checkBoxAt("flag", "flag", 2000, 0, 900, 300, 0), scrollBar()}})),
          plot(rt.declareForm({"plot", "Grafico", 0, 1500, 3000, 1500, true})),
          broken(rt.declareForm({"broken", "Rotto", 3000, 0, 1500, 1500, false}))
    {
        // The plot passes each pointer position into the box, so a test reads what the program
        // received from the box's text. Under the Italian locale singleText writes a comma, so a
        // pointer at x 1.5 shows as "1,5".
        plot.onMouseMove = [this](int, double x, double y) {
            panel.textBox("box").setText(singleText(float(x)) + " " + singleText(float(y)));
        };
        // The button is joined as a whole number, so "press plot 2.7 3 4" shows "down 2 3 4": the
        // fractional count has already become 2 when it reaches the handler.
        plot.onMouseDown = [this](int button, double x, double y) {
            panel.textBox("box").setText(QString("down %1 %2 %3").arg(button).arg(x).arg(y));
        };
        // Any command that makes this window load, such as print or geometry, meets an overflow
        // inside the runtime's trap.
        broken.onLoad = [] { raiseOverflow(); };
    }

    // The range -5 to 5 makes "value bar 40000" a fault inside the program. "value bar -1e10" is
    // refused earlier, because the driver cannot take it as a count.
    static ControlDesign scrollBar()
    {
        ControlDesign d{"bar", ControlKind::ScrollBar, {}, 0, 600, 3000, 240};
        d.minimum = -5;
        d.maximum = 5;
        return d;
    }

    Form& panel;
    Form& plot;
    Form& broken;
};

// The Session base is built before toy, so the runtime exists when Toy declares its forms. start()
// runs only in the body, after all three forms are declared.
struct ToySession : Session {
    ToySession() : toy(runtime) { runtime.start(); }
    Toy toy;
};

} // namespace

class TestScript : public QObject {
    Q_OBJECT

private slots:
    // Restores the C locale after every test, so the Italian locale pinned by one test does not
    // reach the tests that follow.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // A number the driver cannot take stops the script as an unknown command does,
    // naming its line, before anything of it reaches the program.
    void badNumbersStopTheScript_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        // Twenty nines in the exponent give "number out of range". A value that is a valid double
        // but lies outside 32 bits, such as 1e10 or -3e9, instead gives "count out of range".
        const QString huge = "1e" + QString(20, '9');
        QTest::newRow("idle past 32 bits") << "idle 1e10"
                                           << "count out of range: 1e10";
        QTest::newRow("idle far below") << "idle -3e9"
                                        << "count out of range: -3e9";
        QTest::newRow("idle long exponent") << "idle " + huge << "number out of range: " + huge;
        QTest::newRow("backspaces") << "back box 1e10"
                                    << "count out of range: 1e10";
        QTest::newRow("check box value") << "value flag 1e10"
                                         << "count out of range: 1e10";
        QTest::newRow("scroll bar value") << "value bar -1e10"
                                          << "count out of range: -1e10";
        QTest::newRow("mouse button") << "press plot 1e10 1 1"
                                      << "count out of range: 1e10";
        QTest::newRow("pointer past doubles") << "move plot 1e400 0"
                                              << "number out of range: 1e400";
        QTest::newRow("pixel past doubles") << "pixel plot 0 -1e400"
                                            << "number out of range: -1e400";
        QTest::newRow("not a number") << "idle many"
                                      << "not a number: many";
        // "inf" is refused as not a number rather than read as an infinite double.
        QTest::newRow("infinity") << "move plot inf 0"
                                  << "not a number: inf";
    }
    void badNumbersStopTheScript()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        ToySession s;
        s.run("set box 1\n" + command + "\nset box 3");
        QCOMPARE(s.errors, "script line 2: " + message + "\n");
        QVERIFY(s.runtime.ended());
        QCOMPARE(s.runtime.exitStatus(), 2);
        QCOMPARE(s.toy.panel.textBox("box").text(), QString("1"));
    }

    // Numbers as scripts have always written them, and a tiny one is simply 0.
    void numbersAsScriptsWriteThem_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("box");
        // With the Italian locale both a comma and a point are read as the decimal mark, and the
        // box writes each back with a comma.
        QTest::newRow("point and comma") << "move plot 1,5 2.5"
                                         << "1,5 2,5";
        QTest::newRow("exponent") << "move plot 2E3 -.5"
                                  << "2000 -0,5";
        // 1e-400 underflows to 0 and is taken, while 1e400 overflows and stops the script.
        QTest::newRow("underflow is 0") << "move plot 1e-400 0"
                                        << "0 0";
        QTest::newRow("fractional count") << "press plot 2.7 3 4"
                                          << "down 2 3 4";
        // A zero mantissa makes the value 0 however long its exponent is, unlike the "idle long
        // exponent" row.
        QTest::newRow("long exponent of zero") << "press plot 1 0e99999999999999999999 1"
                                               << "down 1 0 1";
    }
    void numbersAsScriptsWriteThem()
    {
        QFETCH(QString, command);
        QFETCH(QString, box);
        ToySession s;
        testsupport::pinLocale(testsupport::Locale::Italian);
        s.run(command);
        QCOMPARE(s.errors, QString());
        QCOMPARE(s.toy.panel.textBox("box").text(), box);
        QVERIFY(!s.runtime.ended());
    }

    // A fault met by a command is the runtime's error box, and the script goes on.
    void commandsRunInsideTheTrap_data()
    {
        QTest::addColumn<QString>("command");
        // 4e38 is a valid double, so the driver passes it on, but it lies above the largest
        // single, about 3.4e38. The fault therefore arises in the program, inside the trap.
        QTest::newRow("pixel beyond single precision") << "pixel plot 4e38 0";
        QTest::newRow("pixel below single precision") << "pixel plot 0 -1e39";
        QTest::newRow("pointer beyond single precision") << "move plot 4e38 0";
        QTest::newRow("press beyond single precision") << "press plot 2 1 -1e39";
        QTest::newRow("caption of a window that fails to load") << "print broken";
        QTest::newRow("geometry of a window that fails to load") << "geometry broken";
        QTest::newRow("check box value out of its range") << "value flag 7";
        QTest::newRow("scroll bar value out of its range") << "value bar 40000";
    }
    void commandsRunInsideTheTrap()
    {
        QFETCH(QString, command);
        ToySession s;
        // run returns what was shown. The error box comes first, and the later "print box" still
        // shows "box: 1", so the script went on after the fault.
        const QString shown = s.run("set box 1\n" + command + "\nprint box");
        QVERIFY2(shown.startsWith("error: ") && shown.endsWith("\nbox: 1\n"), qPrintable(shown));
        QCOMPARE(s.errors, QString());
        QVERIFY(!s.runtime.ended());
    }

    // Backspaces past the start of the text change nothing, however many are asked for.
    void manyBackspacesEndWithTheText()
    {
        ToySession s;
        // 2000000000 stays under 2147483647, so the driver accepts it as a count. The three
        // characters are deleted and the rest of the backspaces change nothing.
        s.run("set box 123\nback box 2000000000\nprint box");
        QCOMPARE(s.output, QString("box: \n"));
        QVERIFY(!s.runtime.ended());
    }
};

QTEST_MAIN(TestScript)
#include "tst_script.moc"
