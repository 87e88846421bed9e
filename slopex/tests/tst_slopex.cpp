// The linear explorer driven through its controls.

#include "session.h"
#include "slopex.h"

#include "display/palette.h"

#include <QtTest>

#include <cmath>

using testsupport::Locale;

Q_DECLARE_METATYPE(Locale)

namespace {

struct Slopex : testsupport::ProgramSession<slopex::Slopex> {
    explicit Slopex(Locale locale = Locale::Italian) : ProgramSession(slopex::title, locale) {}
    const display::Surface& diagscala() { return program.explorer.diagscala.picture(); }
    const display::Surface& xvst() { return program.explorer.xvst.picture(); }
    // The unit square, so that a stair is many pixels long.
    void zoom() { run("set xmi 0\nset xma 1\nset ymi 0\nset yma 1\nclick reset"); }
};

QRgb paletteRgb(int i) { return display::toQRgb(display::qbColor(i)); }
constexpr QRgb white = 0xFFFFFFFF, colour1 = 0xFF010000;

} // namespace

class TestSlopex : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // What the boxes show is what the program uses, under either separator.
    void startupAndThreeSteps_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("it") << Locale::Italian
                            << "para: 1,2\nxstart: 0,2\ntmi: 0\ntma: 30\nTransitorio: 0\n"
                               "xnew: 0,24\nxnew: 0,288\nxnew: 0,3456\niterazioni: 3\n";
        QTest::newRow("en") << Locale::English
                            << "para: 1.2\nxstart: 0.2\ntmi: 0\ntma: 30\nTransitorio: 0\n"
                               "xnew: 0.24\nxnew: 0.288\nxnew: 0.3456\niterazioni: 3\n";
    }
    void startupAndThreeSteps()
    {
        QFETCH(Locale, locale);
        QFETCH(QString, expected);
        Slopex p(locale);
        QCOMPARE(p.stato().a, 1.2);
        QCOMPARE(p.stato().xvecchia, 0.2);
        QCOMPARE(p.stato().contacolore, std::int16_t(1));
        QCOMPARE(p.run("print para\nprint xstart\nprint tmi\nprint tma\nprint Transitorio\n"
                       "click next\nprint xnew\nclick next\nprint xnew\nclick next\nprint xnew\n"
                       "print iterazioni"),
                 expected);
    }

    void staircaseClimbsBetweenGraphAndDiagonal()
    {
        Slopex p;
        p.zoom(); // orbit colour 3 from the start-point change of Reset
        p.run("click next\nclick next");
        const QRgb orbit = paletteRgb(3);
        QCOMPARE(p.diagscala().pixelAt(0.2, 0.22), orbit);   // up to the graph
        QCOMPARE(p.diagscala().pixelAt(0.22, 0.24), orbit);  // across to the diagonal
        QCOMPARE(p.diagscala().pixelAt(0.24, 0.264), orbit); // and the next stair
        QCOMPARE(p.diagscala().pixelAt(0.3, 0.1), white);
        // The graph y = 1.2 x, two pixels wide, in colour 1.
        QCOMPARE(p.diagscala().pixelAt(0.5, 0.6), colour1);
        // The diagonal is dotted: about one pixel column in three has a dot.
        const QImage image = p.diagscala().image();
        const auto& mapping = p.diagscala().mapping();
        int dotted = 0, columns = 0;
        for (double v = 0.5; v < 0.8; v += 1.0 / 600, ++columns) {
            const QPointF at = mapping.toPixel(v, v);
            const int x = int(at.x()), y = int(at.y());
            dotted += image.pixel(x, y - 1) == colour1 || image.pixel(x, y) == colour1 ||
                      image.pixel(x, y + 1) == colour1;
        }
        QVERIFY2(dotted > columns / 5 && dotted < columns / 2,
                 qPrintable(QString("%1 of %2").arg(dotted).arg(columns)));
        // No axes.
        QCOMPARE(p.diagscala().pixelAt(0.5, 0), white);
    }

    void graphHasItsAccumulatedSamples_data()
    {
        QTest::addColumn<double>("xmin");
        QTest::addColumn<double>("xmax");
        QTest::addColumn<int>("samples");
        QTest::newRow("0 to 1") << 0.0 << 1.0 << 1500;
        QTest::newRow("-10 to 10") << -10.0 << 10.0 << 1500;
        QTest::newRow("reversed") << 1.0 << 0.0 << 1500;
        QTest::newRow("equal ends: no graph") << 2.0 << 2.0 << 0;
        QTest::newRow("a step too small to move x: no graph") << 1e20 << 1e20 + 1e4 << 0;
    }
    void graphHasItsAccumulatedSamples()
    {
        QFETCH(double, xmin);
        QFETCH(double, xmax);
        QFETCH(int, samples);
        Slopex p;
        QList<double> xs;
        auto& e = p.program.explorer;
        // The samples that disegnagrafico draws.
        for (const auto& sample :
             line::sampleGraph([&](double x) { return p.program.mappa(x); }, xmin, xmax))
            xs << sample->x;
        e.stato.xmin = xmin;
        e.stato.xmax = xmax;
        e.diagscala.scale(-10, 10, 10, -10);
        e.disegnagrafico();
        QCOMPARE(xs.size(), samples); // the first dot and 1499 segments
        if (samples > 0) {
            QCOMPARE(xs.first(), xmin);
            QVERIFY(std::abs(xs.last() - xmax) > std::abs(xmax - xmin) / 3000);
        }
        QCOMPARE(e.diagscala.drawWidth(), 1);
    }

    void equalRangeEndsGiveAnErrorNotAHang()
    {
        Slopex p;
        QCOMPARE(p.run("set xma -10\nclick reset"),
                 QString("error: Chiamata di routine o argomento non valido\n"));
        QCOMPARE(p.run("set xma 10\nclick reset\nclick next\nprint xnew"), QString("xnew: 0,24\n"));
    }

    void timeSeriesClearsEveryWindow()
    {
        Slopex p;
        p.run("set para 1\nset xstart 5\nset tma 30"); // the second start point: colour 3
        for (int i = 0; i < 29; ++i)
            p.run("click next");
        const QRgb orbit = paletteRgb(3);
        QCOMPARE(p.xvst().pixelAt(29, 5), orbit);
        QCOMPARE(p.xvst().pixelAt(15, 5), orbit);
        p.run("click next"); // step 30 clears, then draws at t = 0
        QCOMPARE(p.xvst().pixelAt(15, 5), white);
        QCOMPARE(p.xvst().pixelAt(0, 5), orbit);
    }

    void transientAfterReset()
    {
        Slopex p;
        p.run("set Transitorio 3\nclick reset");
        QCOMPARE(p.stato().iterazione, 3);
        QCOMPARE(p.stato().xvecchia, 0.2 * 1.2 * 1.2 * 1.2);
        p.run("set para 0\nclick next"); // x goes to 0 at t = 4
        QCOMPARE(p.xvst().pixelAt(4, 0), paletteRgb(3));
        QCOMPARE(p.xvst().pixelAt(3, 0), white);
    }

    void transientTypedKeepsItsText_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("steps");
        QTest::newRow("7 behind the 0") << "type Transitorio 7"
                                        << "07" << 7;
        QTest::newRow("100 digit by digit") << "set Transitorio 1\ntype Transitorio 00"
                                            << "100" << 111;
        QTest::newRow("comma") << "set Transitorio 2,5"
                               << "2,5" << 2;
    }
    void transientTypedKeepsItsText()
    {
        QFETCH(QString, script);
        QFETCH(QString, box);
        QFETCH(int, steps);
        Slopex p;
        p.run("set para 2\nset xstart 1");
        p.run(script);
        QCOMPARE(p.shown("Transitorio"), box);
        QCOMPARE(p.stato().xvecchia, std::pow(2.0, steps));
    }

    void tminHidesTheFirstSteps()
    {
        Slopex p;
        p.run("set tmi 10\nset para 1\nset xstart 5\nclick reset");
        for (int i = 0; i < 9; ++i)
            p.run("click next");
        QCOMPARE(testsupport::countPixels(p.xvst().image(), paletteRgb(4)),
                 0); // t = 1 ... 9: all left of the axis
        p.run("click next");
        QCOMPARE(p.xvst().pixelAt(10, 5), paletteRgb(4));
        p.run("set tmi -10\nclick reset\nclick next");
        QCOMPARE(p.xvst().pixelAt(1, 5), paletteRgb(5));
        QCOMPARE(p.xvst().pixelAt(-5, 5), white); // the empty stretch
    }

    void orbitShapes_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("spiral into 0") << "-0,5" << QStringList{"-0,1", "0,05", "-0,025", "0,0125"};
        QTest::newRow("alternates") << "-1" << QStringList{"-0,2", "0,2", "-0,2", "0,2"};
        QTest::newRow("stands still") << "1" << QStringList{"0,2", "0,2", "0,2", "0,2"};
    }
    void orbitShapes()
    {
        QFETCH(QString, a);
        QFETCH(QStringList, values);
        Slopex p;
        p.run("set para " + a);
        QStringList shown;
        for (int i = 0; i < values.size(); ++i)
            shown << p.run("click next\nprint xnew").trimmed().mid(6);
        QCOMPARE(shown, values);
    }

    void errorsKeepTheProgramAlive_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("error");
        QTest::newRow("time window 0") << "set tma 0\nclick next"
                                       << "Divisione per zero";
        QTest::newRow("empty time window") << "set tma\nclick next"
                                           << "Divisione per zero";
        QTest::newRow("transient 40000") << "set Transitorio 40000"
                                         << "Overflow";
        QTest::newRow("transient beyond 32 bits") << "set Transitorio 1e10"
                                                  << "Overflow";
        QTest::newRow("orbit past the double range") << "set para 1e300\nclick next\nclick next"
                                                     << "Overflow";
    }
    void errorsKeepTheProgramAlive()
    {
        QFETCH(QString, script);
        QFETCH(QString, error);
        Slopex p;
        QVERIFY(p.run(script).contains("error: " + error + "\n"));
        QVERIFY(!p.runtime.ended());
        p.run("set para 1,2\nset tma 30\nset Transitorio 0\nclick reset");
        QCOMPARE(p.run("click next\nprint xnew"), QString("xnew: 0,24\n"));
    }

    // A stair from far outside the diagram is drawn where it crosses it: from
    // x = 10^18 along y = 0 to the origin, and nothing left of the origin.
    void farStairLandsWhereItBelongs()
    {
        Slopex p;
        p.run("set para 0\nset xstart 1e18\nclick next");
        const QRgb orbit = display::toQRgb(p.program.explorer.diagscala.foreColor());
        QVERIFY(orbit != white);
        for (double x : {0.5, 5.0, 9.9})
            QCOMPARE(p.diagscala().pixelAt(x, 0), orbit);
        for (double x : {-9.99, -5.0, -0.5})
            QCOMPARE(p.diagscala().pixelAt(x, 0), white);
        QVERIFY(!p.runtime.ended());
    }

    // The graph of a map with a huge slope is the steep stroke through the origin.
    void steepGraphShows()
    {
        Slopex p;
        QVERIFY(p.run("set para 1e20\nclick reset").isEmpty());
        for (double y : {-9.0, -5.0, 5.0, 9.0}) {
            QCOMPARE(p.diagscala().pixelAt(0, y), colour1);
            QCOMPARE(p.diagscala().pixelAt(0.5, y), white);
        }
    }

    // Samples whose values pass single precision, in which drawing coordinates are
    // passed, are left out of the graph: Reset completes with no error box, and draws
    // what can be drawn.
    void graphBeyondSinglePrecision()
    {
        Slopex p;
        // 10^300 x passes single precision at every sample farther than 10^-261 from 0.
        QVERIFY(p.run("set para 1e300\nclick reset").isEmpty());
        QCOMPARE(p.stato().contacolore, std::int16_t(2)); // Reset went to its end
        QCOMPARE(p.stato().iterazione, 0);
        QCOMPARE(p.run("set para 0\nclick next\nprint xnew"), QString("xnew: 0\n"));
    }

    // Every count the transient's 16-bit number holds runs whole; the counter, reset and
    // the colour cycle go on after it.
    void transientOf32767()
    {
        Slopex p;
        p.run("set para 1"); // the orbit stands still
        QCOMPARE(p.run("set Transitorio 32767"), QString());
        QCOMPARE(p.stato().iterazione, 32767);
        QCOMPARE(p.run("click next\nprint iterazioni"), QString("iterazioni: 32768\n"));
        QCOMPARE(p.run("click reset"), QString());
        QCOMPARE(p.stato().iterazione, 32767);
        QCOMPARE(p.stato().contacolore, std::int16_t(2));
        QCOMPARE(p.program.explorer.diagscala.foreColor(), display::qbColor(3));
    }

    // A step that fails counts for nothing: three failed steps leave the counter and
    // the boxes where they were, and the next good step is the first.
    void failedStepsCountForNothing()
    {
        Slopex p;
        p.run("click next");
        const QString boxes = "print iterazioni\nprint xold\nprint xnew";
        const QString before = p.run(boxes);
        QCOMPARE(p.run("set tma 0\nclick next\nclick next\nclick next"),
                 QString("error: Divisione per zero\n").repeated(3));
        QCOMPARE(p.run(boxes), before);
        QCOMPARE(p.stato().xvecchia, 0.24);
        QCOMPARE(p.run("set tma 30\nclick next\nprint iterazioni\nprint xold"),
                 QString("iterazioni: 2\nxold: 0,24\n"));

        Slopex q; // as the student first meets it, right after start-up
        q.run("set tma 0\nclick next\nclick next\nclick next\nset tma 30\nclick next");
        QCOMPARE(q.shown("iterazioni"), QString("1"));
    }

    // The transient stops at the step that fails, its counter at the steps done.
    void failedTransientStopsWithTheCounterAtThePoint()
    {
        Slopex p;
        QCOMPARE(p.run("set para 1e100\nset Transitorio 10"), QString("error: Overflow\n"));
        double x = 0.2;
        for (int i = 0; i < 3; ++i)
            x *= 1e100;
        QCOMPARE(p.stato().xvecchia, x);
        QCOMPARE(p.stato().iterazione, 3);
    }

    // Ranges that cannot be scaled stop a Reset before it clears anything.
    void unscalableResetKeepsEverything_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("equal x ends") << "set xmi 5\nset xma 5";
        QTest::newRow("equal y ends") << "set ymi 5\nset yma 5";
        QTest::newRow("equal time ends") << "set tmi 30";
        QTest::newRow("beyond single precision") << "set xma 1e39";
    }
    void unscalableResetKeepsEverything()
    {
        QFETCH(QString, script);
        Slopex p;
        p.zoom();
        p.run("set para 0,5\nset xstart 0,8\nclick next\nclick next");
        const QImage stairs = p.diagscala().image(), series = p.xvst().image();
        const QString boxes = "print iterazioni\nprint xold\nprint xnew";
        const QString before = p.run(boxes);
        p.run(script);
        QVERIFY(p.run("click reset").startsWith("error: "));
        QCOMPARE(p.run(boxes), before);
        QCOMPARE(p.stato().iterazione, 2);
        QCOMPARE(p.stato().xvecchia, 0.2);
        QVERIFY(p.diagscala().image() == stairs);
        QVERIFY(p.xvst().image() == series);
        QVERIFY(!p.runtime.ended());
    }

    void windowsTileTheScreen()
    {
        Slopex p;
        const QStringList lines =
            p.run("geometry mainpanel\ngeometry diagscala\ngeometry xvst").split('\n');
        QVERIFY(lines[0].startsWith("mainpanel: 60 630 7125 "));
        QCOMPARE(lines.mid(1, 2),
                 QStringList({"diagscala: 7275 345 8025 6225", "xvst: 60 6930 15240 4500"}));
        // 1024 x 768 pixels: 15360 x 11520 twips.
        QVERIFY(7275 + 8025 <= 15360 && 6930 + 4500 <= 11520);
        QCOMPARE(p.shown("diagscala"), QString("diagramma a scala"));
        QCOMPARE(p.shown("mainpanel"), QString("pannello di controllo"));
        p.run("click esci");
        QVERIFY(p.runtime.ended());
    }
};

QTEST_MAIN(TestSlopex)
#include "tst_slopex.moc"
