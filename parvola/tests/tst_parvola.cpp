// The logistic explorer driven through its controls, its menu and its dialog.

#include "parvola.h"
#include "session.h"

#include "display/palette.h"
#include "line/iterates.h"

#include <QtTest>

#include <cmath>
#include <limits>

using testsupport::Locale;

Q_DECLARE_METATYPE(Locale)

namespace {

struct Parvola : testsupport::ProgramSession<parvola::Parvola> {
    explicit Parvola(Locale locale = Locale::Italian) : ProgramSession(parvola::title, locale) {}
    const display::Surface& diagscala() { return program.explorer.diagscala.picture(); }
    const display::Surface& xvst() { return program.explorer.xvst.picture(); }
    const display::Surface& diagbif() { return program.diagbif.picture(); }
    QRgb at(display::Form& f, double x, double y) { return f.picture().pixelAt(x, y); }
    // The orbit from x after n steps of the logistic map at a, in the order of the
    // map's own arithmetic: x times a first, that times (1 - x).
    static double orbit(double a, double x, int n)
    {
        for (int i = 0; i < n; ++i)
            x = (x * a) * (1 - x);
        return x;
    }
    // Black pixels in the pixel column of the parameter a.
    int dotsAt(double a)
    {
        const QImage image = diagbif().image();
        const int column = int(diagbif().mapping().toPixel(a, 0).x());
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            n += image.pixel(column, y) == black;
        return n;
    }

    static constexpr QRgb black = 0xFF000000;
};

QRgb paletteRgb(int i) { return display::toQRgb(display::qbColor(i)); }
constexpr QRgb white = 0xFFFFFFFF, colour1 = 0xFF010000, colour5 = 0xFF050000;
const char* const message = "msgbox: Possibile errore di overflow, evitare ulterori iterazioni\n";
// The dialog opened and a whole sweep run (a script takes one command per hand-over).
const char* const wholeSweep = "click diagrammbiforcazione\nclick Genera\nidle 2000";

} // namespace

