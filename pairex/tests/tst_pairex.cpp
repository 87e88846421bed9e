// The coupled logistic explorer driven through its controls and menus.

#include "pairex.h"
#include "session.h"

#include "display/palette.h"
#include "plane/basins.h"

#include <QtTest>

#include <QImageReader>
#include <QTemporaryDir>

#include <cmath>

using testsupport::Locale;

// Lets Locale be a data column in the data-driven tests below.
Q_DECLARE_METATYPE(Locale)

namespace {

// Wraps a ProgramSession around the real pairex program, Italian by default, so tests drive it by
// script and read its fields directly.
struct Pairex : testsupport::ProgramSession<pairex::Pairex> {
    explicit Pairex(Locale locale = Locale::Italian) : ProgramSession(pairex::title, locale) {}
    QImage image(display::Form& f) { return f.picture().image(); }
    // Every picture and every box, to see that something changed nothing.
    QStringList everything()
    {
        QStringList all;
        auto& e = program.explorer;
        // Each plot picture enters as a hash of its raw bytes, so any changed pixel changes the
        // list without keeping whole images.
        for (display::Form* f : {&e.pianoxy, &e.xvst, &e.yvst})
            all << QString::number(
                qHashBits(f->picture().image().constBits(), f->picture().image().sizeInBytes()));
        // Boxes are read through shown(), so the comparison covers the text on screen, not the
        // parsed values.
        for (const char* box : {"xold", "yold", "xnew", "ynew", "iterazioni", "xstart", "ystart",
                                "Transitorio", "para11", "para22", "xmi", "tma"})
            all << shown(box);
        return all;
    }
};

// Runs the scan (a script takes one command at each of its hand-overs).
const char* const wholeScan = "click bacini\nidle 2000";

} // namespace

// Each test builds its own Pairex session, so parameters and pictures never carry over between
// tests.
class TestPairex : public QObject {
    Q_OBJECT

