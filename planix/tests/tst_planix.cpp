// The affine explorer driven through its controls, as a student meets it.

#include "planix.h"
#include "session.h"

#include "display/palette.h"

#include <QtTest>

#include <cmath>

using testsupport::Locale;

Q_DECLARE_METATYPE(Locale)

namespace {

struct Planix : testsupport::ProgramSession<planix::Planix> {
    explicit Planix(Locale locale = Locale::Italian) : ProgramSession(planix::title, locale) {}
    // A map that doubles x and forgets y: the warning's edge cases.
    void doubling() { run("set para11 2\nset para12 0\nset para21 0\nset para22 0\nclick Reset"); }
};

QRgb paletteRgb(int i) { return display::toQRgb(display::qbColor(i)); }

} // namespace

class TestPlanix : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void startupDefaults_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<QString>("a11");
        QTest::newRow("it") << Locale::Italian << "0,5";
        QTest::newRow("en") << Locale::English << "0.5";
    }
    void startupDefaults()
    {
        QFETCH(Locale, locale);
        QFETCH(QString, a11);
        Planix p(locale);
        QCOMPARE(p.run("print para11\nprint para12\nprint para21\nprint para22\nprint parb1\n"
                       "print parb2\nprint xstart\nprint ystart\nprint xmi\nprint yma\nprint tma\n"
                       "print Transitorio\nprint iterazioni\nprint lineaxy\nprint puntoxy\n"
                       "print linea\nprint punto"),
                 QString("para11: %1\npara12: -%1\npara21: 1\npara22: 0%2\nparb1: 0\nparb2: 0\n"
                         "xstart: 4\nystart: 9\nxmi: -10\nyma: 10\ntma: 30\nTransitorio: 0\n"
                         "iterazioni: \nlineaxy: 1\npuntoxy: 1\nlinea: 1\npunto: 1\n")
                     .arg(a11, a11.mid(1, 1) + "6"));
        QCOMPARE(p.program.a12, -0.5);
        QCOMPARE(p.stato().iterazione, 0);
        QCOMPARE(p.stato().contacolore, std::int16_t(2));
    }

    void firstThreeSteps_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("it")
            << Locale::Italian
            << "xold: 4\nyold: 9\nxnew: -2,5\nynew: 9,4\n"
               "xold: -2,5\nyold: 9,4\nxnew: -5,95\nynew: 3,14\n"
               "xold: -5,95\nyold: 3,14\nxnew: -4,545\nynew: -4,066\niterazioni: 3\n";
        QTest::newRow("en")
            << Locale::English
            << "xold: 4\nyold: 9\nxnew: -2.5\nynew: 9.4\n"
               "xold: -2.5\nyold: 9.4\nxnew: -5.95\nynew: 3.14\n"
               "xold: -5.95\nyold: 3.14\nxnew: -4.545\nynew: -4.066\niterazioni: 3\n";
    }
    void firstThreeSteps()
    {
        QFETCH(Locale, locale);
        QFETCH(QString, expected);
        Planix p(locale);
        QString out;
        for (int i = 0; i < 3; ++i)
            out += p.run("click next\nprint xold\nprint yold\nprint xnew\nprint ynew");
        out += p.run("print iterazioni");
        QCOMPARE(out, expected);
        // The orbit spirals in and never meets the warning.
        p.run("click loop\nidle 200\nclick stop");
        QVERIFY(!p.output.contains("msgbox"));
        QVERIFY(std::abs(p.stato().xvecchia) < 1e-3);
    }

    void stepsAreDrawn()
    {
        Planix p;
        p.run("click next");
        // After start-up the orbit is practically black: ForeColor 5 in the phase plane,
        // 1 in the time series.
        QCOMPARE(p.run("pixel pianoxy -2.5 9.4"), QString("pianoxy (-2.5, 9.4): #050000\n"));
        // Thick point in the phase plane, point and segment in both time series.
        QCOMPARE(p.program.explorer.pianoxy.picture().pixelAt(-2.5 + 0.04, 9.4), qRgb(5, 0, 0));
        QCOMPARE(p.program.explorer.xvst.picture().pixelAt(1, -2.5), qRgb(1, 0, 0));
        QCOMPARE(p.program.explorer.yvst.picture().pixelAt(1, 9.4), qRgb(1, 0, 0));
        QCOMPARE(p.program.explorer.xvst.picture().pixelAt(0.5, 0.75), qRgb(1, 0, 0));
        // The axes.
        QCOMPARE(p.program.explorer.pianoxy.picture().pixelAt(7, 0), qRgb(5, 0, 0));
        QCOMPARE(p.program.explorer.pianoxy.picture().pixelAt(7, 7), qRgb(255, 255, 255));
    }

    void colourCyclesWithTheStartPoint()
    {
        Planix p;
        p.run("click Reset\nclick next");
        QCOMPARE(p.program.explorer.pianoxy.picture().pixelAt(-2.5, 9.4), paletteRgb(5));
        const double y = p.stato().yvecchia;
        p.run("set xstart 1"); // only x restarts: the orbit goes on from (1, current y)
        QCOMPARE(p.stato().xvecchia, 1.0);
        QCOMPARE(p.stato().yvecchia, y);
        QCOMPARE(p.stato().iterazione, 0);
        p.run("click next");
        QCOMPARE(p.stato().contacolore, std::int16_t(5));
        QCOMPARE(p.program.explorer.xvst.foreColor(), display::qbColor(6));
    }

    void overflowWarning_data()
    {
        QTest::addColumn<QString>("a11");
        QTest::addColumn<int>("stepsWithoutWarning");
        QTest::newRow("1024 at the eighth step") << "2" << 7;
        QTest::newRow("exactly 1000 is no warning") << "250" << 100;
    }
    void overflowWarning()
    {
        QFETCH(QString, a11);
        QFETCH(int, stepsWithoutWarning);
        Planix p;
        p.doubling();
        p.run("set para11 " + a11);
        p.run("click Reset");
        if (a11 == "250") { // from 4: 1000 at once, then 0 with the others at 0
            p.run("set xstart 4\nclick next");
            QCOMPARE(p.shown("xnew"), QString("1000"));
            QVERIFY(!p.output.contains("msgbox"));
            return;
        }
        for (int i = 0; i < stepsWithoutWarning; ++i)
            QCOMPARE(p.run("click next"), QString());
        QCOMPARE(p.shown("xnew"), QString("512"));
        QCOMPARE(p.run("click next"),
                 QString("msgbox: Possibile errore di overflow, evitare ulterori iterazioni\n"));
        QCOMPARE(p.shown("xnew"), QString("1024"));       // the step is not undone
        QCOMPARE(p.run("click next").count("msgbox"), 1); // and warns again
    }

    void loopPastTheBoundWarnsOnceAndEnds()
    {
        Planix p;
        p.doubling();
        QCOMPARE(p.run("click loop\nidle 20\nprint xnew"),
                 QString("msgbox: Possibile errore di overflow, evitare ulterori iterazioni\n"
                         "xnew: 1024\n"));
        QCOMPARE(p.run("click loop\nprint xnew"),
                 QString("msgbox: Possibile errore di overflow, evitare ulterori iterazioni\n"
                         "xnew: 2048\n"));
        QVERIFY(!p.runtime.ended());
    }

    void transientRunsWithoutWarning()
    {
        Planix p;
        p.doubling();
        QCOMPARE(p.run("set Transitorio 50"), QString());
        QCOMPARE(p.stato().iterazione, 50);
        QCOMPARE(p.run("click next").count("msgbox"), 1);
        QCOMPARE(p.shown("iterazioni"), QString("51"));
    }

    void transientEdgeCases_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("iterazione");
        QTest::addColumn<double>("x"); // with the doubling map from x = 4
        // The box holds "0": the 2 replaces it in one edit, then the 0 is typed.
        QTest::newRow("typed digit by digit") << "set Transitorio 2\ntype Transitorio 0"
                                              << "20" << 20 << 4.0 * (1 << 22);
        QTest::newRow("rewritten text runs twice") << "set Transitorio 5a"
                                                   << "5" << 5 << 4.0 * (1 << 10);
        QTest::newRow("comma reads as Val, rewritten") << "set Transitorio 2,5"
                                                       << "2" << 2 << 64.0;
        QTest::newRow("appended to the 0") << "type Transitorio 3"
                                           << "3" << 3 << 256.0;
        QTest::newRow("negative") << "set Transitorio -3"
                                  << "-3" << -3 << 4.0;
    }
    void transientEdgeCases()
    {
        QFETCH(QString, script);
        QFETCH(QString, box);
        QFETCH(int, iterazione);
        QFETCH(double, x);
        Planix p;
        p.doubling();
        p.run(script);
        QCOMPARE(p.shown("Transitorio"), box);
        QCOMPARE(p.stato().iterazione, iterazione);
        QCOMPARE(p.stato().xvecchia, x);
    }

    void resetRunsTheTransientFromEachStartCoordinate()
    {
        Planix p;
        p.run("set para11 1\nset para12 1\nset para21 0\nset para22 1\nset Transitorio 2");
        p.run("set xstart 0\nset ystart 1\nclick Reset");
        // Two steps from (0, current y) then y reset and two more: x = 0+1+1 (+1+1).
        QCOMPARE(p.stato().xvecchia, 4.0);
        QCOMPARE(p.stato().yvecchia, 1.0);
        QCOMPARE(p.stato().iterazione, 2);
    }

    void timeAxisWraps()
    {
        Planix p;
        p.run("set tma 4\nclick Reset");
        p.run("click next\nclick next\nclick next");
        auto& xvst = p.program.explorer.xvst;
        QCOMPARE(xvst.picture().pixelAt(3, p.stato().xvecchia), paletteRgb(5));
        p.run("click next"); // step 4 clears and draws at position 0
        QCOMPARE(xvst.picture().pixelAt(3, p.stato().xnuova), qRgb(255, 255, 255));
        QCOMPARE(xvst.picture().pixelAt(0, p.stato().xnuova), paletteRgb(5));
        p.run("set tma 2,5\nclick next"); // T = 2: step 5 at position 1
        QCOMPARE(xvst.picture().pixelAt(1, p.stato().xnuova), paletteRgb(5));
    }

    void errorsKeepTheProgramAlive_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("error");
        QTest::newRow("typed overflow") << "set xstart 1e400"
                                        << "Overflow";
        QTest::newRow("time window 0") << "set tma 0\nclick next"
                                       << "Divisione per zero";
        QTest::newRow("time window 0.4") << "set tma 0,4\nclick next"
                                         << "Divisione per zero";
        QTest::newRow("time window too wide") << "set tma 3e9\nclick next"
                                              << "Overflow";
        QTest::newRow("transient 40000") << "set Transitorio 40000"
                                         << "Overflow";
        QTest::newRow("transient 32767") << "set Transitorio 32767"
                                         << "Overflow";
        QTest::newRow("orbit to infinity") << "set para11 1e200\nclick next\nclick next"
                                           << "Overflow";
        QTest::newRow("equal ranges") << "set xma -10\nclick Reset"
                                      << "Chiamata di routine o argomento non valido";
    }
    void errorsKeepTheProgramAlive()
    {
        QFETCH(QString, script);
        QFETCH(QString, error);
        Planix p;
        QVERIFY(p.run(script).contains("error: " + error + "\n"));
        QVERIFY(!p.runtime.ended());
        // The boxes keep what the student typed, and the program still steps.
        p.run("set para11 0,5\nset xma 10\nset tma 30\nset Transitorio 0\nset xstart 4\n"
              "set ystart 9\nclick Reset");
        QCOMPARE(p.run("click next\nprint xnew"), QString("xnew: -2,5\n"));
    }

    void loopEndsAtAnError()
    {
        Planix p;
        p.run("set para11 1e100\nset para22 1e100\nclick loop\nidle 50");
        QVERIFY(p.output.contains("error: Overflow"));
        QVERIFY(!p.runtime.ended());
        QCOMPARE(p.run("print Transitorio"), QString("Transitorio: 0\n"));
    }

    // A bad value typed while a Loop runs fails alone: the Loop goes on with the old
    // coefficient. It took "idle 50" at step 1, the bad value at step 51, "idle 50" at
    // step 52 and the stop at step 102.
    void loopGoesOnPastABadValue()
    {
        Planix p;
        QCOMPARE(p.run("click loop\nidle 50\nset para11 1e400\nidle 50\nclick stop\n"
                       "print iterazioni\nprint para11"),
                 QString("error: Overflow\niterazioni: 102\npara11: 1e400\n"));
        QCOMPARE(p.program.a11, 0.5);
    }

    // Each Loop clicked while loops run nests inside them; past what the stack holds the
    // next one gives the error box before its first step, and the running loops take
    // every further command, one step each, until one Stop ends them all.
    void nestedLoopsStopShortOfTheStack()
    {
        Planix p;
        const int clicks = 20000;
        const QString out =
            p.run(QString("click loop\n").repeated(clicks) + "click stop\nprint iterazioni");
        QVERIFY(!p.runtime.ended());
        const int refused = int(out.count("error: Spazio dello stack esaurito\n"));
        QVERIFY(refused > 0 && refused < clicks - 50);
        QVERIFY(out.endsWith(QString("iterazioni: %1\n").arg(clicks)));
        QCOMPARE(p.run("click loop\nclick stop\nprint iterazioni"),
                 QString("iterazioni: %1\n").arg(clicks + 1));
    }

    // A point that cannot be drawn fails its step: the counter, the point and the boxes
    // stay as before it, and the time series is not left drawing 4 pixels wide.
    void failedStepCountsForNothing()
    {
        Planix p;
        p.run("click next\nclick linea\nset para11 1e300");
        const QString boxes = "print iterazioni\nprint xold\nprint yold\nprint xnew\nprint ynew";
        const QString before = p.run(boxes);
        const double x = p.stato().xvecchia, y = p.stato().yvecchia;
        QVERIFY(p.run("click next").endsWith("error: Overflow\n")); // after the warning
        QCOMPARE(p.run(boxes), before);
        QCOMPARE(p.stato().iterazione, 1);
        QCOMPARE(p.stato().xvecchia, x);
        QCOMPARE(p.stato().yvecchia, y);
        QCOMPARE(p.program.explorer.xvst.drawWidth(), 1);
        QCOMPARE(p.program.explorer.yvst.drawWidth(), 1);
        QCOMPARE(p.run("set para11 0,5\nclick next\nprint iterazioni"), QString("iterazioni: 2\n"));
    }

    // The transient stops at the step that fails, its counter at the steps done: x
    // doubles from 4 = 2^2 until 2^1024 overflows.
    void failedTransientStopsWithTheCounterAtThePoint()
    {
        Planix p;
        p.doubling();
        QCOMPARE(p.run("set Transitorio 2000"), QString("error: Overflow\n"));
        QCOMPARE(p.stato().iterazione, 1021);
        QCOMPARE(p.stato().xvecchia, std::ldexp(1.0, 1023));
    }

    void typedCommaSetsTheCoefficient()
    {
        Planix p;
        p.run("set para12 0,5");
        QCOMPARE(p.program.a12, 0.5);
        p.run("set parb2 1.25");
        QCOMPARE(p.program.b2, 1.25);
        p.run("set parb1 abc");
        QCOMPARE(p.program.b1, 0.0);
    }

    void mouseReadout()
    {
        Planix p;
        QCOMPARE(p.run("move pianoxy 2.5 -1,25\nprint Mousex\nprint Mousey"),
                 QString("Mousex: 2,5\nMousey: -1,25\n"));
    }

    // An orbit running away along the line y = x / 2, from side to side of the origin:
    // the segment between two points some 10^24 units out crosses the whole plane.
    void farSegmentCrossesThePlane()
    {
        Planix p;
        p.run("set para11 -3\nset para12 0\nset para21 0\nset para22 -3\n"
              "set xstart 2\nset ystart 1\nclick Reset\nset Transitorio 50");
        const display::Surface& plane = p.program.explorer.pianoxy.picture();
        QCOMPARE(plane.pixelAt(5, 2.5), qRgb(255, 255, 255));
        QCOMPARE(p.run("click next").count("msgbox"), 1);
        const QRgb orbit = display::toQRgb(p.program.explorer.pianoxy.foreColor());
        for (double x : {-9.0, -4.0, 3.0, 8.0})
            QCOMPARE(plane.pixelAt(x, x / 2), orbit);
        QCOMPARE(plane.pixelAt(4, -2), qRgb(255, 255, 255));
    }

    // The pointer beyond single precision is the runtime's Overflow; the readout keeps
    // its last text and the program goes on.
    void mouseBeyondSinglePrecision()
    {
        Planix p;
        QCOMPARE(p.run("move pianoxy 2.5 -1,25\nmove pianoxy 4e38 0\nmove pianoxy 1 -1e39\n"
                       "print Mousex\nprint Mousey\npixel pianoxy 4e38 0\nprint Mousex"),
                 QString("error: Overflow\nerror: Overflow\nMousex: 2,5\nMousey: -1,25\n"
                         "error: Overflow\nMousex: 2,5\n"));
        QVERIFY(!p.runtime.ended());
    }

    void windowsTileTheScreen()
    {
        Planix p;
        QCOMPARE(p.run("geometry mainpanel\ngeometry pianoxy\ngeometry xvst\ngeometry yvst")
                     .split('\n')
                     .mid(1, 3),
                 QStringList({"pianoxy: 0 3090 7620 7200", "xvst: 7620 3090 7620 3600",
                              "yvst: 7620 6690 7620 3600"}));
        QVERIFY(p.output.startsWith("mainpanel: 0 0 15240 "));
        QCOMPARE(p.shown("mainpanel"), QString("pannello di controllo"));
        QCOMPARE(p.shown("xvst"), QString("x versus time"));
    }

    void exitUnloadsEverything()
    {
        Planix p;
        p.run("click loop\nclick esci\nprint xnew");
        QVERIFY(p.runtime.ended());
        QCOMPARE(p.runtime.exitStatus(), 0);
        QVERIFY(!p.program.explorer.pianoxy.isLoaded());
    }
};

QTEST_MAIN(TestPlanix)
#include "tst_planix.moc"