class TestParvola : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void startupAndFirstSteps_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("it") << Locale::Italian
                            << "para: 3,678574\nxstart: 0,1\neffek: 0\neffev: 0\ntma: 100\n"
                               "Transitorio: 0\niterazioni: \n"
                               "xnew: 0,33107166\nxnew: 0,81466882813109\n"
                               "xnew: 0,555404082745805\nxold: 0,81466882813109\n";
        QTest::newRow("en") << Locale::English
                            << "para: 3.678574\nxstart: 0.1\neffek: 0\neffev: 0\ntma: 100\n"
                               "Transitorio: 0\niterazioni: \n"
                               "xnew: 0.33107166\nxnew: 0.81466882813109\n"
                               "xnew: 0.555404082745805\nxold: 0.81466882813109\n";
    }
    void startupAndFirstSteps()
    {
        QFETCH(Locale, locale);
        QFETCH(QString, expected);
        Parvola p(locale);
        QCOMPARE(p.stato().a, 3.678574);
        QCOMPARE(p.stato().contacolore, std::int16_t(1));
        QCOMPARE(p.program.soglia, 10000);
        QCOMPARE(p.run("print para\nprint xstart\nprint effek\nprint effev\nprint tma\n"
                       "print Transitorio\nprint iterazioni\nclick next\nprint xnew\nclick next\n"
                       "print xnew\nclick next\nprint xnew\nprint xold"),
                 expected);
        QCOMPARE(p.stato().iterazione, 3);
    }

    // The empty staircase: the y axis, the dashed diagonal and the graph of f in colour 5.
    void staircaseAtStartup()
    {
        Parvola p;
        QCOMPARE(p.diagscala().pixelAt(0.5, 0.9196435), colour5); // the vertex, f(1/2) = a/4
        QCOMPARE(p.diagscala().pixelAt(0.2, p.orbit(3.678574, 0.2, 1)), colour5);
        QCOMPARE(p.diagscala().pixelAt(0, 0.5), colour5); // the y axis
        QCOMPARE(p.diagscala().pixelAt(0.5, 0.3), white);
        const QImage image = p.diagscala().image();
        const auto& mapping = p.diagscala().mapping();
        int drawn = 0, samples = 0;
        for (double v = 0.05; v < 0.45; v += 1.0 / 1000, ++samples) {
            const QPointF at = mapping.toPixel(v, v);
            const int x = int(at.x()), y = int(at.y());
            drawn += image.pixel(x, y - 1) == colour5 || image.pixel(x, y) == colour5 ||
                     image.pixel(x, y + 1) == colour5;
        }
        QVERIFY2(drawn > samples / 4 && drawn < samples * 3 / 4,
                 qPrintable(QString("%1 of %2").arg(drawn).arg(samples)));
        // The stairs after start-up, before any start-point change, are in colour 5.
        p.run("click next");
        QCOMPARE(p.diagscala().pixelAt(0.1, 0.2), colour5);
        QCOMPARE(p.xvst().pixelAt(1, p.orbit(3.678574, 0.1, 1)), colour1);
    }

    void iterateGraphsOverEachOther()
    {
        Parvola p;
        const double a = 3.678574;
        const auto f2 = [&](double x) { return p.orbit(a, x, 2); };
        const auto f3 = [&](double x) { return p.orbit(a, x, 3); };
        p.run("click next\nclick next");
        p.run("set effek 2");
        QCOMPARE(p.stato().k, std::int16_t(2));
        QCOMPARE(p.diagscala().pixelAt(0.3, f2(0.3)), colour5);
        QCOMPARE(p.diagscala().pixelAt(0.3, f3(0.3)), white);
        QCOMPARE(p.stato().iterazione, 2); // nothing restarted
        p.run("set effek 3");
        QCOMPARE(p.diagscala().pixelAt(0.3, f2(0.3)), colour5); // f^2 stays
        QCOMPARE(p.diagscala().pixelAt(0.3, f3(0.3)), colour5);
        QCOMPARE(p.diagscala().pixelAt(0.8, f3(0.8)), colour5);
        // Deleting the text: k = 0, all drawn afresh, the current point back at x0.
        p.run("set effek");
        QCOMPARE(p.stato().k, std::int16_t(0));
        QCOMPARE(p.diagscala().pixelAt(0.3, f2(0.3)), white);
        QCOMPARE(p.diagscala().pixelAt(0.3, f3(0.3)), white);
        QCOMPARE(p.diagscala().pixelAt(0.5, 0.9196435), colour5);
        QCOMPARE(p.stato().xvecchia, 0.1);
        QCOMPARE(p.run("click next\nprint xnew"), QString("xnew: 0,33107166\n"));
    }

    // A Reset draws the graph of the current order again; the orbit colour then draws
    // further graphs.
    void resetKeepsTheIterateGraph()
    {
        Parvola p;
        p.run("set effek 2\nclick Reset");
        const double x = 0.3, y = p.orbit(3.678574, x, 2);
        QCOMPARE(p.diagscala().pixelAt(x, y), colour5);
        p.run("set effek 4");
        QCOMPARE(p.diagscala().pixelAt(0.3, p.orbit(3.678574, 0.3, 4)), paletteRgb(3));
    }

    void graphOfTheIterateSamples()
    {
        const auto f = [](double x) { return parvola::logistic(4, x); };
        const auto points = line::iterateGraph(f, 0, 1, 3);
        QCOMPARE(points.size(), std::size_t(1501)); // xmin twice, then 1499 more samples
        QCOMPARE(points[0]->x, 0.0);
        QCOMPARE(points[1]->x, 0.0);
        QCOMPARE(points[0]->y, 0.0); // f^k(0) = 0 for every k
        QCOMPARE(line::nthIterate(f, 0.5, 1), 1.0);
        QCOMPARE(line::nthIterate(f, 0.5, 2), 0.0);
        QCOMPARE(line::nthIterate(f, 0.5, -5), 1.0); // k <= 1 is f itself
        QVERIFY(line::iterateGraph(f, 2, 2, 3).empty());
        QCOMPARE(line::orbitValues(f, 1.0, 3), (std::vector<double>{1, 0, 0}));
        QVERIFY(line::orbitValues(f, 1.0, -2).empty());
    }

    // A vertex count the box cannot hold is refused once, when typed. The count in force
    // draws the lines at every wrap of the time series and at Reset, with no error about
    // the box again, and the orbit goes on.
    void refusedVertexCountKeepsTheOneInForce_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::newRow("it") << Locale::Italian;
        QTest::newRow("en") << Locale::English;
    }
    void refusedVertexCountKeepsTheOneInForce()
    {
        QFETCH(Locale, locale);
        Parvola p(locale);
        QCOMPARE(p.run("set effev 2\nset tma 3\nset effev 40000"), QString("error: Overflow\n"));
        QCOMPARE(p.program.nvertice, std::int16_t(2));
        QCOMPARE(p.run("click next\nclick next\nclick next\nclick next\nprint iterazioni"),
                 QString("iterazioni: 4\n"));
        QCOMPARE(p.run("click Reset\nprint effev"), QString("effev: 40000\n"));
        QCOMPARE(p.stato().iterazione, 0); // the orbit restarted: Reset went to its end
        QCOMPARE(p.stato().contacolore, std::int16_t(2));
        const double a = 3.678574, c = a / 4;
        QCOMPARE(p.xvst().pixelAt(1.5, c), colour1);
        QCOMPARE(p.xvst().pixelAt(1.5, Parvola::orbit(a, c, 1)), colour1);
        QCOMPARE(p.xvst().pixelAt(1.5, Parvola::orbit(a, c, 2)), white);
    }

    void vertexLines()
    {
        Parvola p;
        p.run("set ymi -0,1\nclick Reset\nset para 4\nset effev 3");
        QCOMPARE(p.program.nvertice, std::int16_t(3));
        const QRgb orbit = paletteRgb(3);
        for (double t : {1.0, 50.0, 99.0}) {
            QCOMPARE(p.xvst().pixelAt(t, 1), orbit);
            QCOMPARE(p.xvst().pixelAt(t, 0), orbit);
            QCOMPARE(p.xvst().pixelAt(t, 0.5), white);
        }
        // At the default parameter the first line is at a/4.
        p.run("set para 3,678574\nset effev 1\nclick Reset");
        QCOMPARE(p.xvst().pixelAt(50, 0.9196435), colour1);
        QCOMPARE(p.xvst().pixelAt(50, p.orbit(3.678574, 0.9196435, 1)), white);
        // They are drawn again after the time series wraps, in the orbit colour.
        p.run("set tma 10");
        for (int i = 0; i < 10; ++i)
            p.run("click next");
        QCOMPARE(p.xvst().pixelAt(5, 0.9196435), paletteRgb(4));
    }

    // Samples of f^k that cannot be drawn are left out: with f^10 beyond the double range
    // near the ends of the staircase's range, an order and a Reset complete with no error
    // box, and the rest of the graph is drawn.
    void iterateGraphBeyondTheDoubleRange_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::newRow("it") << Locale::Italian;
        QTest::newRow("en") << Locale::English;
    }
    void iterateGraphBeyondTheDoubleRange()
    {
        QFETCH(Locale, locale);
        Parvola p(locale);
        QVERIFY(!std::isfinite(Parvola::orbit(3.678574, -0.5, 10)));
        QCOMPARE(p.run("set xmi -0,5\nset xma 1,5\nclick Reset\nset effek 10\nclick Reset"),
                 QString());
        QCOMPARE(p.stato().contacolore, std::int16_t(3)); // each Reset went to its end
        QCOMPARE(p.stato().iterazione, 0);
        // Samples of the graph within [0, 1], taken as it takes them: x from -0.5 by steps
        // of 2/1500, the 450th, 600th and 900th steps near 0.1, 0.3 and 0.7.
        double x = -0.5;
        for (int i = 1; i <= 900; ++i) {
            x += 2.0 / 1500;
            if (i == 450 || i == 600 || i == 900)
                QCOMPARE(p.diagscala().pixelAt(x, Parvola::orbit(3.678574, x, 10)), colour5);
        }
    }

    // A graph whose middle passes single precision stops at the last sample that can be
    // drawn and starts again, with a dot, at the next one: no line joins them.
    void graphResumesAfterAGap_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::newRow("it") << Locale::Italian;
        QTest::newRow("en") << Locale::English;
    }
    void graphResumesAfterAGap()
    {
        QFETCH(Locale, locale);
        Parvola p(locale);
        QCOMPARE(p.run("set yma 3.4028234e38\nset para 1.5e39\nclick Reset"), QString());
        const auto f = [](double x) { return (x * 1.5e39) * (1 - x); };
        double lastBefore = -1, firstAfter = -1;
        bool gap = false;
        for (double x = 0; x <= 1; x += 1.0 / 1500) {
            if (std::fabs(f(x)) > std::numeric_limits<float>::max())
                gap = true;
            else if (!gap)
                lastBefore = x;
            else if (firstAfter < 0)
                firstAfter = x;
        }
        QVERIFY(lastBefore > 0.3 && firstAfter > lastBefore + 0.2 && firstAfter < 0.7);
        QCOMPARE(p.diagscala().pixelAt(lastBefore, f(lastBefore)), colour5);
        QCOMPARE(p.diagscala().pixelAt(firstAfter, f(firstAfter)), colour5);
        QCOMPARE(p.diagscala().pixelAt(0.5, (f(lastBefore) + f(firstAfter)) / 2), white);
    }

    void divergenceGuard_data()
    {
        QTest::addColumn<QString>("para");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("warned");
        QTest::newRow("12500") << "50000"
                               << "12500" << true;
        QTest::newRow("exactly 10000") << "40000"
                                       << "10000" << false;
        QTest::newRow("exactly -10000") << "-40000"
                                        << "-10000" << false;
        QTest::newRow("-12500") << "-50000"
                                << "-12500" << true;
    }
    void divergenceGuard()
    {
        QFETCH(QString, para);
        QFETCH(QString, shown);
        QFETCH(bool, warned);
        Parvola p;
        p.run("set xstart 0,5\nset para " + para);
        QCOMPARE(p.run("click next\nprint xnew"),
                 QString(warned ? message : "") + "xnew: " + shown + "\n");
        // The step went to its end: drawn, and the new value is the current point.
        QCOMPARE(p.stato().xvecchia, shown.toDouble());
        QCOMPARE(p.stato().iterazione, 1);
        // In a loop, the step that warns is the last.
        p.run("click Reset\nset xstart 0,5\nclick loop\nidle 10\nclick stop");
        QCOMPARE(p.stato().iterazione, warned ? 1 : 2);
        QVERIFY(!p.runtime.ended());
    }

    void sideColumnsGatherTheOrbit()
    {
        Parvola p;
        p.run("set para 3,2\nset Transitorio 300\nclick Reset");
        for (int i = 0; i < 20; ++i)
            p.run("click next");
        const QRgb orbit = paletteRgb(3);
        const double high = (4.2 + std::sqrt(4.2 * 0.2)) / 6.4,
                     low = (4.2 - std::sqrt(4.2 * 0.2)) / 6.4;
        for (display::Form* column : {&p.program.xdiabif1, &p.program.xdiabif2}) {
            QCOMPARE(p.at(*column, 0.5, high), orbit);
            QCOMPARE(p.at(*column, 0.5, low), orbit);
            QCOMPARE(p.at(*column, 0.5, 0.65), white);
            QCOMPARE(testsupport::countPixels(column->picture().image(), orbit), 32); // two dots
        }
        // They keep what they gathered when the time series wraps; Reset clears them.
        p.run("set tma 10\nset para 3,9");
        for (int i = 0; i < 30; ++i)
            p.run("click next");
        QVERIFY(testsupport::countPixels(p.program.xdiabif1.picture().image(), orbit) > 32 * 4);
        p.run("click Reset");
        QCOMPARE(testsupport::countPixels(p.program.xdiabif1.picture().image(), orbit), 0);
    }

    void dialogShowsTheStoredSettings()
    {
        Parvola p;
        p.run("set xmi 0,2\nset xma 0,8\nset xstart 0,3\nclick Reset");
        QCOMPARE(p.run("click diagrammbiforcazione\nprint vamin\nprint vamax\nprint vxmin\n"
                       "print vxmax\nprint vxstart\nprint vtransitorio\nprint vpuntifinito"),
                 QString("vamin: 2,75\nvamax: 4\nvxmin: 0\nvxmax: 1\nvxstart: 0,1\n"
                         "vtransitorio: 500\nvpuntifinito: 1000\n"));
        QVERIFY(p.program.datidiagbif.isVisible());
        p.run("set vamin 3,5\nset vtransitorio 2,5\nclick Annulla");
        QVERIFY(!p.program.datidiagbif.isLoaded());
        QCOMPARE(p.run("click diagrammbiforcazione\nprint vamin\nprint vtransitorio"),
                 QString("vamin: 3,5\nvtransitorio: 2\n"));
    }

    void defaultSweep()
    {
        Parvola p;
        p.run(wholeSweep);
        QCOMPARE(p.stato().a, 3.678574);
        QCOMPARE(p.shown("para"), QString("3,678574"));
        const QRgb black = Parvola::black;
        // One fixed point, then a 2-cycle, then a 4-cycle, then chaos.
        QCOMPARE(p.diagbif().pixelAt(2.9, 1 - 1 / 2.9), black);
        QCOMPARE(p.diagbif().pixelAt(2.9, 0.5), white);
        QCOMPARE(p.dotsAt(2.9), 1);
        const double high = (4.2 + std::sqrt(4.2 * 0.2)) / 6.4,
                     low = (4.2 - std::sqrt(4.2 * 0.2)) / 6.4;
        QCOMPARE(p.diagbif().pixelAt(3.2, high), black);
        QCOMPARE(p.diagbif().pixelAt(3.2, low), black);
        QCOMPARE(p.diagbif().pixelAt(3.2, 0.65), white);
        QCOMPARE(p.dotsAt(3.2), 2);
        QCOMPARE(p.dotsAt(3.5), 4);
        QVERIFY(p.dotsAt(3.9) > 200);
        QVERIFY(p.dotsAt(4 - 1.25 / 1500) > 200);
        // Every pixel column holds dots: no column was skipped.
        for (int x = 0; x < p.diagbif().image().width(); ++x) {
            int n = 0;
            for (int y = 0; y < p.diagbif().image().height(); ++y)
                n += p.diagbif().image().pixel(x, y) == black;
            QVERIFY2(n > 0, qPrintable(QString("pixel column %1").arg(x)));
        }
        // The pointer's readout over the diagram gives the (a, x) of the sweep's scale.
        QCOMPARE(p.run("move diagbif 3,25 0,5\nprint pa\nprint px"),
                 QString("pa: 3,25\npx: 0,5\n"));
    }

    void sweepColumns()
    {
        const line::SweepColumns defaults(2.75, 4);
        int columns = 0;
        double a = defaults.first(), last = a;
        do {
            ++columns;
            last = a;
        } while (defaults.next(a, 4));
        QCOMPARE(columns, 1500);
        QVERIFY(std::abs(last - (4 - 1.25 / 1500)) < 1e-12);
        QVERIFY(line::SweepColumns(3, 3).empty());
        QVERIFY(line::SweepColumns(1e20, 1e20 + 1e4).empty()); // too small a step to move a
        QVERIFY(!line::SweepColumns(4, 2.75).empty());
    }

    // The rules of one column, with a map that leaves the bound and comes back.
    void sweepColumnRules_data()
    {
        QTest::addColumn<double>("x0");
        QTest::addColumn<int>("transient");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("dots");
        // f halves, sends 1 to 20000 (beyond the bound) and everything beyond back to 1.
        QTest::newRow("escape at the transient's last step: drawn") << 1.0 << 1 << 5 << 1;
        QTest::newRow("escape before the last step: empty") << 1.0 << 2 << 5 << 0;
        QTest::newRow("transient 0: from the first iterate") << 8.0 << 0 << 5 << 3;
        QTest::newRow("negative transient") << 8.0 << -3 << 5 << 3;
        QTest::newRow("transient run whole") << 8.0 << 2 << 5 << 1;
        QTest::newRow("points 0") << 8.0 << 0 << 0 << 0;
        QTest::newRow("points fewer than the escape") << 8.0 << 0 << 2 << 2;
    }
    void sweepColumnRules()
    {
        QFETCH(double, x0);
        QFETCH(int, transient);
        QFETCH(int, points);
        QFETCH(int, dots);
        const auto f = [](double x) { return x > 10000 ? 1.0 : x == 1.0 ? 20000.0 : x / 2; };
        QList<double> marked;
        const auto n = line::bifurcationColumn(
            f, x0, transient, points, 10000, [&](double x) { marked << x; }, [] { return true; });
        QCOMPARE(marked.size(), dots);
        QCOMPARE(int(n), dots);
        for (double x : marked)
            QVERIFY(std::abs(x) <= 10000);
    }

    void sweepSettings_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<int>("blackPixels"); // -1: not counted
        QTest::newRow("mirrored: cycle of 2")
            << "set vamin 4\nset vamax 2,75" << 3.2 << (4.2 + std::sqrt(0.84)) / 6.4 << true << -1;
        QTest::newRow("mirrored: fixed point")
            << "set vamin 4\nset vamax 2,75" << 2.9 << 1 - 1 / 2.9 << true << -1;
        QTest::newRow("transient 0 shows the approach")
            << "set vtransitorio 0" << 2.9 << Parvola::orbit(2.9, 0.1, 1) << true << -1;
        QTest::newRow("default hides the approach")
            << "" << 2.9 << Parvola::orbit(2.9, 0.1, 1) << false << -1;
        QTest::newRow("no points: the window stays cleared")
            << "set vpuntifinito 0" << 3.0 << 0.5 << false << 0;
        QTest::newRow("early escape: every column empty")
            << "set vxstart 1,5" << 3.0 << 0.5 << false << 0;
        QTest::newRow("zoomed") << "set vamin 3,4\nset vamax 3,6\nset vxmin 0,8\nset vxmax 0,9"
                                << 3.5 << Parvola::orbit(3.5, 0.1, 1000) << true << -1;
    }
    void sweepSettings()
    {
        QFETCH(QString, settings);
        QFETCH(double, a);
        QFETCH(double, x);
        QFETCH(bool, drawn);
        QFETCH(int, blackPixels);
        Parvola p;
        // A picture from an earlier sweep, to see that each Genera clears it.
        p.run(wholeSweep);
        p.run(settings + "\nclick Genera\nidle 2000");
        QCOMPARE(p.diagbif().pixelAt(a, x) == Parvola::black, drawn);
        if (blackPixels >= 0)
            QCOMPARE(testsupport::countPixels(p.diagbif().image(), Parvola::black), blackPixels);
        QCOMPARE(p.stato().a, 3.678574);
    }

    // The sweep reads its end and each column's settings at every column: a value typed
    // while it runs takes effect from the next column on. The first column, a = 2.75,
    // hands over before the text arrives.
    void settingsTypedDuringASweep_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("drawn");
        const double fixedPoint = 1 - 1 / 2.9, high = (4.2 + std::sqrt(0.84)) / 6.4;
        QTest::newRow("amax: no column beyond it") << "set vamax 3" << 3.2 << high << false;
        QTest::newRow("amax: the columns before it") << "set vamax 3" << 2.9 << fixedPoint << true;
        QTest::newRow("amax below the column reached")
            << "set vamax 2" << 2.9 << fixedPoint << false;
        QTest::newRow("points") << "set vpuntifinito 0" << 3.2 << high << false;
        QTest::newRow("start point") << "set vxstart 1,5" << 2.9 << fixedPoint << false;
        QTest::newRow("transient")
            << "set vtransitorio 0" << 2.9 << Parvola::orbit(2.9, 0.1, 1) << true;
    }
    void settingsTypedDuringASweep()
    {
        QFETCH(QString, typed);
        QFETCH(double, a);
        QFETCH(double, x);
        QFETCH(bool, drawn);
        Parvola p;
        p.run("click diagrammbiforcazione\nclick Genera\n" + typed + "\nidle 2000");
        QVERIFY(!p.runtime.handling());
        QCOMPARE(p.diagbif().pixelAt(a, x) == Parvola::black, drawn);
        // The column drawn before the text arrived.
        QCOMPARE(p.diagbif().pixelAt(2.75, 1 - 1 / 2.75), Parvola::black);
        QCOMPARE(p.stato().a, 3.678574);
    }

    // Each dot of the sweep is where a PSet of its value at its column's a puts it: the
    // picture is the one that PSets of every column's values draw, the columns and the
    // orbits computed here as the sweep is defined.
    void sweepDotsAreWherePSetPutsThem_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::newRow("defaults") << "";
        QTest::newRow("zoomed") << "set vamin 3,4\nset vamax 3,6\nset vxmin 0,8\nset vxmax 0,9";
        QTest::newRow("finer than single precision")
            << "set vamin 3,499\nset vamax 3,501\nset vxmin 0,87499\nset vxmax 0,875011";
        QTest::newRow("upside down") << "set vxmin 1\nset vxmax 0";
    }
    void sweepDotsAreWherePSetPutsThem()
    {
        QFETCH(QString, settings);
        Parvola p;
        p.run("click diagrammbiforcazione\n" + settings + "\nclick Genera\nidle 2000");
        const auto& prog = p.program;
        display::Surface expected(p.diagbif().image().size());
        expected.scale(prog.amin, prog.bxmax, prog.amax, prog.bxmin);
        // Orbits that stay in [0, 1]: no escape to test.
        const double h = (prog.amax - prog.amin) / 1500;
        for (double a = prog.amin; h > 0 ? a <= prog.amax : a >= prog.amax; a += h) {
            double x = Parvola::orbit(a, prog.bx0, prog.btransitorio);
            for (int j = 0; j < prog.bpunti; ++j) {
                x = Parvola::orbit(a, x, 1);
                expected.pset(a, x);
            }
        }
        QVERIFY(testsupport::countPixels(expected.image(), Parvola::black) > 20);
        QVERIFY(p.diagbif().image() == expected.image());
    }

    void pointerOverTheDiagram()
    {
        Parvola p(Locale::English);
        QCOMPARE(p.run(QString(wholeSweep) + "\nmove diagbif 3.5 0.25\nprint pa\nprint px"),
                 QString("pa: 3.5\npx: 0.25\n"));
        // With the dialog gone the diagram shows nothing and loads nothing.
        p.run("click Annulla\nclick diagrammbiforcazione\nclick Genera\nidle 2000");
        p.program.datidiagbif.closeBox();
        p.run("move diagbif 3 0.5");
        QVERIFY(!p.program.datidiagbif.isLoaded());
        // ... and leaves the dialog's boxes alone: opened again, it shows them as designed.
        QCOMPARE(p.run("click diagrammbiforcazione\nprint pa\nprint px"), QString("pa: \npx: \n"));
    }

    void stepDuringASweepUsesTheColumnsParameter()
    {
        Parvola p;
        // The first hand-over comes after the first column, a = 2.75.
        p.run("click diagrammbiforcazione\nclick Genera\nclick next\nprint xnew\nidle 2000");
        QCOMPARE(p.stato().xnuova, parvola::logistic(2.75, 0.1));
        QCOMPARE(p.stato().a, 3.678574);
        QCOMPARE(p.run("click next\nprint xnew"),
                 "xnew: " + display::numberText(parvola::logistic(3.678574, 0.2475)) + "\n");
    }

    void sweepEnds_data()
    {
        QTest::addColumn<QString>("during");
        QTest::addColumn<bool>("ended");
        QTest::newRow("Annulla") << "click Annulla" << false;
        QTest::newRow("close box") << "move diagbif 3 0,5" << false;
        QTest::newRow("esci") << "click esci" << true;
        QTest::newRow("Annulla in a very long column")
            << "set vtransitorio 100000000\nclick Genera\nclick Annulla" << false;
    }
    void sweepEnds()
    {
        QFETCH(QString, during);
        QFETCH(bool, ended);
        Parvola p;
        // The close box, at a hand-over, through the pointer's handler.
        p.program.diagbif.onMouseMove = [&](int, double, double) { p.program.diagbif.closeBox(); };
        const int before = p.stato().iterazione;
        p.run("click diagrammbiforcazione\nclick Genera\n" + during + "\nclick next");
        QCOMPARE(p.runtime.ended(), ended);
        QCOMPARE(p.stato().a, 3.678574);
        if (ended)
            return;
        // The step ran once the sweep had ended, with the panel's a.
        QCOMPARE(p.stato().iterazione, before + 1);
        QCOMPARE(p.stato().xnuova, parvola::logistic(3.678574, 0.1));
        QVERIFY(!p.program.diagbif.isVisible());
        QVERIFY(!p.runtime.handling());
    }

    void sweepsInsideOtherWork()
    {
        Parvola p;
        // A second Genera runs a whole sweep inside the first; both give a back.
        p.run("click diagrammbiforcazione\nclick Genera\nclick Genera\nidle 4000");
        QCOMPARE(p.stato().a, 3.678574);
        QVERIFY(p.dotsAt(3.9) > 200);
        // A sweep inside a running Loop, then Stop.
        p.run("click loop\nclick Genera\nidle 2000\nclick stop");
        QVERIFY(!p.runtime.handling());
        QCOMPARE(p.stato().a, 3.678574);
        // A new a typed during a sweep moves the sweep, and is undone at its end.
        p.run("click Genera\nset para 3,9\nidle 2000");
        QCOMPARE(p.stato().a, 3.678574);
        QCOMPARE(p.shown("para"), QString("3,9"));
    }

    void errorsKeepTheProgramAlive_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("error");
        const QString invalid = "Chiamata di routine o argomento non valido";
        QTest::newRow("effek out of range") << "set effek 40000"
                                            << "Overflow";
        QTest::newRow("k = -32768") << "set effek -32768"
                                    << "Overflow";
        QTest::newRow("effev out of range") << "set effev -40000"
                                            << "Overflow";
        QTest::newRow("transient out of range") << "set Transitorio 40000"
                                                << "Overflow";
        QTest::newRow("count beyond 32 bits") << "click diagrammbiforcazione\nset vtransitorio 3e9"
                                              << "Overflow";
        QTest::newRow("amin = amax")
            << "click diagrammbiforcazione\nset vamax 2,75\nclick Genera" << invalid;
        QTest::newRow("bxmin = bxmax")
            << "click diagrammbiforcazione\nset vxmax 0\nclick Genera" << invalid;
        QTest::newRow("sweep past the double range")
            << "click diagrammbiforcazione\nset vxstart 1e200\nclick Genera\nidle 2000"
            << "Overflow";
        QTest::newRow("orbit past the double range") << "set para 1e300\nclick next\nclick next"
                                                     << "Overflow";
        QTest::newRow("time window 0") << "set tma 0\nclick next"
                                       << "Divisione per zero";
    }
    void errorsKeepTheProgramAlive()
    {
        QFETCH(QString, script);
        QFETCH(QString, error);
        Parvola p;
        p.run(wholeSweep);
        const QImage sweep = p.diagbif().image();
        const QString out = p.run(script);
        QVERIFY2(out.contains("error: " + error + "\n"), qPrintable(out));
        QVERIFY(!p.runtime.ended());
        QVERIFY(!p.runtime.handling());
        QCOMPARE(p.stato().k, std::int16_t(0));
        if (!script.contains("set para"))
            QCOMPARE(p.stato().a, 3.678574); // given back also after a failed sweep
        if (!script.contains("vxstart"))
            QVERIFY(p.diagbif().image() == sweep); // a refused Genera draws nothing
        p.run("set para 3,678574\nset tma 100\nset effek 0\nset effev 0\nset Transitorio 0\n"
              "click Reset");
        QCOMPARE(p.run("click next\nprint xnew"), QString("xnew: 0,33107166\n"));
    }

    void transientTypedRunsTwice()
    {
        Parvola p;
        p.run("type Transitorio 7");
        QCOMPARE(p.shown("Transitorio"), QString("7"));
        QCOMPARE(p.stato().iterazione, 7);
        QCOMPARE(p.stato().xvecchia, Parvola::orbit(3.678574, 0.1, 14));
    }

    // Every count the transient's 16-bit number holds runs whole; the counter, Reset and
    // the colour cycle go on after it.
    void transientAtTheEndsOfItsRange_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("32767") << 32767;
        QTest::newRow("-32768: no steps") << -32768;
    }
    void transientAtTheEndsOfItsRange()
    {
        QFETCH(int, count);
        Parvola p;
        p.run("set para 2"); // the orbit settles on the fixed point 1/2
        QCOMPARE(p.run("set Transitorio " + QString::number(count)), QString());
        QCOMPARE(p.stato().iterazione, count);
        QCOMPARE(p.run("click next\nprint iterazioni"),
                 "iterazioni: " + QString::number(count + 1) + "\n");
        const int colours = p.stato().contacolore;
        QCOMPARE(p.run("click Reset"), QString());
        QCOMPARE(p.stato().iterazione, count);
        QCOMPARE(p.stato().contacolore, colours + 1);
        QCOMPARE(p.program.explorer.diagscala.foreColor(), display::qbColor((colours + 2) % 7));
    }

    void windowsAsDesigned_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("geometry");
        QTest::newRow("panel") << "mainpanel"
                               << "pannello di controllo: parvola"
                               << "15 630 6240";
        QTest::newRow("staircase") << "diagscala"
                                   << "Diagramma a scala"
                                   << "6375 345 7545 7050";
        QTest::newRow("time series") << "xvst"
                                     << "x versus time"
                                     << "60 7800 13890 3300";
        QTest::newRow("column 1") << "xdiabif1"
                                  << "diag. bif."
                                  << "14010 300 1290 7110";
        QTest::newRow("column 2") << "xdiabif2"
                                  << "diag.bif."
                                  << "14025 7785 1290 3330";
        QTest::newRow("diagram") << "diagbif"
                                 << "Diagramma di biforcazione"
                                 << "3255 3000 10065 8085";
        QTest::newRow("dialog") << "datidiagbif"
                                << "parametri diagramma biforcazione"
                                << "5085 345 7140 2250";
    }
    void windowsAsDesigned()
    {
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(QString, geometry);
        Parvola p;
        QCOMPARE(p.shown(form), caption);
        QVERIFY(p.run("geometry " + form).startsWith(form + ": " + geometry));
    }

    void panelCaptionsAndMenu()
    {
        Parvola p;
        QCOMPARE(p.run("print next\nprint Reset\nprint loop\nprint stop\nprint file\n"
                       "print diagrammbiforcazione\nprint Label1\nprint Label9\nprint Label23\n"
                       "print Genera\nprint Annulla\nprint linea\nprint punto"),
                 QString("next: Itera\nReset: Reset\nloop: Loop\nstop: Stop\nfile: &File\n"
                         "diagrammbiforcazione: diagramma biforcazione...\n"
                         "Label1: x' = f(x) = ax(1-x)\nLabel9: iterata k_esima\n"
                         "Label23: iterata del vertice\nGenera: Genera\nAnnulla: Annulla\n"
                         "linea: 1\npunto: 1\n"));
        QCOMPARE(p.run("move diagscala 0,5 0,25\nprint Mousex\nprint Mousey"),
                 QString("Mousex: 0,5\nMousey: 0,25\n"));
        p.run(wholeSweep);
        p.run("click esci");
        QVERIFY(p.runtime.ended());
        for (auto& f : p.runtime.forms())
            QVERIFY2(!f->isLoaded(), qPrintable(f->name()));
    }
};

QTEST_MAIN(TestParvola)
#include "tst_parvola.moc"
