// The rotation lab driven through its controls: the orbit, the scroll bars, the picks on
// the plot, the images of the rectangle and of the circle, the pop-up menu and the saved
// pictures, with what the boxes show and what the plot holds at user coordinates.

#include "mappa.h"
#include "session.h"
#include "voltaro.h"

#include "display/errors.h"
#include "display/palette.h"
#include "display/panelparts.h"
#include "display/systemcolors.h"

#include <QtTest>

#include <QImageReader>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <vector>

using testsupport::Locale;

// How the student's input reaches the program: through the script driver, straight to a
// widget, or to the window as the windowing system delivers it.
enum class Way { Script, Widget, Window };

// Registers the two enums with Qt's metatype system, so that QTest::addColumn and QFETCH can carry
// Locale and Way values in the data-driven tests below.
Q_DECLARE_METATYPE(Locale)
Q_DECLARE_METATYPE(Way)

namespace {

// The palette's light blue (9) and light red (12), and black.
const QRgb blueRgb = qRgb(0x00, 0x00, 0xFF);
const QRgb redRgb = qRgb(0xFF, 0x00, 0x00);
// Opaque black in the ARGB form that QImage::pixel returns, so it can be compared directly with
// pixels read back from the plot.
const QRgb black = 0xFF000000;

// One running session of the program, plus helpers that read the plot as pixels and map user
// coordinates onto them. Each test builds its own Lab, so no state passes from one test to the
// next through it.
struct Lab : testsupport::ProgramSession<voltaro::Voltaro> {
    // Italian is the default locale, which is why most scripts write decimals with a comma, as in
    // "0,4", and why "0.5" fails as a number there.
    explicit Lab(Locale locale = Locale::Italian) : ProgramSession(voltaro::title, locale) {}

    // The program's state record. Tests read fields such as teta, xmin, a, secondovertice and
    // raggio from it to see what the program has actually taken up, as against what the boxes
    // show.
    voltaro::statolaboratorio& stato() { return program.stato(); }
    const display::Surface& grafico() { return program.grafico.picture(); }
    // The colour under a user-coordinate point, found through the surface's own mapping. Unlike
    // pixelOf, it carries no single-precision rounding.
    QRgb at(double x, double y) { return grafico().pixelAt(x, y); }
    // The background the plot starts from, resolved from the system's menu bar colour.
    // Expectations therefore follow the platform's colours instead of a fixed value.
    QRgb paper() { return display::toQRgb(display::resolveColor(display::menuBarColor)); }
    // The pixel a point lands on, as the drawing passes it in single precision.
    QPoint pixelOf(double x, double y)
    {
        // Rounding x and y through float reproduces where the drawing places a point. Without it,
        // a point lying close to a pixel edge could be expected one pixel off. For example, 0.4
        // becomes 0.4000000059604645 before it is mapped.
        const QPointF p = grafico().mapping().toPixel(double(float(x)), double(float(y)));
        // floor, unlike truncation toward zero, keeps a coordinate left of or above the image
        // origin on the correct side: -0.3 goes to pixel -1, not 0.
        return {int(std::floor(p.x())), int(std::floor(p.y()))};
    }
    // Scans the whole image row by row and collects each pixel of exactly the given colour.
    // Comparisons with orbitPixels are then set equalities, so both a missing pixel and a stray
    // pixel fail.
    QSet<QPoint> pixelsIn(QRgb rgb)
    {
        QSet<QPoint> found;
        const QImage& image = grafico().image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == rgb)
                    found.insert({x, y});
        return found;
    }
    // f^k of a point: the rotation by k teta, in closed form.
    static QPointF image(double x, double y, int k)
    {
        // The angle is k times 0.78539, the teta that startUp checks. Each power f^k is computed
        // directly from k rather than by repeating a single rotation, so f^4500 is derived as
        // directly as f^1.
        const double angle = k * 0.78539;
        return {x * std::cos(angle) - y * std::sin(angle),
                x * std::sin(angle) + y * std::cos(angle)};
    }
    // The pixels of the orbit points f^first ... f^last of (x0, y0).
    QSet<QPoint> orbitPixels(double x0, double y0, int first, int last)
    {
        // A set, so several orbit points that land on the same pixel count once, just as they do
        // among the drawn pixels.
        QSet<QPoint> pixels;
        for (int i = first; i <= last; ++i) {
            const QPointF f = image(x0, y0, i);
            pixels.insert(pixelOf(f.x(), f.y()));
        }
        return pixels;
    }
    // True if any pixel in the square of side 2 * reach + 1 around the point's pixel has the
    // colour. A reach of 1 checks a 3 by 3 block and tolerates a curve passing one pixel away; a
    // reach of 0 asks for the exact pixel. Positions outside the image are skipped rather than
    // read.
    bool near(QPointF p, QRgb rgb, int reach = 1)
    {
        const QPoint c = pixelOf(p.x(), p.y());
        const QImage& image = grafico().image();
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (image.rect().contains(c + QPoint(dx, dy)) &&
                    image.pixel(c + QPoint(dx, dy)) == rgb)
                    return true;
        return false;
    }
    // The raw bytes of the image, for a byte-for-byte check that some input left the plot
    // untouched.
    QByteArray picture()
    {
        const QImage& i = grafico().image();
        return QByteArray(reinterpret_cast<const char*>(i.constBits()), i.sizeInBytes());
    }
    // Every box of the panel, to see that something changed nothing.
    QStringList boxes()
    {
        // The order is fixed. Indices 10 and 11 are mousex and mousey, which rectanglePick leaves
        // out of its comparison because a move rewrites the readout.
        QStringList all;
        for (const char* box :
             {"TextTrans",  "TextTot",     "Texta",       "Textamin",    "Textamax",
              "Textb",      "Textbmin",    "Textbmax",    "TextX0",      "TextY0",
              "mousex",     "mousey",      "Textxmin",    "Textxmax",    "Textymin",
              "Textymax",   "TextRett1X1", "TextRett1Y1", "TextRett1X2", "TextRett1Y2",
              "TextNITRET", "TextCentrX",  "TextCentrY",  "TextRay",     "TextNITCER"})
            all << shown(box);
        return all;
    }
    QLineEdit* edit(const char* box)
    {
        // qobject_cast yields null if the named control's widget is not a QLineEdit.
        return qobject_cast<QLineEdit*>(program.gestione.findControl(box)->widget());
    }
    QWidget* widget(const char* control) { return program.gestione.findControl(control)->widget(); }
    // The QWindow behind the panel's top-level widget. Input sent here goes through Qt's own
    // routing to the widget under the point or with focus, as input from the windowing system
    // would.
    QWindow* panelWindow() { return program.gestione.window()->windowHandle(); }
    // A click at a point of a widget of the panel, on the widget or on its window.
    void clickAt(Way way, QWidget* target, QPoint at)
    {
        // Way::Widget sends the click to the widget itself. Any other way maps the point into the
        // top-level window's coordinates and sends it to the panel's QWindow, so Qt has to find
        // the target widget there. Script input never comes through here in these tests.
        if (way == Way::Widget)
            QTest::mouseClick(target, Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(panelWindow(), Qt::LeftButton, {},
                              target->mapTo(target->window(), at));
    }
    // Input given while the next drawing runs: at its first hand-over, which keeps the
    // windows live. Records whether a drawing was running when it came.
    void duringTheDrawing(std::function<void()> input)
    {
        // The timer is scheduled before the click that starts the drawing. QTest::mouseClick
        // delivers that click synchronously, so a zero-delay single shot can first fire only when
        // the running drawing lets the event loop process events.
        QTimer::singleShot(0, [this, input] {
            // Read before input() runs, so it reports whether a drawing was in progress when the
            // input came, not after the input may have ended the program.
            inputDuringDrawing = runtime.handling();
            input();
        });
    }
    // Stays false until a scheduled input has run. The tests check it so that a pass cannot come
    // from input that arrived only after the drawing was over.
    bool inputDuringDrawing = false;
    // Sets the four rectangle boxes through the script in one run, as a user would type them. The
    // strings keep the locale's separator, so the Italian tests pass "0,2" rather than "0.2".
    void corners(const QString& x1, const QString& y1, const QString& x2, const QString& y2)
    {
        run("set TextRett1X1 " + x1 + "\nset TextRett1Y1 " + y1 + "\nset TextRett1X2 " + x2 +
            "\nset TextRett1Y2 " + y2);
    }
};

// Drains a sweep and returns how many values it gave, optionally recording the first and the last
// value seen.
int count(voltaro::Sweep sweep, double* first = nullptr, double* last = nullptr)
{
    int n = 0;
    for (double s; sweep.next(s); ++n) {
        if (n == 0 && first)
            *first = s;
        if (last)
            *last = s;
        // A sweep that would not end returns 100001: the break comes in the body while n is
        // 100001, before the increment. No count expected in these tests comes near that (the
        // largest is 22001), so such a sweep fails its comparison instead of hanging.
        if (n > 100000)
            break; // a sweep that would not end
    }
    return n;
}

} // namespace

// Each private slot is a test function that QTest runs in declaration order. A slot named xxx_data
// supplies rows to xxx, which then runs once per row, with QFETCH reading that row's columns.
class TestVoltaro : public QObject {
    Q_OBJECT

