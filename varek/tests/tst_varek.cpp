// The four builds of the quadratic explorer driven through their controls: a table over
// the builds for what the builds table sets, the basin scan's rule at its edges, the
// random start colour, and orbits that run off to infinity.

#include "session.h"
#include "varek.h"

#include "display/palette.h"

#include <QtTest>

#include <cmath>
#include <map>

using testsupport::Locale;

namespace {

struct Varek : testsupport::Session {
    explicit Varek(int row, Locale locale = Locale::Italian)
        : Session(varek::builds[row].title), program(runtime, varek::builds[row])
    {
        testsupport::pinLocale(locale);
        runtime.start();
    }
    plane::statopiano& stato() { return program.explorer.stato; }
    display::Form& pianoxy() { return program.explorer.pianoxy; }
    QImage image(display::Form& f) { return f.picture().image(); }
    QImage plane() { return image(pianoxy()); }
    // The picture's colour at user coordinates.
    QRgb at(double x, double y) { return pianoxy().picture().pixelAt(x, y); }
    // The pixel `dx` columns right of the one at user coordinates.
    QRgb beside(double x, double y, int dx)
    {
        const QPointF p = pianoxy().picture().mapping().toPixel(float(x), float(y));
        return plane().pixel(int(std::floor(p.x())) + dx, int(std::floor(p.y())));
    }
    // Every picture and every box, to see that something changed nothing.
    QStringList everything()
    {
        QStringList all;
        auto& e = program.explorer;
        for (display::Form* f : {&e.pianoxy, &e.xvst, &e.yvst})
            all << QString::number(qHashBits(image(*f).constBits(), image(*f).sizeInBytes()));
        for (const char* box : {"xold", "yold", "xnew", "ynew", "iterazioni", "xstart", "ystart",
                                "Transitorio", "para22", "xmi", "tma"})
            all << shown(box);
        return all;
    }

    varek::Varek program;
};

QRgb palette(int i) { return display::toQRgb(display::qbColor(i)); }
constexpr QRgb white = 0xFFFFFFFF, axis = 0xFF050000;

void buildColumn()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < 4; ++row)
        QTest::newRow(varek::builds[row].title) << row;
}

// The first iterate (0 = the point itself) outside the diamond, up to the 30th; -1 when
// none of them is.
int firstOutside(const varek::Varek& p, double x, double y)
{
    for (int k = 0; k <= 30; ++k) {
        if (std::fabs(x) + std::fabs(y) > 100)
            return k;
        const double xn = p.mappax(x, y), yn = p.mappay(x, y);
        x = xn;
        y = yn;
    }
    return -1;
}

} // namespace