    QTemporaryDir workDir;
    QString previousDir;

private slots:
    void initTestCase()
    {
        previousDir = QDir::currentPath();
        QDir::setCurrent(workDir.path()); // reports and pictures land in the working directory
    }
    void cleanupTestCase() { QDir::setCurrent(previousDir); }
    // Restores the C locale after each test, so a locale a session switched to cannot change how
    // the next test parses or prints numbers.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void firstTwoSteps_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<QString>("expected");
        // Worked from the defaults mu 2.929, eps 0.357 and start (0.5, 0.2): x' = 2.929·0.2·0.8 +
        // 0.357·(0.5 − 0.2) = 0.57574 and y' = 2.929·0.5·0.5 + 0.357·(0.2 − 0.5) = 0.62515. Only
        // the decimal separator differs between the rows.
        QTest::newRow("it") << Locale::Italian
                            << "xnew: 0,57574\nynew: 0,62515\n"
                               "xnew: 0,6687351015975\nynew: 0,7330870220796\n";
        QTest::newRow("en") << Locale::English
                            << "xnew: 0.57574\nynew: 0.62515\n"
                               "xnew: 0.6687351015975\nynew: 0.7330870220796\n";
    }
    void firstTwoSteps()
    {
        QFETCH(Locale, locale);
        QFETCH(QString, expected);
        Pairex p(locale);
        // The parameter boxes start empty even though the map runs on the defaults; the empty text
        // is what is checked.
        QCOMPARE(p.run("print para11\nprint para22\nprint pixelxy\nprint tma"),
                 QString("para11: \npara22: \npixelxy: 1\ntma: 100\n"));
        QCOMPARE(p.run("click next\nprint xnew\nprint ynew\nclick next\nprint xnew\nprint ynew"),
                 expected);
    }

    void parameterBoxesSetBothComponents()
    {
        Pairex p;
        // The Italian session accepts both 3,1 and 0.2, and each box writes the same value into
        // both of its components.
        p.run("set para11 3,1\nset para22 0.2");
        QCOMPARE(p.program.mu1, 3.1);
        QCOMPARE(p.program.mu2, 3.1);
        QCOMPARE(p.program.eps1, 0.2);
        QCOMPARE(p.program.eps2, 0.2);
        // Clearing a box sets its pair to 0 rather than keeping the previous value.
        p.run("set para11");
        QCOMPARE(p.program.mu1, 0.0);
        QCOMPARE(p.program.mu2, 0.0);
    }

    // The phase-plane segment takes the width the previous point left: 1 until a thick
    // point has been drawn.
    void segmentWidthFollowsThePreviousPoint()
    {
        Pairex p;
        p.run("click lineaxy\nclick Reset"); // colour 5
        const QRgb orbit = display::toQRgb(display::qbColor(5));
        auto& pianoxy = p.program.explorer.pianoxy;
        // Counts orbit-coloured pixels along a 17-pixel horizontal run through the segment's
        // midpoint, a measure of the drawn line's width.
        const auto widthAcross = [&](double x0, double y0, double x1, double y1) {
            const auto& m = pianoxy.picture().mapping();
            const QPointF mid = m.toPixel((x0 + x1) / 2, (y0 + y1) / 2);
            int n = 0;
            for (int dx = -8; dx <= 8; ++dx)
                n += p.image(pianoxy).pixel(int(mid.x()) + dx, int(mid.y())) == orbit;
            return n;
        };
        QList<QPointF> points{{0.5, 0.2}};
        // Takes one step and measures the segment between the last two points. The list starts at
        // the default start, so the first segment has both ends.
        const auto step = [&] {
            p.run("click next");
            points << QPointF(p.stato().xvecchia, p.stato().yvecchia);
            const QPointF a = points[points.size() - 2], b = points.back();
            return widthAcross(a.x(), a.y(), b.x(), b.y());
        };
        QCOMPARE(step(), 1);
        // Switches to thick points; the segment drawn next still uses the width set before the
        // switch.
        p.run("click puntoxy");
        QCOMPARE(step(), 1); // still the width of the previous, thin point
        // Only the segment after the first thick point is wide.
        QVERIFY(step() >= 4);
    }

    void orbitOffToInfinityIsAnErrorNotAnEnd()
    {
        Pairex p;
        // From x = 1.1 the orbit grows past the double range under loop.
        p.run("set xstart 1,1\nset ystart 0,5\nclick loop\nidle 100");
        QVERIFY(p.output.contains("error: Overflow"));
        QVERIFY(!p.runtime.ended());
        // After the overflow the program still runs, and a fresh start gives the same first step
        // as firstTwoSteps.
        QCOMPARE(p.run("set xstart 0,5\nset ystart 0,2\nclick next\nprint xnew"),
                 QString("xnew: 0,57574\n"));
    }

    // Grey exactly where a grid point's orbit leaves the diamond within 30 steps.
    void basinScanMarksTheEscapingGridPoints()
    {
        Pairex p;
        p.run("set xmi -0,5\nset xma 1,5\nset ymi -0,5\nset yma 1,5\nclick Reset");
        auto& pianoxy = p.program.explorer.pianoxy;
        QImage expected = p.image(pianoxy);
        const auto& mapping = pianoxy.picture().mapping();
        // The expected picture replays the scan by hand. Each grid point on the axes from -0.5 to
        // 1.5 is iterated up to 30 times and greyed at its own pixel once it escapes.
        const plane::BasinAxis columns(-0.5, 1.5), rows(-0.5, 1.5);
        int marked = 0, columnsSeen = 0;
        for (double x = columns.first; columns.within(x); x += columns.step, ++columnsSeen)
            for (double y = rows.first; rows.within(y); y += rows.step) {
                double xv = x, yv = y;
                for (int round = 0; round < 30; ++round) {
                    const double xn = p.program.mappax(xv, yv), yn = p.program.mappay(xv, yv);
                    if (std::fabs(xn) + std::fabs(yn) > 100) {
                        // Converted to float before mapping, so the marked pixel lands where the
                        // scan's own mapping puts it.
                        const QPointF px = mapping.toPixel(float(x), float(y));
                        expected.setPixel(int(px.x()), int(px.y()), qRgb(128, 128, 128));
                        ++marked;
                        break;
                    }
                    xv = xn;
                    yv = yn;
                }
            }
        // Guards the replay against a wrong axis walk: the column count and a large marked total
        // must hold before the pictures are compared.
        QCOMPARE(columnsSeen, 996);
        QVERIFY(marked > 100000);
        p.run(wholeScan);
        QCOMPARE(p.image(pianoxy), expected);
        // The scan iterates from grid points but leaves the current point, the draw width and the
        // next step as they were.
        QCOMPARE(p.stato().xvecchia, 0.5); // the current point is back
        QCOMPARE(p.stato().yvecchia, 0.2);
        QCOMPARE(pianoxy.drawWidth(), 1);
        QCOMPARE(p.run("click next\nprint xnew"), QString("xnew: 0,57574\n"));
    }

    void inputDuringTheScan()
    {
        Pairex p;
        p.run("set xmi -0,5\nset xma 1,5\nset ymi -0,5\nset yma 1,5\nclick Reset");
        p.run(wholeScan);
        const QImage single = p.image(p.program.explorer.pianoxy);
        // Itera, Stop and a second scan chosen while one runs; the second runs whole
        // inside the first, Stop ends neither, and the point comes back at the end.
        p.run("click Reset\nclick bacini\nclick next\nclick stop\nclick bacini\nidle 4000");
        QVERIFY(!p.runtime.ended());
        // Only the picture's size is compared, since the interleaved Reset and second scan change
        // what is drawn.
        QCOMPARE(p.image(p.program.explorer.pianoxy).size(), single.size());
        QCOMPARE(p.stato().xvecchia, 0.5);
        QCOMPARE(p.stato().yvecchia, 0.2);
        QCOMPARE(p.run("click next\nprint xnew"), QString("xnew: 0,57574\n"));
    }

    // A bad value typed while the scan runs fails alone: the scan goes on with the old
    // parameter to the same picture. A scan whose own arithmetic fails still ends, and
    // the current point comes back.
    void errorsDuringTheScan()
    {
        const QString ranges = "set xmi -0,5\nset xma 1,5\nset ymi -0,5\nset yma 1,5\nclick Reset";
        Pairex p;
        p.run(ranges);
        p.run(wholeScan);
        const QImage whole = p.image(p.program.explorer.pianoxy);
        // The right quarter must hold grey marks, so a scan cut short cannot pass by matching an
        // unfinished picture.
        QVERIFY(testsupport::countPixels(
                    whole.copy(whole.width() * 3 / 4, 0, whole.width() / 4, whole.height()),
                    qRgb(128, 128, 128)) > 1000); // marks up to the right edge
        Pairex q;
        q.run(ranges);
        // 1e400 does not fit a double: the error shows and the box keeps the typed text. mu1 stays
        // at the default 2.929 while the scan finishes with the same picture.
        QCOMPARE(q.run("click bacini\nset para11 1e400\nidle 2000\nprint para11"),
                 QString("error: Overflow\npara11: 1e400\n"));
        QCOMPARE(q.image(q.program.explorer.pianoxy), whole);
        QCOMPARE(q.program.mu1, 2.929);

        Pairex r; // eps (x - y) leaves the double range at the first grid point
        // With eps at 1e308 and the x range reaching 1000, eps·(x − y) overflows at once. The scan
        // ends, xnew stays empty and the start point (0.5, 0.2) is restored.
        QCOMPARE(r.run("set para22 1e308\nset xma 1000\nclick bacini\nprint xnew"),
                 QString("error: Overflow\nxnew: \n"));
        QVERIFY(!r.runtime.ended());
        QCOMPARE(r.stato().xvecchia, 0.5);
        QCOMPARE(r.stato().yvecchia, 0.2);
    }

    void menuEntriesWithoutAction()
    {
        Pairex p;
        p.run("click next\nclick next");
        const QStringList before = p.everything();
        // Toggling pixelxy and clicking these entries must change no picture and no listed box,
        // and the dialog's lci button stays disabled.
        p.run("click stabilitapuntifissi\nclick pixelxy\nclick pixelxy\nclick pixelxy\n"
              "click lc\nclick lcform.lc");
        QCOMPARE(p.everything(), before);
        QCOMPARE(p.shown("lcform.lci"), QString("LC [disabled]"));
    }

    void criticalLinesDialogShowsItsStoredValues()
    {
        Pairex p;
        // The dialog ignores the changed plot ranges: it shows the values valoriiniziali stored
        // from the default 0 to 0.9 window.
        p.run("set xmi 0,2\nset yma 2\nclick lc");
        QCOMPARE(p.run("print lcxmi\nprint lcxma\nprint lcymi\nprint lcyma\nprint lcnpor\n"
                       "print lcnpve\nprint lcform"),
                 QString("lcxmi: 0\nlcxma: 0,9\nlcymi: 0\nlcyma: 0,9\nlcnpor: 100\n"
                         "lcnpve: 1000\nlcform: Parametri linee critiche\n"));
        QVERIFY(p.program.lcform.isVisible());
        QCOMPARE(p.run("geometry lcform"), QString("lcform: 11115 5805 4125 4650\n"));
        p.run("set lcxmi 7\nclick lc"); // opening again undoes the typing
        QCOMPARE(p.shown("lcxmi"), QString("0"));
        p.run("click chiudi");
        // Chiudi unloads the dialog without ending the program; esci ends it and unloads the
        // dialog too.
        QVERIFY(!p.program.lcform.isLoaded());
        QVERIFY(!p.runtime.ended());
        p.run("click lc\nclick esci");
        QVERIFY(p.runtime.ended());
        QVERIFY(!p.program.lcform.isLoaded());
    }

    void report_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("parameters");
        // The expected lines follow the report's number printing: a positive value gets a leading
        // space where a negative one has its minus sign, each value is followed by a space, and
        // lines end with CRLF.
        QTest::newRow("defaults it") << Locale::Italian << ""
                                     << QByteArray("mu1= 2,929 \r\nmu2= 2,929 \r\n"
                                                   "eps1= 0,357 \r\neps2= 0,357 \r\n");
        QTest::newRow("defaults en") << Locale::English << ""
                                     << QByteArray("mu1= 2.929 \r\nmu2= 2.929 \r\n"
                                                   "eps1= 0.357 \r\neps2= 0.357 \r\n");
        QTest::newRow("typed mu") << Locale::Italian << "set para11 3,1\nset para22 -0,1"
                                  << QByteArray("mu1= 3,1 \r\nmu2= 3,1 \r\n"
                                                "eps1=-0,1 \r\neps2=-0,1 \r\n");
    }
    void report()
    {
        QFETCH(Locale, locale);
        QFETCH(QString, script);
        QFETCH(QByteArray, parameters);
        Pairex p(locale);
        // A first report with mu 5 must be overwritten by the report under test, not appended to.
        p.run("set para11 5\nclick stampavalori\nset para11 2,929"); // replaced by the next
        // Empty output means the report raised no prompt and no error.
        QCOMPARE(p.run(script + "\nclick stampavalori"), QString());
        // The file name is the map name with valori.txt appended, relative to the temporary
        // working directory.
        QFile report("Twisted Coupled Logisticvalori.txt");
        QVERIFY(report.open(QIODevice::ReadOnly));
        QCOMPARE(report.readAll(), "Valori parametri e output mappa di Twisted Coupled Logistic\r\n"
                                   "Parametri\r\n" +
                                       parameters + "Punti fissi\r\n\r\n\r\n");
    }

    void savePictures_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("phase plane") << "salvapianoxy"
                                     << "pianoxy"
                                     << "Twisted Coupled Logisticpianoxy.bmp";
        QTest::newRow("x") << "salvaxversustime"
                           << "xvst"
                           << "Twisted Coupled Logisticxvst.bmp";
        QTest::newRow("y") << "salvayversustime"
                           << "yvst"
                           << "Twisted Coupled Logisticyvst.bmp";
    }
    void savePictures()
    {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        QFETCH(QString, proposed);
        Pairex p;
        QFile::remove(proposed);
        // The prompt proposes the map name followed by the window's suffix; a cancelled prompt
        // leaves no file.
        p.run("click next\nclick next\ncancel\nclick " + entry);
        QCOMPARE(p.output, "inputbox: scegli il nome del file (.bmp) | " + proposed + "\n");
        QVERIFY(!QFile::exists(proposed));

        p.run("answer\nclick " + entry); // a cleared answer writes nothing either
        QVERIFY(!QFile::exists(proposed));

        p.run("accept\nclick " + entry);
        QImageReader reader(proposed);
        QCOMPARE(reader.format(), QByteArray("bmp"));
        const QImage saved = reader.read().convertToFormat(QImage::Format_RGB32);
        // The saved BMP must match the window's picture pixel for pixel once both are RGB32.
        QCOMPARE(saved, p.image(*p.runtime.findForm(window)));

        const QString path = window + "/altro nome";
        p.run("answer " + path + "\nclick " + entry); // a folder that is not there
        // A failed write is reported as an error and the program keeps running.
        QVERIFY(p.output.contains("error: Impossibile scrivere il file: " + path + "\n"));
        QVERIFY(!p.runtime.ended());
        QDir().mkdir(window);
        p.run("answer " + path + "\nclick " + entry); // exactly as typed, no extension
        QVERIFY(QFile::exists(path));
    }

    void windowsArePlacedFromThePanel()
    {
        Pairex p;
        const QStringList lines =
            p.run("geometry pianoxy\ngeometry xvst\ngeometry yvst").split('\n');
        // pianoxy takes the left half of the 15120 width at its 7050 height. xvst and yvst split
        // the right half, each 3525 high, so yvst starts at 3090 + 3525 = 6615.
        QCOMPARE(lines.mid(0, 3),
                 QStringList({"pianoxy: 0 3090 7560 7050", "xvst: 7560 3090 7560 3525",
                              "yvst: 7560 6615 7560 3525"}));
    }
};

QTEST_MAIN(TestPairex)
#include "tst_pairex.moc"