    QTemporaryDir workDir;
    // The working directory before the tests. cleanupTestCase restores it, so the temporary folder
    // is no longer current when workDir removes it.
    QString previousDir;

private slots:
    // Runs once before every other test. All saves in savingThePlot use relative names, so they
    // resolve inside the temporary folder.
    void initTestCase()
    {
        previousDir = QDir::currentPath();
        QDir::setCurrent(workDir.path()); // pictures land in the working folder
    }
    void cleanupTestCase() { QDir::setCurrent(previousDir); }
    // Runs after every test function and every data row. Resetting the default QLocale to C keeps
    // one row's locale from changing number formats in the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The two rows differ only in the four boxes that hold fractional numbers. Every other box,
    // caption and check box must read the same in both locales.
    void startUp_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<QString>("expected");
        // A disabled control prints with " [disabled]" after its caption, as SaveLyap and
        // UnidimSave do here. mousex and the corner boxes print empty because nothing has been
        // moved or picked yet.
        const QString common = "Textxmin: -2\nTextxmax: 2\nTextymin: -2\nTextymax: 2\n"
                               "TextTrans: 150\nTextTot: 4500\nTextNITRET: 1\nTextNITCER: 1\n"
                               "TextCentrX: 0\nTextCentrY: 0\nTextRay: 1\nmousex: \n"
                               "TextRett1X1: \nTextRett1Y2: \nHScroll1: 0\nHScroll2: 0\n"
                               "CheckDel: 1\nCheckcerchi: 0\nCheckRett1: 1\nCheckRett2: 1\n"
                               "Frame1: Parametri\nFrame3: Pos.Cursore\n"
                               "SaveGraf: Grafico\nSaveLyap: Esp. di Lyapunov [disabled]\n"
                               "UnidimSave: Uni [disabled]\nGrafico: Grafico\n";
        QTest::newRow("it") << Locale::Italian
                            << "Texta: 0,9\nTextb: 1,5\nTextX0: 0,4\nTextY0: 1\n" + common;
        QTest::newRow("en") << Locale::English
                            << "Texta: 0.9\nTextb: 1.5\nTextX0: 0.4\nTextY0: 1\n" + common;
    }
    void startUp()
    {
        QFETCH(Locale, locale);
        QFETCH(QString, expected);
        Lab p(locale);
        // One print per name, in the same order as the expected text, so the output must match it
        // line for line.
        QString script;
        for (const char* name :
             {"Texta",      "Textb",      "TextX0",    "TextY0",      "Textxmin",    "Textxmax",
              "Textymin",   "Textymax",   "TextTrans", "TextTot",     "TextNITRET",  "TextNITCER",
              "TextCentrX", "TextCentrY", "TextRay",   "mousex",      "TextRett1X1", "TextRett1Y2",
              "HScroll1",   "HScroll2",   "CheckDel",  "Checkcerchi", "CheckRett1",  "CheckRett2",
              "Frame1",     "Frame3",     "SaveGraf",  "SaveLyap",    "UnidimSave",  "Grafico"})
            script += QString("print %1\n").arg(name);
        QCOMPARE(p.run(script), expected);
        // QCOMPARE on doubles uses qFuzzyCompare, so this checks teta to about twelve significant
        // digits rather than bit for bit.
        QCOMPARE(p.stato().teta, 0.78539);
        QCOMPARE(p.stato().amin, -2.0);
        QCOMPARE(p.stato().bmax, 2.0);
        QCOMPARE(p.stato().niterazioni, 4500);
        QVERIFY(p.program.grafico.isVisible());
        QVERIFY(p.program.gestione.isVisible());
        QVERIFY(p.errors.isEmpty());
    }

    // f^151 ... f^4500 of (0.4, 1) in colour 9, nothing else but the axes and the frame,
    // all of it on the circle of radius sqrt(1.16).
    void defaultOrbit()
    {
        Lab p;
        const QRgb blue = blueRgb;
        // The match is on the exact colour, so any blended pixel would fall in none of the three
        // sets and break the total at the end.
        const QSet<QPoint> drawn = p.pixelsIn(blue);
        // The default TextTrans of 150 skips f^1 to f^150. f^151 up to the TextTot of 4500 are
        // drawn, 4350 points in all.
        QCOMPARE(drawn, p.orbitPixels(0.4, 1, 151, 4500));
        for (const QPoint& q : drawn) {
            // Each pixel's centre, at the +0.5 offsets, is mapped back to user units. A rotation
            // keeps the distance from the origin, so every point should lie at |(0.4, 1)| =
            // sqrt(0.16 + 1) = sqrt(1.16), about 1.077.
            const QPointF u = p.grafico().mapping().toUser(QPointF(q) + QPointF(0.5, 0.5));
            // 0.015 allows for the true point lying anywhere within its pixel rather than at the
            // pixel's centre.
            QVERIFY(std::abs(std::hypot(u.x(), u.y()) - std::sqrt(1.16)) < 0.015);
        }
        QCOMPARE(p.at(0, 1.5), black);    // the y axis
        QCOMPARE(p.at(-1.5, 0), black);   // the x axis
        QCOMPARE(p.at(-2, 0.7), black);   // the frame's left side
        QCOMPARE(p.at(0.7, 2), black);    // and its top
        QCOMPARE(p.at(1, -1), p.paper()); // the window's system colour elsewhere
        // The three colours together must account for every pixel of the image, so nothing else is
        // drawn anywhere.
        QCOMPARE(p.pixelsIn(black).size() + drawn.size() + p.pixelsIn(p.paper()).size(),
                 qsizetype(p.grafico().image().width()) * p.grafico().image().height());
    }

    // Which steps are drawn, for counts and transients at and around their edges.
    void orbitSteps_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("transient");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // The rows show halves rounded to the even neighbour: a transient of 150.5 counts as 150,
        // 2.5 steps as 2 and 3.5 steps as 4. With a total of 151 and a transient of 150, f^151
        // alone is drawn.
        QTest::newRow("150.5: from f^151") << "151"
                                           << "150.5" << 151 << 151;
        QTest::newRow("150: from f^151") << "151"
                                         << "150" << 151 << 151;
        // A first of 0 means no point is drawn at all: when the transient equals or passes the
        // step count, nothing is left after it.
        QTest::newRow("transient = steps") << "151"
                                           << "151" << 0 << 0;
        QTest::newRow("transient beyond") << "20"
                                          << "4500" << 0 << 0;
        QTest::newRow("no transient") << "3"
                                      << "0" << 1 << 3;
        // Negative and unreadable transients behave as 0, so every step from f^1 to f^3 is drawn.
        QTest::newRow("negative transient") << "3"
                                            << "-7" << 1 << 3;
        QTest::newRow("transient not a number counts 0") << "3"
                                                         << "tre" << 1 << 3;
        QTest::newRow("2.5 steps round to 2") << "2.5"
                                              << "0" << 1 << 2;
        QTest::newRow("3.5 steps round to 4") << "3.5"
                                              << "0" << 1 << 4;
        // Zero, negative or unreadable totals give no steps and an empty plot, without an error
        // box.
        QTest::newRow("no steps") << "0"
                                  << "0" << 0 << 0;
        QTest::newRow("negative steps") << "-5"
                                        << "0" << 0 << 0;
        QTest::newRow("steps not a number count 0") << "molti"
                                                    << "0" << 0 << 0;
    }
    void orbitSteps()
    {
        QFETCH(QString, total);
        QFETCH(QString, transient);
        QFETCH(int, first);
        QFETCH(int, last);
        Lab p;
        // The empty output shows that none of these values raises an error. Command1 starts the
        // new orbit, which reads the edited boxes.
        QCOMPARE(
            p.run("set TextTot " + total + "\nset TextTrans " + transient + "\nclick Command1"),
            QString());
        // Rows with first == 0 expect no blue pixel at all.
        const QSet<QPoint> expected =
            first == 0 ? QSet<QPoint>() : p.orbitPixels(0.4, 1, first, last);
        QCOMPARE(p.pixelsIn(blueRgb), expected);
        QCOMPARE(p.at(0.4, 1), p.paper()); // the start point itself is never drawn
        QCOMPARE(p.at(0, 1.5), black);
        QCOMPARE(p.at(-2, 0.7), black);
    }

    void scrollBarsSetTheirParameterAndRedrawTheSameOrbit_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        // With Textamin -2 and Textamax 2, position p gives -2 + 4 * p / 100: 100 gives 2 and 1
        // gives -1.96. For b, with the same ends, 50 gives 0 and 75 gives 1.
        QTest::newRow("a at 100") << Locale::Italian << "value HScroll1 100\nprint Texta"
                                  << "Texta: 2\n";
        QTest::newRow("a at 1") << Locale::Italian << "value HScroll1 1\nprint Texta"
                                << "Texta: -1,96\n";
        QTest::newRow("a at 1, en") << Locale::English << "value HScroll1 1\nprint Texta"
                                    << "Texta: -1.96\n";
        QTest::newRow("b at 50") << Locale::Italian << "value HScroll2 50\nprint Textb"
                                 << "Textb: 0\n";
        QTest::newRow("b at 75, en") << Locale::English << "value HScroll2 75\nprint Textb"
                                     << "Textb: 1\n";
        // The ends are read from the boxes at the time of the move: 10 + (20 - 10) * 25 / 100 =
        // 12.5. Reversed ends work by the same formula: 1 + (-1 - 1) * 100 / 100 = -1.
        QTest::newRow("edited ends") << Locale::Italian
                                     << "set Textamin 10\nset Textamax 20\nvalue HScroll1 25\n"
                                        "print Texta"
                                     << "Texta: 12,5\n";
        QTest::newRow("reversed ends") << Locale::Italian
                                       << "set Textbmin 1\nset Textbmax -1\nvalue HScroll2 100\n"
                                          "print Textb"
                                       << "Textb: -1\n";
        // "2.5" with a point is not a number in Italian, so the move raises the type error and
        // Texta keeps 0,9.
        QTest::newRow("an end not a number")
            << Locale::Italian << "set Textamax 2.5\nvalue HScroll1 100\nprint Texta"
            << "error: Tipo non corrispondente: \"2.5\"\nTexta: 0,9\n";
    }
    void scrollBarsSetTheirParameterAndRedrawTheSameOrbit()
    {
        QFETCH(Locale, locale);
        QFETCH(QString, script);
        QFETCH(QString, expected);
        Lab p(locale);
        // The rotation that is drawn uses only teta, never a or b. So the orbit redrawn after a
        // move must give exactly the start-up bytes, and a row that fails must leave them too.
        const QByteArray before = p.picture();
        QCOMPARE(p.run(script), expected);
        QCOMPARE(p.picture(), before);
    }

    void scrollBarTakesUpEditedBoxes()
    {
        Lab p;
        // The point boxes are edited but no orbit is started. The scroll bar's move alone draws
        // the orbit from (-0.5, 0.25) and stores x0, so a move also reads the other boxes. b at 10
        // is -2 + 4 * 10 / 100 = -1.6.
        p.run("set TextX0 -0,5\nset TextY0 0,25\nvalue HScroll2 10");
        QCOMPARE(p.pixelsIn(blueRgb), p.orbitPixels(-0.5, 0.25, 151, 4500));
        QCOMPARE(p.stato().b, -1.6);
        QCOMPARE(p.stato().x0, -0.5);
    }

    void circlesInColour12()
    {
        Lab p;
        // Ticking Checkcerchi turns the orbit's marks from colour-9 points into small colour-12
        // circles. Command1 redraws the orbit so that the change shows.
        p.run("click Checkcerchi\nclick Command1");
        QVERIFY(p.pixelsIn(blueRgb).isEmpty());
        // The circle radius expected in user units. For the first eight drawn steps, two points of
        // each circle, right of and below its centre, are checked.
        const double r = 4.0 / 150;
        for (int k = 151; k <= 158; ++k) {
            const QPointF c = p.image(0.4, 1, k);
            QVERIFY(p.near(c + QPointF(r, 0), redRgb));
            QVERIFY(p.near(c + QPointF(0, -r), redRgb));
        }

        p.run("click Checkcerchi\nclick Command1"); // points again
        QVERIFY(p.pixelsIn(redRgb).isEmpty());
        QCOMPARE(p.pixelsIn(blueRgb), p.orbitPixels(0.4, 1, 151, 4500));
    }

    void uncheckedClearDrawsOverTheOldPicture()
    {
        Lab p;
        const QSet<QPoint> first = p.orbitPixels(0.4, 1, 151, 4500);
        // Unticking CheckDel, which is ticked at start-up, keeps the old orbit when the next one
        // is drawn, so the pixels of both orbits show.
        p.run("click CheckDel\nset TextX0 0,2\nset TextY0 -0,3\nclick Command1");
        const QSet<QPoint> second = p.orbitPixels(0.2, -0.3, 151, 4500);
        QCOMPARE(p.pixelsIn(blueRgb), first + second);
        // Ticking CheckDel again clears the plot before the next orbit. Only the second orbit is
        // left, since the point boxes still hold its start.
        p.run("click CheckDel\nclick Command1");
        QCOMPARE(p.pixelsIn(blueRgb), second);
    }

    void viewsEdgeCases()
    {
        Lab p;
        const QByteArray before = p.picture();
        // Equal ends: the scale's error, nothing drawn, the fields read so far kept.
        QCOMPARE(p.run("set Textxmax -2\nclick Command1"),
                 QString("error: Chiamata di routine o argomento non valido\n"));
        QCOMPARE(p.picture(), before);
        // xmax already holds -2 although the scale failed, so each field is stored as it is read,
        // before the view is checked.
        QCOMPARE(p.stato().xmax, -2.0);
        // Now ymin equals the unchanged ymax of 2 while x is sound again, and the same error
        // comes.
        QCOMPARE(p.run("set Textymin 2\nset Textxmax 2\nclick Command1"),
                 QString("error: Chiamata di routine o argomento non valido\n"));
        QCOMPARE(p.picture(), before);
        // Reversed ends draw mirrored.
        p.run("set Textymin 2\nset Textymax -2\nclick Command1");
        QCOMPARE(p.pixelsIn(blueRgb), p.orbitPixels(0.4, 1, 151, 4500));
        // f^151 lies above the x axis. With ymin 2 and ymax -2, the image's top row stands for y =
        // -2, so its pixel falls in the lower half.
        const QPoint f151 = p.pixelOf(p.image(0.4, 1, 151).x(), p.image(0.4, 1, 151).y());
        QVERIFY(p.image(0.4, 1, 151).y() > 0);
        QVERIFY(f151.y() > p.grafico().image().height() / 2); // y now grows downward
        // An edited view takes effect only at the next orbit.
        p.run("set Textxmin -8");
        QCOMPARE(p.stato().xmin, -2.0);
    }

    // A box that is not a number stops the orbit there; what was read before it stays.
    void orbitFaults_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("a"); // Texta holds 3: read if it comes before the fault
        // a ends up 3 only when the fault comes after Texta is read. "a not a number" faults on
        // Texta itself. "steps beyond 32 bits" also leaves 0.9, so TextTot is read before Texta,
        // while the point and view boxes are read after it.
        QTest::newRow("a not a number") << "set Texta x"
                                        << "error: Tipo non corrispondente: \"x\"\n"
                                        << 0.9;
        QTest::newRow("point written the other way") << "set TextY0 0.5"
                                                     << "error: Tipo non corrispondente: \"0.5\"\n"
                                                     << 3.0;
        QTest::newRow("empty view box") << "set Textymax"
                                        << "error: Tipo non corrispondente: \"\"\n"
                                        << 3.0;
        // 3000000000 exceeds 2147483647, the largest 32-bit signed integer.
        QTest::newRow("steps beyond 32 bits") << "set TextTot 3000000000"
                                              << "error: Overflow\n"
                                              << 0.9;
        // 1e300 is a valid double but far beyond the largest float, about 3.4e38.
        QTest::newRow("a point beyond single precision") << "set TextX0 1e300\nset TextY0 1e300"
                                                         << "error: Overflow\n"
                                                         << 3.0;
        QTest::newRow("a point beyond the doubles") << "set TextX0 1,7e308\nset TextY0 1,7e308"
                                                    << "error: Overflow\n"
                                                    << 3.0;
    }
    void orbitFaults()
    {
        QFETCH(QString, script);
        QFETCH(QString, error);
        QFETCH(double, a);
        Lab p;
        // Texta 3 and a short orbit are set first, so stato().a shows whether the fault came
        // before or after Texta was read.
        p.run("set Texta 3\nset TextTot 200");
        QCOMPARE(p.run(script + "\nclick Command1"), error);
        // The error box is shown and handled, and the program keeps running.
        QVERIFY(!p.runtime.ended());
        QCOMPARE(p.stato().a, a);
        // The program goes on: a sound box again draws.
        p.run("set Texta 1\nset TextTot 4500\nset TextX0 0,4\nset TextY0 1\nset Textymax 2\n"
              "click Command1");
        // The recovery run resets every box that a row could break, and the default orbit must
        // appear again.
        QCOMPARE(p.pixelsIn(blueRgb), p.orbitPixels(0.4, 1, 151, 4500));
    }

    void mouseReadout_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QString>("expected");
        // The readout drops a leading zero, so -0.5 shows as -,5, and an integer keeps its
        // separator, so 12 shows as 12,. An exact 0 becomes the separator alone.
        QTest::newRow("it") << Locale::Italian << 1.25 << -0.5 << "mousex: 1,25\nmousey: -,5\n";
        QTest::newRow("en") << Locale::English << 1.25 << -0.5 << "mousex: 1.25\nmousey: -.5\n";
        // Seven decimals, rounded: 0.123456789 gives ,1234568 and 1/3 gives ,3333333.
        QTest::newRow("rounded to 7 decimals")
            << Locale::Italian << 0.123456789 << 1.0 / 3 << "mousex: ,1234568\nmousey: ,3333333\n";
        QTest::newRow("exact 0") << Locale::Italian << 0.0 << 12.0 << "mousex: ,\nmousey: 12,\n";
        QTest::newRow("exact 0, en")
            << Locale::English << 0.0 << -3.0 << "mousex: .\nmousey: -3.\n";
    }
    void mouseReadout()
    {
        QFETCH(Locale, locale);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QString, expected);
        Lab p(locale);
        // 'g' with 17 digits passes each double to the script without losing a digit, so the
        // readout's own rounding is the only one under test.
        QCOMPARE(p.run(QString("move Grafico %1 %2\nprint mousex\nprint mousey")
                           .arg(x, 0, 'g', 17)
                           .arg(y, 0, 'g', 17)),
                 expected);
    }

    // Corners by two clicks, outline when "Rettangolo" is ticked; the readout's plain
    // numbers go into the boxes.
    void rectanglePick_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<bool>("outline");
        QTest::addColumn<QString>("corners");
        QTest::newRow("it") << Locale::Italian << true
                            << "TextRett1X1: -1\nTextRett1Y1: -0,5\nTextRett1X2: 1,25\n"
                               "TextRett1Y2: 0,3\n";
        QTest::newRow("en") << Locale::English << true
                            << "TextRett1X1: -1\nTextRett1Y1: -0.5\nTextRett1X2: 1.25\n"
                               "TextRett1Y2: 0.3\n";
        QTest::newRow("no outline") << Locale::Italian << false
                                    << "TextRett1X1: -1\nTextRett1Y1: -0,5\nTextRett1X2: 1,25\n"
                                       "TextRett1Y2: 0,3\n";
    }
    void rectanglePick()
    {
        QFETCH(Locale, locale);
        QFETCH(bool, outline);
        QFETCH(QString, corners);
        Lab p(locale);
        if (!outline)
            p.run("click CheckRett1");
        const QByteArray before = p.picture();
        // Command3 arms the pick and stays disabled while it is armed. The first press takes its
        // corner from the readout set by the preceding move, and nothing is drawn until the second
        // corner.
        QCOMPARE(p.run("click Command3\nprint Command3\nmove Grafico -1 -0.5\n"
                       "press Grafico 1 -1 -0.5\nprint Command3"),
                 QString("Command3: Inserire Estremi [disabled]\n"
                         "Command3: Inserire Estremi [disabled]\n"));
        // One corner has been taken, and the next press completes the rectangle.
        QCOMPARE(p.stato().secondovertice, 1);
        QCOMPARE(p.picture(), before);
        // Clicks go where the readout says: the press's own place does not count.
        p.run("move Grafico 1.25 0.3\npress Grafico 1 0 0\nprint Command3");
        // The caption is printed without " [disabled]": the second press ended the pick.
        QCOMPARE(p.output, QString("Command3: Inserire Estremi\n"));
        QCOMPARE(p.run("print TextRett1X1\nprint TextRett1Y1\nprint TextRett1X2\n"
                       "print TextRett1Y2"),
                 corners);
        QCOMPARE(p.stato().secondovertice, 0);
        // Midpoints of the four sides: (-1, -0.25) left, (1.25, 0.1) right, (0.5, -0.5) bottom and
        // (-0.5, 0.3) top. They are black with the outline and paper without it.
        const QRgb side = outline ? black : p.paper();
        QCOMPARE(p.at(-1, -0.25), side);
        QCOMPARE(p.at(1.25, 0.1), side);
        QCOMPARE(p.at(0.5, -0.5), side);
        QCOMPARE(p.at(-0.5, 0.3), side);
        // Drawn over the orbit, without clearing it.
        const QSet<QPoint> orbit = p.orbitPixels(0.4, 1, 151, 4500), blue = p.pixelsIn(blueRgb);
        // Every blue pixel is an orbit pixel. The few orbit pixels that are not blue must be
        // black, where the outline crosses the orbit and covers it.
        QVERIFY(orbit.contains(blue));
        for (const QPoint& q : orbit - blue)
            QCOMPARE(p.grafico().image().pixel(q), black);
        QVERIFY((orbit - blue).size() < 10);
        // Disarmed: a click does nothing but the readout.
        const QStringList boxes = p.boxes();
        p.run("move Grafico 0.5 0.5\npress Grafico 1 0.5 0.5");
        // Indices 10 and 11, mousex and mousey, are left out because the move rewrites them. Every
        // other box must be unchanged.
        QCOMPARE(p.boxes().mid(0, 10) + p.boxes().mid(12), boxes.mid(0, 10) + boxes.mid(12));
    }

    void circlePickDrawsItsOutline_data()
    {
        QTest::addColumn<bool>("outline");
        QTest::newRow("Cerchio ticked") << true;
        QTest::newRow("Cerchio unticked") << false;
    }
    void circlePickDrawsItsOutline()
    {
        QFETCH(bool, outline);
        Lab p;
        if (!outline)
            p.run("click CheckRett2");
        // Command4 arms a pick that a single press completes. The press sets the centre from the
        // readout, and the radius comes from TextRay.
        p.run("set TextRay 0,75\nclick Command4\nprint Command4\nmove Grafico 0.5 -0.25\n"
              "press Grafico 1 0.5 -0.25\nprint Command4\nprint TextCentrX\nprint TextCentrY");
        QCOMPARE(p.output, QString("Command4: Inserire Estremi [disabled]\n"
                                   "Command4: Inserire Estremi\nTextCentrX: 0,5\n"
                                   "TextCentrY: -0,25\n"));
        const QRgb rim = outline ? black : p.paper();
        // (0.5, 0.5) and (0.5, -1) lie 0.75 above and below the centre (0.5, -0.25). The point at
        // an angle of 1 radian is checked at reach 0, its exact pixel.
        QCOMPARE(p.at(0.5, 0.5), rim);
        QCOMPARE(p.at(0.5, -1), rim);
        QVERIFY(p.near({0.5 + 0.75 * std::cos(1), -0.25 + 0.75 * std::sin(1)}, rim, 0));
        // The centre stays paper: only the outline is drawn.
        QCOMPARE(p.at(0.5, -0.25), p.paper());
        // The stored centre and radius are checked only in the ticked case.
        if (outline) {
            QCOMPARE(p.stato().xcentro, 0.5);
            QCOMPARE(p.stato().ycentro, -0.25);
            QCOMPARE(p.stato().raggio, 0.75);
        }
    }

    void bothPicksArmed()
    {
        Lab p;
        // With both picks armed, the first press is the rectangle's first corner. The second press
        // completes the rectangle while Command4 is still disabled, and only the third press sets
        // the circle's centre.
        p.run("click Command3\nclick Command4\n"
              "move Grafico -1.5 -1.5\npress Grafico 1 -1.5 -1.5\n"
              "move Grafico -0.5 -1\npress Grafico 1 -0.5 -1\nprint Command4\n"
              "move Grafico 1 1.25\npress Grafico 1 1 1.25\nprint Command4\n"
              "print TextRett1X1\nprint TextRett1Y2\nprint TextCentrX\nprint TextCentrY");
        QCOMPARE(p.output, QString("Command4: Inserire Estremi [disabled]\n"
                                   "Command4: Inserire Estremi\nTextRett1X1: -1,5\n"
                                   "TextRett1Y2: -1\nTextCentrX: 1\nTextCentrY: 1,25\n"));
        // Command3 is enabled again, since the rectangle pick ended at the second press.
        QCOMPARE(p.shown("Command3"), QString("Inserire Estremi"));
    }

    // The readout of an exact 0 is a lone separator: a click on an axis reads it as 0.
    void clickOnAnAxis_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::newRow("it") << Locale::Italian;
        QTest::newRow("en") << Locale::English;
    }
    void clickOnAnAxis()
    {
        QFETCH(Locale, locale);
        Lab p(locale);
        // A move to x = 0 leaves the separator alone in the readout. The pick reads it as 0, and
        // the box then shows a plain "0".
        QCOMPARE(p.run("click Command4\nmove Grafico 0 1\npress Grafico 1 0 1\n"
                       "print TextCentrX\nprint TextCentrY"),
                 QString("TextCentrX: 0\nTextCentrY: 1\n"));
        // A right press with mnChiudi(1) queued copies the readout into TextX0 and TextY0, here
        // both 0.
        QCOMPARE(p.run("move Grafico 0 0\nchoose mnChiudi(1)\npress Grafico 2 0 0\n"
                       "print TextX0\nprint TextY0"),
                 QString("TextX0: 0\nTextY0: 0\n"));
    }

    void unreadableReadoutStopsThePick_data()
    {
        QTest::addColumn<QString>("readout");
        QTest::addColumn<QString>("error");
        // Before any move mousex is empty and fails as "". Typed-over readouts fail on the first
        // unreadable box, x before y.
        QTest::newRow("no move yet") << ""
                                     << "error: Tipo non corrispondente: \"\"\n";
        QTest::newRow("typed over") << "set mousex uno\nset mousey 1"
                                    << "error: Tipo non corrispondente: \"uno\"\n";
        QTest::newRow("y typed over") << "set mousex 1\nset mousey ,,"
                                      << "error: Tipo non corrispondente: \",,\"\n";
    }
    void unreadableReadoutStopsThePick()
    {
        QFETCH(QString, readout);
        QFETCH(QString, error);
        Lab p;
        const QByteArray before = p.picture();
        p.run(readout);
        // The press's own coordinates play no part: the readout is read, and it fails.
        QCOMPARE(p.run("click Command3\npress Grafico 1 0,5 0,5"), error);
        QCOMPARE(p.picture(), before);
        // Nothing was taken: there is no first corner, and the caption shows the pick still armed.
        QCOMPARE(p.stato().secondovertice, 0);
        QCOMPARE(p.shown("Command3"), QString("Inserire Estremi [disabled]"));
        // With Saddle queued, a right press gives no output at all. With First or mnChiudi(1)
        // queued, the same press raises the readout's error, and TextX0 keeps 0,4.
        QCOMPARE(p.run("press Grafico 2 0 0\nchoose Saddle"), QString());
        QCOMPARE(p.run("choose First\npress Grafico 2 0 0"), error);
        QCOMPARE(p.run("choose mnChiudi(1)\npress Grafico 2 0 0\nprint TextX0"),
                 error + "TextX0: 0,4\n");
        QVERIFY(!p.runtime.ended());
        // The pick is still armed and completes with a good readout.
        p.run("move Grafico 0.5 0.5\npress Grafico 1 0.5 0.5");
        QCOMPARE(p.shown("TextRett1X1"), QString("0,5"));
    }

    // Sweeps: how many values, from where, and that each one ends.
    void sweeps_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("values");
        QTest::addColumn<QString>("error"); // a sweep too long to wait for
        const QString none;
        // From -1 to 1 by 0.5 gives -1, -0.5, 0, 0.5 and 1, five values. From 0 by 0.3 gives 0,
        // 0.3, 0.6 and 0.9, and stops before 1.2 passes 1.
        QTest::newRow("up") << -1.0 << 1.0 << 0.5 << 5 << none;
        QTest::newRow("up, end not reached") << 0.0 << 1.0 << 0.3 << 4 << none;
        QTest::newRow("one value") << 2.0 << 2.0 << 0.1 << 1 << none;
        // The step's sign must match the direction from one end to the other; otherwise the sweep
        // has no value.
        QTest::newRow("ends reversed") << 1.0 << -1.0 << 0.5 << 0 << none;
        QTest::newRow("down") << 1.0 << -1.0 << -0.5 << 5 << none;
        QTest::newRow("down, ends increasing") << -1.0 << 1.0 << -0.5 << 0 << none;
        // A step that cannot move s would never end: the sweep gives nothing.
        QTest::newRow("zero step") << -1.0 << 1.0 << 0.0 << 0 << none;
        QTest::newRow("zero step on one value") << 1.0 << 1.0 << 0.0 << 0 << none;
        QTest::newRow("zero step, ends reversed") << 1.0 << -1.0 << 0.0 << 0 << none;
        QTest::newRow("negative zero step") << -1.0 << 1.0 << -0.0 << 0 << none;
        // Beyond 2^53, about 9.0e15, adding 1 no longer changes a double, so this sweep could
        // never reach 1e16. Near 1e20 doubles are 16384 apart, far more than the step of 1.
        QTest::newRow("too small at the far end") << 0.0 << 1e16 << 1.0 << 0 << none;
        QTest::newRow("too small at both ends") << 1e20 << 1e20 + 1e5 << 1.0 << 0 << none;
        QTest::newRow("too small going down") << 1e16 << -1e16 << -1.0 << 0 << none;
        // At 1 doubles are 2^-52 apart, so each step moves exactly one unit: four steps reach 1 +
        // 2^-50, giving five values.
        QTest::newRow("just moving")
            << 1.0 << 1.0 + std::ldexp(1.0, -50) << std::ldexp(1.0, -52) << 5 << none;
        // 1e-300 / 2.5e-301 = 4 steps, giving five values. Tiny numbers are no obstacle as long as
        // each step moves s.
        QTest::newRow("tiny but moving near 0") << 0.0 << 1e-300 << 2.5e-301 << 5 << none;
        // 2^24 + 1 values, past ten million: refused when the sweep is made.
        QTest::newRow("too long") << 0.0 << 1.0 << std::ldexp(1.0, -24) << 0
                                  << "Disegno troppo lungo: più di 10000000 punti da calcolare";
    }
    void sweeps()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, step);
        QFETCH(int, values);
        QFETCH(QString, error);
        try {
            // Constructing the sweep reports its count before any value is produced. The length
            // limit is also checked here, by throwing display::RuntimeError.
            const voltaro::Sweep made(from, to, step);
            QCOMPARE(made.positions(), qint64(values));
        } catch (const display::RuntimeError& e) {
            QCOMPARE(e.message(), error);
            return;
        }
        // A row that expects an error must have thrown before this point.
        QCOMPARE(error, QString());
        double first = 0.0, last = 0.0;
        QCOMPARE(count(voltaro::Sweep(from, to, step), &first, &last), values);
        if (values > 0) {
            QCOMPARE(first, from);
            // The last value lies within one step of the far end without passing it, in either
            // direction.
            QVERIFY(step > 0 ? last <= to && last + step > to : last >= to && last + step < to);
        }
        // A fresh sweep is drained to its end, and next must then keep returning false.
        voltaro::Sweep ended(from, to, step);
        for (double s; ended.next(s);) {
        }
        double s = 0.0;
        QVERIFY(!ended.next(s)); // ended stays ended
    }

    // The sides of the rectangle: points per side for shapes and windows.
    void rectangleSides_data()
    {
        QTest::addColumn<QList<double>>("shape"); // X1 Y1 X2 Y2 xmax ymax
        QTest::addColumn<QList<int>>("counts");
        // Sides 1 to 3 step by amounts taken from xmax, side 4 by one from ymax, as the zero rows
        // show. Across 2 units, side 1 makes 1500 steps (1501 values) and the others 5500 (5501).
        QTest::newRow("default square")
            << QList<double>{-1, -1, 1, 1, 2, 2} << QList<int>{1501, 5501, 5501, 5501};
        QTest::newRow("Y1 > Y2: no vertical sides")
            << QList<double>{-1, 1, 1, -1, 2, 2} << QList<int>{1501, 5501, 0, 0};
        QTest::newRow("X1 > X2: no horizontal sides")
            << QList<double>{1, -1, -1, 1, 2, 2} << QList<int>{0, 0, 5501, 5501};
        // A negative xmax gives sides 1 to 3 negative steps while their ends increase, so they
        // give nothing. Side 4 steps by 3 / 5500 across 2 units: 3666.7 steps, 3667 values.
        QTest::newRow("xmax < 0: only side 4")
            << QList<double>{-3, -1, -1, 1, -0.5, 3} << QList<int>{0, 0, 0, 3667};
        // Reversed, sides 1 and 2 run from -1 down to -3: 2 / (0.5 / 1500) = 6000 steps and 2 /
        // (0.5 / 5500) = 22000 steps.
        QTest::newRow("xmax < 0, reversed shape")
            << QList<double>{-1, -1, -3, 1, -0.5, 3} << QList<int>{6001, 22001, 0, 3667};
        QTest::newRow("xmax = 0: zero steps")
            << QList<double>{-1, -1, 1, 1, 0, 2} << QList<int>{0, 0, 0, 5501};
        QTest::newRow("ymax = 0: zero step")
            << QList<double>{-1, -1, 1, 1, 2, 0} << QList<int>{1501, 5501, 5501, 0};
        // A single point: each side gives its one value.
        QTest::newRow("a point") << QList<double>{0.5, 0.5, 0.5, 0.5, 2, 2}
                                 << QList<int>{1, 1, 1, 1};
        // Near 1e13 doubles are about 0.002 apart, more than any step here, so no side can move
        // and each gives nothing.
        QTest::newRow("far from the origin, steps too small")
            << QList<double>{1e13, 1e13, 1e13 + 1, 1e13 + 1, 2e-6, 2} << QList<int>{0, 0, 0, 0};
    }
    void rectangleSides()
    {
        QFETCH(QList<double>, shape);
        QFETCH(QList<int>, counts);
        auto sides =
            voltaro::rectangleSides(shape[0], shape[1], shape[2], shape[3], shape[4], shape[5]);
        QList<int> found;
        for (auto& side : sides) {
            const int n = count(side.sweep);
            QVERIFY(std::abs(n - counts[found.size()]) <= 1); // the last step's rounding
            found << n;
        }
        // Start points: sides 1 and 2 at Y1 and Y2, sides 3 and 4 at X2 and X1.
        QCOMPARE(sides[0].y(7), shape[1]);
        QCOMPARE(sides[1].y(7), shape[3]);
        QCOMPARE(sides[2].x(7), shape[2]);
        QCOMPARE(sides[3].x(7), shape[0]);
        // The coordinate not given by the rectangle is the argument itself: side 1's x(7) and side
        // 4's y(7) are 7. A swept value thus becomes a point on its side.
        QCOMPARE(sides[0].x(7), 7.0);
        QCOMPARE(sides[3].y(7), 7.0);
    }

    // The root under the circle never fails at a sweep's ends.
    void circleHeights()
    {
        for (const auto& [cx, r] : std::vector<std::pair<double, double>>{
                 {0.1, 0.3}, {0.7, 0.1}, {1e6, 1e-6}, {-3.3, 2.2}, {0, 1}}) {
            // The sweep across the circle uses circleStep(r). The upper and lower heights at each
            // swept x must lie symmetrically about the centre's height of 0.5, and no more than r
            // from it.
            voltaro::Sweep x = voltaro::circleSweep(cx, r, voltaro::circleStep(r));
            int n = 0;
            for (double v; x.next(v); ++n) {
                const double up = voltaro::circleHeight(cx, 0.5, r, v, true);
                const double down = voltaro::circleHeight(cx, 0.5, r, v, false);
                // A root of a negative number would give NaN, and every comparison with NaN is
                // false. So these checks also catch a failed root at a sweep's ends.
                QVERIFY(up >= 0.5 && down <= 0.5);
                QVERIFY(std::abs((up - 0.5) - (0.5 - down)) <= 1e-15);
                QVERIFY(up - 0.5 <= r + 1e-15);
            }
            // More than 5000 values for each radius, whether small, large or far from the origin.
            QVERIFY(n > 5000);
        }
        // At x = cx on the unit circle the upper height is 1. At x = cx + r the root is 0, so the
        // lower height is the centre's y, 2.
        QCOMPARE(voltaro::circleHeight(0, 0, 1, 0, true), 1.0);
        QCOMPARE(voltaro::circleHeight(0, 2, 1, 1, false), 2.0);
        // A radius of 0 gives a sweep with no values.
        QCOMPARE(count(voltaro::circleSweep(4, 0, voltaro::circleStep(0))), 0);
    }

    // Each press draws f^k of the rectangle's sides and leaves k + 1 in the box: eight
    // presses from k = 1 reach f^8, just short of a whole turn.
    void rectangleImagesPressByPress()
    {
        Lab p;
        // Corners (0.2, 0.1) and (1.2, 0.6). The midpoints of the sides are listed next, in side
        // order.
        p.corners("0,2", "0,1", "1,2", "0,6");
        const QPointF sides[] = {{0.7, 0.1}, {0.7, 0.6}, {1.2, 0.35}, {0.2, 0.35}};
        for (int k = 1; k <= 8; ++k) {
            // TextNITRET starts at 1. Each press draws f^k of the sides and then writes k + 1.
            QCOMPARE(p.run("click Command15\nprint TextNITRET"),
                     QString("TextNITRET: %1\n").arg(k + 1));
            for (const QPointF& side : sides)
                QVERIFY2(p.near(p.image(side.x(), side.y(), k), blueRgb),
                         qPrintable(QString("k = %1").arg(k)));
            // The rectangle's centre (0.7, 0.35) stays free of blue within three pixels: only the
            // sides are mapped.
            QVERIFY(!p.near(p.image(0.7, 0.35, k), blueRgb, 3)); // the inside is empty
            // At k = 8 the shape has turned 8 * 0.78539 = 6.28312, just under 2 pi. The image lies
            // almost on the shape, and its blue covers the black side.
            QCOMPARE(p.at(0.2, 0.5), k == 8 ? blueRgb : black);  // the shape's side
            QCOMPARE(p.at(0, 1.5), black);                       // the axes
            QCOMPARE(p.at(-1.5, -1.5), p.paper());               // the orbit is cleared
        }
        QVERIFY(p.near({0.7, 0.1}, blueRgb, 0)); // f^8 lies on the shape
    }

    void rectangleImageCases_data()
    {
        QTest::addColumn<QStringList>("corners");
        QTest::addColumn<QString>("k");
        QTest::addColumn<QList<bool>>("sidesDrawn");
        QTest::addColumn<QString>("kAfter");
        // Swapping corners shows which sides each order sweeps: Y1 > Y2 drops sides 3 and 4, and
        // X1 > X2 drops sides 1 and 2, as in rectangleSides.
        QTest::newRow("lower left first") << QStringList{"-1", "-0,5", "1", "1"} << "1"
                                          << QList<bool>{true, true, true, true} << "2";
        QTest::newRow("upper left first: no vertical sides")
            << QStringList{"-1", "1", "1", "-0,5"} << "1" << QList<bool>{true, true, false, false}
            << "2";
        QTest::newRow("X1 > X2: no horizontal sides")
            << QStringList{"1", "-0,5", "-1", "1"} << "3" << QList<bool>{false, false, true, true}
            << "4";
        QTest::newRow("k = 0: the sides themselves") << QStringList{"-1", "-0,5", "1", "1"} << "0"
                                                     << QList<bool>{true, true, true, true} << "1";
        QTest::newRow("k not a number counts 0") << QStringList{"-1", "-0,5", "1", "1"} << "k"
                                                 << QList<bool>{true, true, true, true} << "1";
        // The box reads "2.5" as 2.5 and so shows 3,5, while the steps round to 2.
        QTest::newRow("k = 2.5 rounds to 2; Val reads to the comma")
            << QStringList{"-1", "-0,5", "1", "1"} << "2.5" << QList<bool>{true, true, true, true}
            << "3,5";
        // -4 gives no steps, so the sides are drawn unmapped, and the box shows -4 + 1 = -3.
        QTest::newRow("negative k: no steps") << QStringList{"-1", "-0,5", "1", "1"} << "-4"
                                              << QList<bool>{true, true, true, true} << "-3";
    }
    void rectangleImageCases()
    {
        QFETCH(QStringList, corners);
        QFETCH(QString, k);
        QFETCH(QList<bool>, sidesDrawn);
        QFETCH(QString, kAfter);
        Lab p;
        p.corners(corners[0], corners[1], corners[2], corners[3]);
        const auto number = [](QString s) { return s.replace(',', '.').toDouble(); };
        const double X1 = number(corners[0]), Y1 = number(corners[1]);
        const double X2 = number(corners[2]), Y2 = number(corners[3]);
        // The steps as the program takes them: 2.5 rounds to 2, half to even. Other texts go
        // through toInt, and negative or unreadable ones count as 0.
        const int steps = k == "2.5" ? 2 : std::max(0, k.toInt());
        QCOMPARE(p.run("set TextNITRET " + k + "\nclick Command15\nprint TextNITRET"),
                 "TextNITRET: " + kAfter + "\n");
        const QPointF middles[] = {
            {(X1 + X2) / 2, Y1}, {(X1 + X2) / 2, Y2}, {X2, (Y1 + Y2) / 2}, {X1, (Y1 + Y2) / 2}};
        for (int i = 0; i < 4; ++i) {
            // Each midpoint is mapped by the same number of steps. It is blue only if its side was
            // swept.
            const QPointF image = p.image(middles[i].x(), middles[i].y(), steps);
            QCOMPARE(p.at(image.x(), image.y()) == blueRgb, sidesDrawn[i]);
        }
        // The outline is complete whichever sides were swept (a quarter turn would lay
        // the image over it).
        if (steps == 1)
            for (const QPointF& m : middles)
                QCOMPARE(p.at(m.x(), m.y()), black);
    }

    void circleImages_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("k");
        // The defaults: centre (0, 0), radius 1, k = 1.
        QTest::newRow("defaults") << "" << QPointF(0, 0) << 1.0 << 1;
        QTest::newRow("off the centre")
            << "set TextCentrX 0,5\nset TextCentrY 0,25\nset TextRay 0,5" << QPointF(0.5, 0.25)
            << 0.5 << 1;
        QTest::newRow("k = 3") << "set TextCentrX -0,5\nset TextRay 0,4\nset TextNITCER 3"
                               << QPointF(-0.5, 0) << 0.4 << 3;
        QTest::newRow("k = 0") << "set TextCentrX 0,1\nset TextRay 0,3\nset TextNITCER 0"
                               << QPointF(0.1, 0) << 0.3 << 0;
        QTest::newRow("negative radius")
            << "set TextCentrY 1\nset TextRay -0,5" << QPointF(0, 1) << -0.5 << 1;
    }
    void circleImages()
    {
        QFETCH(QString, setup);
        QFETCH(QPointF, centre);
        QFETCH(double, r);
        QFETCH(int, k);
        Lab p;
        p.run(setup);
        // The press writes k + 1, as with the rectangle.
        QCOMPARE(p.run("click Command16\nprint TextNITCER"),
                 QString("TextNITCER: %1\n").arg(k + 1));
        const QRgb red = redRgb;
        // Points on the circle are taken at |r|, so a negative radius is tested at the same points
        // as its positive value.
        const double radius = std::abs(r);
        // Twelve angles from 0.3 to 5.8, half a radian apart.
        for (double angle = 0.3; angle < 6.2; angle += 0.5) {
            const QPointF onCircle = centre + radius * QPointF(std::cos(angle), std::sin(angle));
            const QPointF image = p.image(onCircle.x(), onCircle.y(), k);
            // The image in colour 12, except with a negative radius: its halves sweep with
            // a positive step from their larger end, and give nothing.
            QCOMPARE(p.near(image, red), r > 0);
            // The check is skipped where the red image lies on the circle itself: with k = 0 the
            // circle is unmapped, and a circle around the origin turns onto itself.
            if (k % 8 != 0 && r > 0 && centre != QPointF(0, 0))
                QVERIFY(p.near(onCircle, black)); // the circle itself
        }
        // The centre stays free of red: only the outline is mapped.
        QVERIFY(!p.near(centre, red, 2));
    }

    // Empty corner boxes (nothing picked yet) stop the image before it clears the plot.
    void imageFaults_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("kBox");
        // The corner boxes stay empty until something is picked, so the first read fails on "".
        QTest::newRow("no corners yet") << ""
                                        << "Command15"
                                        << "error: Tipo non corrispondente: \"\"\n"
                                        << "TextNITRET";
        // 1e10 is beyond 32 bits, so reading k overflows.
        QTest::newRow("k beyond 32 bits") << "set TextRett1X1 0\nset TextRett1Y1 0\n"
                                             "set TextRett1X2 1\nset TextRett1Y2 1\n"
                                             "set TextNITRET 1e10"
                                          << "Command15"
                                          << "error: Overflow\n"
                                          << "TextNITRET";
        QTest::newRow("radius not a number") << "set TextRay r"
                                             << "Command16"
                                             << "error: Tipo non corrispondente: \"r\"\n"
                                             << "TextNITCER";
        // The circle press also reads Textb, so a broken parameter box stops it.
        QTest::newRow("a broken parameter box") << "set Textb 1.5"
                                                << "Command16"
                                                << "error: Tipo non corrispondente: \"1.5\"\n"
                                                << "TextNITCER";
        // The end of its sweeps, cx + r, beyond the doubles: found as the sweeps are
        // counted, before anything is cleared.
        QTest::newRow("a circle beyond the doubles") << "set TextCentrX 1,7e308\nset TextRay 1e308"
                                                     << "Command16"
                                                     << "error: Overflow\n"
                                                     << "TextNITCER";
    }
    void imageFaults()
    {
        QFETCH(QString, setup);
        QFETCH(QString, button);
        QFETCH(QString, error);
        QFETCH(QString, kBox);
        Lab p;
        p.run(setup);
        const QByteArray before = p.picture();
        const QString k = p.shown(kBox);
        QCOMPARE(p.run("click " + button), error);
        // The faults come before the plot is cleared and before k + 1 is written.
        QCOMPARE(p.picture(), before);
        QCOMPARE(p.shown(kBox), k);
        QVERIFY(!p.runtime.ended());
    }

    // Zero steps draw nothing for their sweep and end at once.
    void zeroStepsEnd()
    {
        Lab p;
        // Drawing an orbit takes up the view with xmax 0, which gives sides 1 to 3 zero steps.
        p.run("set Textxmax 0\nclick Command1"); // the window's right end at 0
        p.corners("-1", "-1", "-0,5", "1");
        QCOMPARE(p.run("click Command15\nprint TextNITRET"), QString("TextNITRET: 2\n"));
        // Side 4's middle, at x = -1, is mapped. Side 1's middle, (-0.75, -1), is not.
        QVERIFY(p.near(p.image(-1, 0, 1), blueRgb)); // side 4 steps by ymax
        QVERIFY(!p.near(p.image(-0.75, -1, 1), blueRgb, 2));
        QCOMPARE(p.run("set TextCentrX -1\nset TextRay 0,5\nclick Command16\nprint TextNITCER"),
                 QString("TextNITCER: 2\n"));
        // No colour-12 point of the circle's image is drawn in this view.
        QVERIFY(p.pixelsIn(redRgb).isEmpty());
        // The circle's leftmost point: centre -1, radius 0.5.
        QCOMPARE(p.at(-1.5, 0), black); // the circle itself, stepped by its radius
        // With radius 0 the press still runs and writes 3. The single-press pick then stores
        // raggio 0.
        QCOMPARE(p.run("set TextRay 0\nclick Command16\nclick Command4\nmove Grafico -1 0\n"
                       "press Grafico 1 -1 0\nprint TextNITCER"),
                 QString("TextNITCER: 3\n"));
        QCOMPARE(p.stato().raggio, 0.0);
    }

    void popUpMenu()
    {
        Lab p;
        QStringList names, captions;
        // Entries in their declared order, names and captions side by side.
        for (const auto& entry : p.program.grafico.menu("mnmenu").entries()) {
            names << entry->name();
            captions << entry->caption();
        }
        QCOMPARE(names, QStringList({"mnChiudi(1)", "eigenvalues", "eigenvectors", "preimm",
                                     "First", "second", "Saddle", "eigenSaddle"}));
        QCOMPARE(captions,
                 QStringList({"Cond.Iniz.", "Autovalori", "Autovettore ciclo-2", "Preimmagini",
                              "Primo punto del Ciclo-2", "Secondo punto del Ciclo-2", "Sella",
                              "Autovettore Sella"}));
        // Both menus stay hidden. The pop-up's entries are reached through a right press.
        QVERIFY(!p.program.grafico.menu("mnmenu").visible());
        QVERIFY(!p.program.grafico.menu("quit").visible());

        p.run("move Grafico 1.5 -0.75");
        const QByteArray picture = p.picture();
        const QStringList boxes = p.boxes();
        // Every entry but mnChiudi(1) gives no output and leaves the boxes and the plot unchanged.
        for (const char* entry : {"eigenvalues", "eigenvectors", "preimm", "First", "second",
                                  "Saddle", "eigenSaddle"}) {
            QCOMPARE(p.run(QString("choose %1\npress Grafico 2 1.5 -0.75").arg(entry)), QString());
            QCOMPARE(p.boxes(), boxes);
            QCOMPARE(p.picture(), picture);
        }
        // A left press opens no pop-up: the queued choice waits for the right one.
        p.run("choose mnChiudi(1)\npress Grafico 1 1.5 -0.75");
        QCOMPARE(p.boxes(), boxes);
        p.run("press Grafico 2 1.5 -0.75");
        // The readout's values, in the Italian form.
        QCOMPARE(p.run("print TextX0\nprint TextY0"), QString("TextX0: 1,5\nTextY0: -0,75\n"));
        QCOMPARE(p.picture(), picture);
        QCOMPARE(p.stato().x0, 0.4); // taken up by the next orbit
        p.run("click Command1");
        // The next orbit starts from (1.5, -0.75).
        QCOMPARE(p.pixelsIn(blueRgb), p.orbitPixels(1.5, -0.75, 151, 4500));
    }

    void savingThePlot()
    {
        Lab p;
        // Clears leftovers in the same folder: the test expects a fresh Grafico1.bmp and no ".bmp"
        // at all.
        QFile::remove("Grafico1.bmp");
        QFile::remove(".bmp");
        // accept takes the offered name, Grafico1, and the save writes Grafico1.bmp.
        QCOMPARE(p.run("accept\nclick SaveGraf"),
                 QString("inputbox: inserire il nome del file senza estensione con eventuale "
                         "path | Grafico1\n"));
        QImageReader reader("Grafico1.bmp");
        QCOMPARE(reader.format(), QByteArray("bmp"));
        // The file read back matches the plot exactly once converted to RGB32.
        QCOMPARE(reader.read().convertToFormat(QImage::Format_RGB32), p.grafico().image());

        // Cancel, or an empty answer: nothing written, the counter still advances.
        QVERIFY(p.run("cancel\nclick SaveGraf").endsWith("| Grafico2\n"));
        QVERIFY(p.run("answer\nclick SaveGraf").endsWith("| Grafico3\n"));
        QVERIFY(!QFile::exists(".bmp"));
        // A 16-bit counter: three saves asked for, three counted, although only one file was
        // written.
        QCOMPARE(p.program.contagrafico, std::int16_t(3));

        // A folder that is not there: the error box, and the program goes on.
        QCOMPARE(p.run("answer manca/figura\nclick SaveGraf").section('\n', 1),
                 QString("error: Impossibile scrivere il file: manca/figura.bmp\n"));
        QVERIFY(!p.runtime.ended());
        // An existing file is replaced, the answer used as typed.
        QDir().mkdir("manca");
        p.run("answer manca/figura\nclick SaveGraf\nclick Checkcerchi\nclick Command1\n"
              "answer manca/figura\nclick SaveGraf");
        QCOMPARE(QImage("manca/figura.bmp").convertToFormat(QImage::Format_RGB32),
                 p.grafico().image());
        // 3 + 1 for the failed write + 2 = 6, so a failed write advances the counter too.
        QCOMPARE(p.program.contagrafico, std::int16_t(6));

        // The 32768th save is an overflow; nothing is asked.
        p.program.contagrafico = 32767;
        QCOMPARE(p.run("accept\nclick SaveGraf"), QString("error: Overflow\n"));
        // SaveLyap and UnidimSave are disabled, and clicks on them give no output.
        QCOMPARE(p.run("click SaveLyap\nclick UnidimSave"), QString());
    }

    // A drawing far longer than usual keeps handing over, and the script's commands
    // that come meanwhile wait for it, in order; "Esci" ends the program at once.
    void longDrawingStaysLive()
    {
        Lab p;
        // A transient of 1499990 out of 1500000 leaves ten points, f^1499991 to f^1500000. The
        // second orbit, queued behind the first, starts from (0.2, 1).
        p.run("set TextTot 1500000\nset TextTrans 1499990\nclick Command1\nidle 100\n"
              "set TextX0 0,2\nclick Command1\nidle 100");
        QVERIFY(!p.runtime.ended());
        // Only the second orbit's points show, since the first was cleared.
        QCOMPARE(p.pixelsIn(blueRgb), p.orbitPixels(0.2, 1, 1499991, 1500000));

        // 2000000000 still fits in 32 bits, so the orbit is long. Command16 waits behind it, and
        // Stop ends the program while it runs.
        p.run("set TextTot 2000000000\nclick Command1\nclick Command16\nclick Stop\n"
              "print TextTot");
        QVERIFY(p.runtime.ended());
        QVERIFY(p.errors.isEmpty());
    }

    // A press whose sweeps would take longer than a student can wait is refused before it
    // draws anything: the error box, and the picture and the k box stay as they were.
    void tooLongPressesAreRefused_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("kBox");
        QTest::addColumn<QString>("error");
        // The two limits: ten million points, and a billion map steps.
        const QString points = "error: Disegno troppo lungo: più di 10000000 punti da calcolare\n";
        const QString steps =
            "error: Disegno troppo lungo: più di 1000000000 passi della mappa da calcolare\n";
        const QString square = "set TextRett1X1 -1\nset TextRett1Y1 -1\nset TextRett1X2 1\n"
                               "set TextRett1Y2 1\n";
        // Side 1 steps by xmax / 1500, about 6.7e-16, from -1 to 0: each addition moves the
        // sum by one or two units of its last digit, some 10^15 passes.
        QTest::newRow("rectangle in a view ending at 1e-12")
            << "set Textxmin -1\nset Textxmax 1e-12\nclick Command1\nset TextRett1X1 -1\n"
               "set TextRett1Y1 -1\nset TextRett1X2 0\nset TextRett1Y2 1"
            << "Command15"
            << "TextNITRET" << points;
        // The halves step by 1e-6 / 5500 across [-1, 1]: about 1.1e10 points each.
        QTest::newRow("unit circle in a view of 1e-6")
            << "set Textxmin -1e-6\nset Textxmax 1e-6\nset Textymin -1e-6\nset Textymax 1e-6\n"
               "click Command1"
            << "Command16"
            << "TextNITCER" << points;
        // In the default view the halves have 5501 points each: 11002 points of 10^5 steps.
        QTest::newRow("circle under f^100000") << "set TextNITCER 100000"
                                               << "Command16"
                                               << "TextNITCER" << steps;
        // The square's sides have 1501 + 3 * 5501 = 18004 points: 1.08e9 steps under f^60000,
        // though no side alone comes to a billion (5501 * 60000 = 3.3e8).
        QTest::newRow("square under f^60000: the sides together") << square + "set TextNITRET 60000"
                                                                  << "Command15"
                                                                  << "TextNITRET" << steps;
        // A circle of radius 0.001 has 6 points a half: 12 * (2^31 - 1) steps.
        QTest::newRow("a small circle under the largest k")
            << "set TextRay 0,001\nset TextNITCER 2147483647"
            << "Command16"
            << "TextNITCER" << steps;
    }
    void tooLongPressesAreRefused()
    {
        QFETCH(QString, setup);
        QFETCH(QString, button);
        QFETCH(QString, kBox);
        QFETCH(QString, error);
        Lab p;
        // The setup itself raises no error, so any refusal comes from the press.
        QCOMPARE(p.run(setup), QString());
        const QByteArray before = p.picture();
        const QString k = p.shown(kBox);
        QCOMPARE(p.run("click " + button), error);
        QCOMPARE(p.picture(), before);
        QCOMPARE(p.shown(kBox), k);
        QVERIFY(!p.runtime.ended());
    }

    // A k typed while a drawing runs waits for it: the drawing leaves k + 1 in the box,
    // then the typed text arrives, at the end of the text ("type") or over all of it.
    void inputDuringADrawingWaitsForIt_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("expected");
        // 1e3 reads as 1000, so the press writes 1001. Typing 7 at the end gives 10017; typing
        // over all the text gives 7.
        QTest::newRow("script: type") << Way::Script << false << "10017";
        QTest::newRow("script: set") << Way::Script << true << "7";
        QTest::newRow("widget: typed at the end") << Way::Widget << false << "10017";
        QTest::newRow("widget: typed over the text") << Way::Widget << true << "7";
        QTest::newRow("window: typed at the end") << Way::Window << false << "10017";
        QTest::newRow("window: typed over the text") << Way::Window << true << "7";
    }
    void inputDuringADrawingWaitsForIt()
    {
        QFETCH(Way, way);
        QFETCH(bool, replace);
        QFETCH(QString, expected);
        Lab p;
        // A k of 1000 keeps the circle press running long enough for input to come during it.
        p.run("set TextNITCER 1e3");
        if (way == Way::Script) {
            QCOMPARE(p.run(QString("click Command16\n%1 TextNITCER 7\nprint TextNITCER")
                               .arg(replace ? "set" : "type")),
                     "TextNITCER: " + expected + "\n");
            return;
        }
        QLineEdit* box = p.edit("TextNITCER");
        QString during;
        p.duringTheDrawing([&] {
            const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) {
                if (way == Way::Widget)
                    QTest::keyClick(box, k, m);
                else
                    QTest::keyClick(p.panelWindow(), k, m);
            };
            // In the window way the key goes to the window, so the box needs focus for Qt to route
            // the key to it.
            if (way == Way::Window)
                box->setFocus();
            // Ctrl+A selects all, so the 7 replaces the text. End puts the cursor after the text
            // instead.
            if (replace)
                key(Qt::Key_A, Qt::ControlModifier);
            else
                key(Qt::Key_End);
            key(Qt::Key_7);
            // Read just after the keys: still "1e3", so they have not reached the box while the
            // drawing runs.
            during = box->text();
        });
        p.driver.append("idle 100000"); // the drawing's hand-overs take no script input
        // The click starts the drawing, and the timer's input is delivered during it. When the
        // call returns, the press and the input that waited for it have both run.
        QTest::mouseClick(p.widget("Command16"), Qt::LeftButton);
        QVERIFY(p.inputDuringDrawing);
        QCOMPARE(during, QString("1e3"));
        QCOMPARE(box->text(), expected);
    }

    // A click on "itera" during a drawing runs once the drawing has ended.
    void clickDuringADrawingWaitsForIt_data()
    {
        QTest::addColumn<Way>("way");
        QTest::newRow("script") << Way::Script;
        QTest::newRow("widget") << Way::Widget;
        QTest::newRow("window") << Way::Window;
    }
    void clickDuringADrawingWaitsForIt()
    {
        QFETCH(Way, way);
        Lab p;
        p.run("set TextNITCER 1e3");
        if (way == Way::Script) {
            // The script's click on Command1 waits for the circle press to end.
            p.run("click Command16\nclick Command1");
        } else {
            QWidget* itera = p.widget("Command1");
            p.duringTheDrawing([&] { p.clickAt(way, itera, itera->rect().center()); });
            p.driver.append("idle 100000");
            QTest::mouseClick(p.widget("Command16"), Qt::LeftButton);
            QVERIFY(p.inputDuringDrawing);
        }
        // The circle press finished first and wrote 1001. The orbit then cleared its red and drew
        // the default orbit.
        QCOMPARE(p.shown("TextNITCER"), QString("1001"));
        QCOMPARE(p.pixelsIn(blueRgb), p.orbitPixels(0.4, 1, 151, 4500));
        QVERIFY(p.pixelsIn(redRgb).isEmpty());
    }

    // "Esci" is the one input a drawing takes: it ends the program at once, and what
    // waited for the drawing never comes.
    void esciEndsADrawing_data()
    {
        QTest::addColumn<Way>("way");
        QTest::newRow("script") << Way::Script;
        QTest::newRow("widget") << Way::Widget;
        QTest::newRow("window") << Way::Window;
    }
    void esciEndsADrawing()
    {
        QFETCH(Way, way);
        Lab p;
        p.run("set TextNITCER 1e3");
        if (way == Way::Script) {
            // After Stop the program has ended, so neither the set nor the print has any effect or
            // output.
            QCOMPARE(p.run("click Command16\nset TextNITCER 7\nclick Stop\nprint TextNITCER"),
                     QString());
        } else {
            auto* bar = p.program.gestione.window()->findChild<QMenuBar*>();
            QVERIFY(bar);
            // The Esci entry's rectangle in the menu bar; the click goes to its centre.
            const QRect esci = bar->actionGeometry(p.program.gestione.menu("Stop").action());
            QVERIFY(esci.isValid());
            p.duringTheDrawing([&] {
                // The 7 is typed first and waits. It never reaches the box, because the program
                // ends before the drawing does.
                QTest::keyClick(p.edit("TextNITCER"), Qt::Key_7);
                p.clickAt(way, bar, esci.center());
            });
            p.driver.append("idle 100000");
            QTest::mouseClick(p.widget("Command16"), Qt::LeftButton);
            QVERIFY(p.inputDuringDrawing);
        }
        QVERIFY(p.runtime.ended());
        // Still "1e3": neither k + 1 nor the typed 7 arrived.
        QCOMPARE(p.edit("TextNITCER")->text(), QString("1e3"));
        QVERIFY(p.errors.isEmpty());
    }

    void panelLayout()
    {
        Lab p;
        display::Form& g = p.program.gestione;
        const auto place = [&](const char* name) {
            QWidget* w = g.findControl(name)->widget();
            // Offsets are taken from the parent widget of Label3 and scaled to twips, to compare
            // with the designed positions.
            return w->mapTo(g.findControl("Label3")->widget()->parentWidget(), QPoint(0, 0)) *
                   display::twipsPerPixel;
        };
        QCOMPARE(place("Frame1"), QPoint(120, 720));
        // Texta lies at 480, 600 inside Frame1, whose own place is 120, 720.
        QCOMPARE(place("Texta"), QPoint(120 + 480, 720 + 600));
        QCOMPARE(place("Textamax"), QPoint(2280, 960));
        QCOMPARE(place("TextX0"), QPoint(3360 + 120, 720 + 480));
        QCOMPARE(place("TextY0"), QPoint(4320, 1200));
        QCOMPARE(place("mousey"), QPoint(3360 + 960, 1800 + 480));
        // HScroll1 is a child of Frame1, but Textamax is not.
        QCOMPARE(g.findControl("HScroll1")->widget()->parentWidget(),
                 g.findControl("Frame1")->widget());
        QVERIFY(g.findControl("Textamax")->widget()->parentWidget() !=
                g.findControl("Frame1")->widget());
        // Designed client areas; the panel's outer height takes in its menu bar.
        QVERIFY(p.run("geometry Gestione").startsWith("Gestione: 255 945 9165 "));
        QCOMPARE(p.run("geometry Grafico"), QString("Grafico: 7935 945 6705 6315\n"));
    }
};

QTEST_MAIN(TestVoltaro)
#include "tst_voltaro.moc"