class TestVarek : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void defaults_data() { buildColumn(); }
    void defaults()
    {
        QFETCH(int, row);
        const varek::Build& build = varek::builds[row];
        Varek p(row);
        QCOMPARE(p.program.a, build.a);
        QCOMPARE(p.program.b, build.b);
        QCOMPARE(p.stato().xmin, build.xmin);
        QCOMPARE(p.stato().ymax, build.ymax);
        QCOMPARE(p.stato().tmax, 100.0);
        QCOMPARE(p.stato().contacolore, std::int16_t(2));
        QCOMPARE(p.runtime.title(), QString(build.title));
        QCOMPARE(p.run("print xstart\nprint ystart\nprint Transitorio\nprint tma\nprint linea\n"
                       "print punto\nprint lineaxy\nprint puntoxy\nprint pixelxy\nprint Label10\n"
                       "print Label4\nprint Label2\nprint Label9\nprint bacino\nprint loop\n"
                       "print stop\nprint esci\nprint mainpanel\nprint pianoxy"),
                 QString("xstart: 0\nystart: 0\nTransitorio: 0\ntma: 100\nlinea: 1\npunto: 1\n"
                         "lineaxy: 0\npuntoxy: 0\npixelxy: 1\nLabel10: Mappa di Varek\n"
                         "Label4: x' = a x + y\nLabel2: y' = b + x\nLabel9: 2\n"
                         "bacino: bacino infinito\nloop: Loop\nstop: Stop\nesci: &esci\n"
                         "mainpanel: pannello di controllo\npianoxy: piano x y\n"));
        // Each plot window 7620 wide; the phase plane as high as the build has it, the
        // time series half as high.
        const QStringList lines =
            p.run("geometry pianoxy\ngeometry xvst\ngeometry yvst").split('\n');
        // Windows are placed in whole pixels, 15 twips each.
        const int top = p.program.explorer.mainpanel.height(), h = build.planeHeight;
        const int half = qRound(h / 2 / 15.0) * 15;
        QCOMPARE(lines.mid(0, 3),
                 QStringList({QString("pianoxy: 0 %1 7620 %2").arg(top).arg(h),
                              QString("xvst: 7620 %1 7620 %2").arg(top).arg(half),
                              QString("yvst: 7620 %1 7620 %2").arg(top + half).arg(half)}));
    }

    void axes_data() { buildColumn(); }
    void axes()
    {
        QFETCH(int, row);
        const varek::Build& build = varek::builds[row];
        Varek p(row);
        const double x = build.xmin + 0.3 * (build.xmax - build.xmin);
        const double y = build.ymin + 0.7 * (build.ymax - build.ymin);
        const QRgb expected = build.planeAxes ? axis : white;
        for (const char* when : {"at start-up", "after Reset"}) {
            QCOMPARE(p.at(x, 0), expected);
            QCOMPARE(p.at(0, y), expected);
            QCOMPARE(testsupport::countPixels(p.plane(), white),
                     p.plane().width() * p.plane().height() -
                         (build.planeAxes ? p.plane().width() + p.plane().height() - 1 : 0));
            p.run("click next\nclick next\nclick Reset");
            Q_UNUSED(when);
        }
        // The time series never get axes.
        QCOMPARE(testsupport::countPixels(p.image(p.program.explorer.xvst), white),
                 p.image(p.program.explorer.xvst).width() *
                     p.image(p.program.explorer.xvst).height());
    }

    // The new point's one pixel in the build's colour; with the thick point too, the
    // pixel comes last, at its centre.
    void pixelColour_data() { buildColumn(); }
    void pixelColour()
    {
        QFETCH(int, row);
        const varek::Build& build = varek::builds[row];
        Varek p(row);
        p.run("click Reset"); // orbit colour (4 + 1) mod 7 = 5
        const QRgb orbit = palette(5);
        const QRgb pixel =
            build.pixelColour == varek::foreColour ? orbit : palette(build.pixelColour);
        const double b = build.b; // the second point is (b, b)
        p.run("click next\nclick next");
        QCOMPARE(p.at(b, b), pixel);
        QCOMPARE(p.beside(b, b, 1), white);
        QCOMPARE(p.beside(b, b, -1), white);
        QCOMPARE(p.program.explorer.pianoxy.foreColor(), display::qbColor(5));

        p.run("click puntoxy\nclick next");
        const double x3 = p.stato().xvecchia, y3 = p.stato().yvecchia;
        QCOMPARE(p.at(x3, y3), pixel);
        QCOMPARE(p.beside(x3, y3, 1), orbit);
        QCOMPARE(p.beside(x3, y3, -1), orbit);
        QCOMPARE(p.pianoxy().drawWidth(), 1);
    }

    // With nothing chosen for it, the step leaves the phase plane alone; the panel and
    // the time series go on.
    void phasePlaneUntouched_data() { buildColumn(); }
    void phasePlaneUntouched()
    {
        QFETCH(int, row);
        Varek p(row);
        p.run("click pixelxy");
        const QImage plane = p.plane(), xvst = p.image(p.program.explorer.xvst);
        QCOMPARE(p.run("click next\nclick next\nclick next\nprint iterazioni"),
                 QString("iterazioni: 3\n"));
        QCOMPARE(p.plane(), plane);
        QVERIFY(p.image(p.program.explorer.xvst) != xvst);
    }

    // Segments are one pixel wide, also right after a thick point.
    void segmentsStayThin_data() { buildColumn(); }
    void segmentsStayThin()
    {
        QFETCH(int, row);
        Varek p(row);
        p.run("click Reset\nclick lineaxy\nclick puntoxy\nclick next\nclick next");
        // The second segment runs level from (0, b) to (b, b); across its middle:
        const double b = varek::builds[row].b;
        const QPointF mid = p.pianoxy().picture().mapping().toPixel(float(b / 2), float(b));
        const QImage image = p.plane();
        int across = 0;
        for (int dy = -8; dy <= 8; ++dy)
            across += image.pixel(int(mid.x()), int(mid.y()) + dy) == palette(5);
        QCOMPARE(across, 1);
    }

    // Typing a parameter redraws nothing and shows nothing new; the next step uses it.
    void typedParameterWaitsForTheNextStep_data() { buildColumn(); }
    void typedParameterWaitsForTheNextStep()
    {
        QFETCH(int, row);
        Varek p(row);
        p.run("click next\nclick next");
        const QStringList before = p.everything();
        p.run("set para11\ntype para11 -0,1");
        QCOMPARE(p.program.a, -0.1);
        QCOMPARE(p.everything(), before);
        const varek::Build& build = varek::builds[row];
        const double x = build.b * -0.1 + build.b, y = build.b * build.b + build.b;
        QCOMPARE(p.run("click next\nprint xnew\nprint ynew"),
                 "xnew: " + display::numberText(x) + "\nynew: " + display::numberText(y) + "\n");
    }

    // The scan marks, in the build's colour, exactly the grid points of which one of the
    // point itself and its first 29 iterates lies outside the diamond.
    void basinScan_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("ranges");
        QTest::addColumn<bool>("boundary"); // grid points at the 29th and the 30th iterate
        QTest::addColumn<bool>("outside");  // grid points outside from the start
        QTest::newRow("varek") << 0 << "" << false << false;
        QTest::newRow("varek1") << 1 << "" << true << false;
        QTest::newRow("varek2") << 2 << "" << true << false;
        QTest::newRow("varek3") << 3 << "" << false << false;
        QTest::newRow("varek wide")
            << 0 << "set xmi -90\nset xma 90\nset ymi -90\nset yma 90" << false << true;
        QTest::newRow("varek2 reversed")
            << 2 << "set xmi 1,8\nset xma -2,1\nset ymi 2,6\nset yma -2,3" << true << false;
    }
    void basinScan()
    {
        QFETCH(int, row);
        QFETCH(QString, ranges);
        QFETCH(bool, boundary);
        QFETCH(bool, outside);
        Varek p(row);
        p.run(ranges + "\nclick Reset\nclick next\nclick next");
        const QString third = p.run("click next\nprint xnew\nprint ynew");
        p.run("click Reset\nclick next\nclick next");
        const plane::statopiano s = p.stato();
        const display::Color orbit = p.pianoxy().foreColor();
        QImage expected = p.plane();
        const auto& mapping = p.pianoxy().picture().mapping();
        const QRgb mark = palette(varek::builds[row].markColour);
        std::map<int, int> firsts;
        const plane::BasinAxis columns(s.xmin, s.xmax), rows(s.ymin, s.ymax);
        for (double x = columns.first; columns.within(x); x += columns.step)
            for (double y = rows.first; rows.within(y); y += rows.step) {
                const int k = firstOutside(p.program, x, y);
                ++firsts[k];
                if (k >= 0 && k <= 29) {
                    const QPointF px = mapping.toPixel(float(x), float(y));
                    expected.setPixel(int(px.x()), int(px.y()), mark);
                }
            }
        QVERIFY(firsts[-1] > 0);
        QVERIFY(firsts[29] > 0 || !boundary);
        QVERIFY(firsts[30] > 0 || !boundary);
        QVERIFY(firsts[0] > 0 || !outside);

        QCOMPARE(p.run("click bacino\nidle 2000"), QString()); // no error box
        QCOMPARE(p.plane(), expected);
        QCOMPARE(p.stato().xvecchia, s.xvecchia); // the current point is back
        QCOMPARE(p.stato().yvecchia, s.yvecchia);
        QCOMPARE(p.stato().iterazione, s.iterazione);
        QCOMPARE(p.pianoxy().foreColor(), orbit);
        QCOMPARE(p.pianoxy().drawWidth(), 1);
        QCOMPARE(p.run("click next\nprint xnew\nprint ynew"), third);
    }

    // varek1 draws a new start x in a colour of the pseudo-random sequence, 15 u rounded
    // half to even: every colour from 0 to 15, the two ends half as often. The start y,
    // and so Reset, keeps the (contacolore + 1) mod 7 rule.
    void randomStartColour()
    {
        Varek p(1);
        auto& e = p.program.explorer;
        std::map<display::Color, int> seen;
        const int changes = 4000;
        for (int i = 0; i < changes; ++i) {
            p.run(i % 2 ? "set xstart 0,5" : "set xstart 0,25");
            QCOMPARE(e.xvst.foreColor(), e.pianoxy.foreColor());
            QCOMPARE(e.yvst.foreColor(), e.pianoxy.foreColor());
            ++seen[e.pianoxy.foreColor()];
        }
        QCOMPARE(p.stato().contacolore, std::int16_t(2 + changes));
        QCOMPARE(int(seen.size()), 16);
        const double share = changes / 15.0; // of each of 1 to 14
        for (int i = 0; i < 16; ++i) {
            const double expected = i == 0 || i == 15 ? share / 2 : share;
            QVERIFY2(
                std::fabs(seen[display::qbColor(i)] - expected) < 0.25 * expected,
                qPrintable(
                    QString("colour %1 drawn %2 times").arg(i).arg(seen[display::qbColor(i)])));
        }
        const auto cycled = [&] { return display::qbColor((p.stato().contacolore + 1) % 7); };
        p.run("set ystart 0,1");
        QCOMPARE(p.stato().contacolore, std::int16_t(2 + changes + 1));
        QCOMPARE(e.pianoxy.foreColor(), cycled());
        for (int i = 0; i < 7; ++i) { // x then y, whatever contacolore is
            p.run("click Reset");
            QCOMPARE(e.pianoxy.foreColor(), cycled());
            QCOMPARE(e.xvst.foreColor(), cycled());
        }
    }

    void startXColourCyclesElsewhere_data() { buildColumn(); }
    void startXColourCyclesElsewhere()
    {
        QFETCH(int, row);
        if (varek::builds[row].startXColour == varek::StartXColour::Random)
            QSKIP("the random build");
        Varek p(row);
        const int expected[] = {4, 5, 6, 0, 1, 2, 3, 4};
        for (int i = 0; i < 8; ++i) {
            p.run(i % 2 ? "set xstart 0,5" : "set xstart 0,25");
            QCOMPARE(p.pianoxy().foreColor(), display::qbColor(expected[i]));
        }
    }

    // An orbit that runs off to infinity: the error box, the step or the loop given up,
    // the pictures and the current point as they were, and the program goes on.
    void orbitOffToInfinity_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("setup");
        QTest::newRow("varek, drawn") << 0 << "";
        QTest::newRow("varek3, drawn") << 3 << "click lineaxy\nclick puntoxy";
        // Nothing drawn: the map's own arithmetic overflows.
        QTest::newRow("varek2, nothing drawn") << 2 << "click linea\nclick punto\nclick pixelxy";
    }
    void orbitOffToInfinity()
    {
        QFETCH(int, row);
        QFETCH(QString, setup);
        Varek p(row);
        p.run(setup + "\nset xstart 3\nset ystart 3");
        QStringList before;
        plane::statopiano last;
        int steps = 0;
        for (; steps < 40; ++steps) {
            before = p.everything();
            last = p.stato();
            if (p.run("click next").contains("error: Overflow"))
                break;
        }
        QVERIFY(steps > 3 && steps < 40);
        QVERIFY(!p.runtime.ended());
        const QStringList after = p.everything();
        for (int i : {0, 1, 2, 5, 6}) // pictures and the new point's boxes
            QCOMPARE(after[i], before[i]);
        QCOMPARE(p.stato().xvecchia, last.xvecchia);
        QCOMPARE(p.stato().yvecchia, last.yvecchia);
        QVERIFY(std::isfinite(p.stato().xvecchia) && std::isfinite(p.stato().yvecchia));
        QCOMPARE(p.run("click next"), QString("error: Overflow\n")); // and again, no further

        // Under Loop: one error box and the loop over.
        QCOMPARE(p.run("click Reset\nclick loop\nidle 100"), QString("error: Overflow\n"));
        const QStringList stopped = p.everything();
        QCOMPARE(p.run("idle 10"), QString());
        QCOMPARE(p.everything(), stopped);

        // A transient that runs away: nothing drawn, the program goes on.
        const QStringList quiet = p.everything();
        QCOMPARE(p.run("set Transitorio 60"), QString("error: Overflow\n"));
        QVERIFY(!p.runtime.ended());
        for (int i : {0, 1, 2})
            QCOMPARE(p.everything()[i], quiet[i]);

        // From a bounded start everything works as before.
        p.run("set Transitorio 0\nset xstart 0\nset ystart 0");
        const varek::Build& build = varek::builds[row];
        QCOMPARE(p.run("click next\nclick next\nprint xnew\nprint ynew"),
                 "xnew: " + display::numberText(build.b) +
                     "\nynew: " + display::numberText(build.b) + "\n");
    }
};

QTEST_MAIN(TestVarek)
#include "tst_varek.moc"
