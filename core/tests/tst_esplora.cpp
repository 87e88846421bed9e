// The exploring windows of the menu "Analisi" as a student meets them, in the programs
// themselves: the bifurcation diagram of the logistic map against its closed forms (one
// dot before a = 3, the 2-cycle and not the repelling fixed point after it, the 4-cycle
// after the second doubling), the sign of the exponents where the chaotic bands and the
// window of period 3 lie, zooming and the history of views, a click that types the
// parameter or the start point into the panel, the linked staircase or portrait, the
// escape steps of the basin against a computation of this test's own and the orbit drawn
// from the pointer, the portrait of a rotation on its circle, and the windows following
// the panel.

#include "headlessrun.h"
#include "session.h"

#include "analisi/esplora.h"
#include "analisi/pictures.h"
#include "builds.h"
#include "labwindows/plotview.h"
#include "pairex.h"
#include "parvola.h"
#include "planix.h"
#include "varek.h"

#include <QClipboard>
#include <QLabel>
#include <QtTest>

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

using testsupport::numberOf;
using testsupport::runHeadless;

namespace {

const QStringList& locales = testsupport::headlessLocales;

// The lines of the output that begin with `prefix`, without it.
QStringList printed(const QString& out, const QString& prefix)
{
    QStringList found;
    for (const QString& line : out.split('\n'))
        if (line.startsWith(prefix))
            found << line.mid(prefix.size());
    return found;
}

// The grey level of a colour `pixel` printed: 0 black, 255 white.
int greyOf(const QString& pixelLine)
{
    const QColor colour(pixelLine.section(' ', -1));
    return qGray(colour.rgb());
}

QString number(double v) { return QString::number(v, 'g', 17); }

// The logistic map's orbit from x, in the map's own order of operations.
double logistic(double a, double x) { return (x * a) * (1 - x); }

// The points the logistic orbit from 0.1 settles on at a, found by this test alone: the
// distinct values of 64 steps after a long transient.
std::vector<double> attractor(double a)
{
    double x = 0.1;
    for (int i = 0; i < 100000; ++i)
        x = logistic(a, x);
    std::vector<double> points;
    for (int i = 0; i < 64; ++i) {
        x = logistic(a, x);
        if (std::none_of(points.begin(), points.end(),
                         [x](double p) { return std::fabs(p - x) < 1e-9; }))
            points.push_back(x);
    }
    return points;
}

// The escape step of a start point, as the classic scan defines it: up to `steps` steps,
// the orbit seen outside |x| + |y| <= 100 before or after each step.
template <typename Step> int escapeStep(Step step, double x, double y, int steps, bool before)
{
    for (int k = 1; k <= steps; ++k) {
        const auto [nx, ny] = step(x, y);
        const double tx = before ? x : nx, ty = before ? y : ny;
        if (std::fabs(tx) + std::fabs(ty) > 100.0)
            return k;
        x = nx;
        y = ny;
    }
    return 0;
}

// What the bifurcation window titles its axes and captions its view's boxes with, in a
// program after `script`: the x title, the y title, and the four captions.
template <typename Program> QStringList titlesIn(const char* title, const QString& script)
{
    testsupport::ProgramSession<Program> s(title, testsupport::Locale::Italian);
    s.run("click esplorabif\nwait\n" + script);
    const labwindows::FinestraEsplora& w = s.program.menuAnalisi->esplorabif()->window();
    QStringList found{w.striscia()->content().xTitle, w.grafico()->content().yTitle};
    const QList<QLabel*> labels = w.findChildren<QLabel*>();
    for (int i = 0; i < 4; ++i)
        for (const QLabel* label : labels)
            if (label->buddy() == w.viewBox(i))
                found << label->text();
    if (!s.errors.isEmpty())
        found << s.errors;
    return found;
}

} // namespace

class TestEsplora : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The logistic map's diagram, each case in a narrow view around one parameter value
    // so that every column there shows the same orbit: the pixels at the points the
    // orbit settles on are dark, those at the points it leaves are white.
    void logisticDiagram_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("a");
        QTest::addColumn<QList<double>>("dark");
        QTest::addColumn<QList<double>>("white");
        for (const QString& l : locales) {
            // Before a = 3 one dot a column: the fixed point 1 - 1/a, nothing else.
            QList<double> elsewhere;
            const double fixed29 = 1 - 1 / 2.9;
            for (int k = 1; k < 20; ++k)
                if (std::fabs(0.05 * k - fixed29) > 0.03)
                    elsewhere << 0.05 * k;
            QTest::newRow(qPrintable(l + " one dot at 2.9"))
                << l << 2.9 << QList<double>{fixed29} << elsewhere;
            // After it the 2-cycle (a + 1 ± sqrt((a - 3)(a + 1))) / (2a), and not the
            // fixed point, now repelling.
            for (double a : {3.2, 3.44}) {
                const double r = std::sqrt((a - 3) * (a + 1));
                QTest::newRow(qPrintable(l + " 2-cycle at " + QString::number(a)))
                    << l << a << QList<double>{(a + 1 - r) / (2 * a), (a + 1 + r) / (2 * a)}
                    << QList<double>{1 - 1 / a, 0.3};
            }
            // After the second doubling, at 1 + sqrt(6), the 4-cycle; the 2-cycle repels.
            const double a = 3.5, r = std::sqrt((a - 3) * (a + 1));
            const std::vector<double> four = attractor(a);
            QTest::newRow(qPrintable(l + " 4-cycle at 3.5"))
                << l << a << QList<double>(four.begin(), four.end())
                << QList<double>{(a + 1 - r) / (2 * a), (a + 1 + r) / (2 * a), 1 - 1 / a};
        }
    }
    void logisticDiagram()
    {
        QFETCH(QString, locale);
        QFETCH(double, a);
        QFETCH(QList<double>, dark);
        QFETCH(QList<double>, white);
        QString script = "click esplorabif\nwait\n"
                         "set esplorabif.vistaxmin " +
                         number(a - 1e-4) +
                         "\n"
                         "set esplorabif.vistaxmax " +
                         number(a + 1e-4) + "\nwait\n";
        for (double x : dark + white)
            script += "pixel esplorabif " + number(a) + " " + number(x) + "\n";
        const auto run = runHeadless(PARVOLA_PROGRAM, script.toUtf8(), locale);
        QCOMPARE(run.status, 0);
        const QStringList pixels = printed(run.out, "esplorabif (");
        QCOMPARE(pixels.size(), dark.size() + white.size());
        for (qsizetype i = 0; i < dark.size(); ++i)
            QVERIFY2(greyOf(pixels[i]) < 100, qPrintable(pixels[i]));
        for (qsizetype i = 0; i < white.size(); ++i)
            QVERIFY2(greyOf(pixels[dark.size() + i]) == 255, qPrintable(pixels[dark.size() + i]));
    }

    // The largest exponent under the pointer: negative where the orbit settles on a cycle
    // (the 2-cycle, the window of period 3 that opens at 1 + sqrt(8)), positive in the
    // chaotic bands on either side of that window.
    void exponentSigns_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("a");
        QTest::addColumn<bool>("negative");
        for (const QString& l : locales) {
            QTest::newRow(qPrintable(l + " 3.2")) << l << 3.2 << true;
            QTest::newRow(qPrintable(l + " 3.7")) << l << 3.7 << false;
            QTest::newRow(qPrintable(l + " 3.835")) << l << 3.835 << true;
            QTest::newRow(qPrintable(l + " 3.9")) << l << 3.9 << false;
        }
    }
    void exponentSigns()
    {
        QFETCH(QString, locale);
        QFETCH(double, a);
        QFETCH(bool, negative);
        const auto run = runHeadless(PARVOLA_PROGRAM,
                                     ("click esplorabif\nwait\nmove esplorabif " + number(a) +
                                      " 0.5\nprint esplorabif.stato\n")
                                         .toUtf8(),
                                     locale);
        QCOMPARE(run.status, 0);
        const QStringList status = printed(run.out, "esplorabif.stato: ");
        QCOMPARE(status.size(), 1);
        const QRegularExpressionMatch m =
            QRegularExpression("^a = (\\S+); esponente di Lyapunov: (\\S+)$").match(status[0]);
        QVERIFY2(m.hasMatch(), qPrintable(status[0]));
        QVERIFY(std::fabs(numberOf(m.captured(1)) - a) < 0.01);
        QCOMPARE(numberOf(m.captured(2)) < 0, negative);
    }

    // One wheel gesture zooms in around the pointer and is one step of the history; back,
    // forward and the initial view walk it; a dragged rectangle becomes the view, computed
    // afresh at full resolution (the 4-cycle at a = 3.5, dark, in the zoomed view).
    void zoomAndHistory_data()
    {
        QTest::addColumn<QString>("locale");
        for (const QString& l : locales)
            QTest::newRow(qPrintable(l)) << l;
    }
    void zoomAndHistory()
    {
        QFETCH(QString, locale);
        const std::vector<double> four = attractor(3.5);
        QString script =
            "click esplorabif\nwait\nwheel esplorabif 3.2 0.5 3\n"
            "print esplorabif.vistaxmin\nprint esplorabif.vistaxmax\nprint "
            "esplorabif.vistaymin\nprint esplorabif.vistaymax\n"
            "click esplorabif.indietro\nprint esplorabif.vistaxmin\nprint esplorabif.vistaxmax\n"
            "click esplorabif.avanti\nprint esplorabif.vistaxmin\n"
            "click esplorabif.vistainiziale\nprint esplorabif.vistaxmin\nprint "
            "esplorabif.vistaxmax\n"
            "drag esplorabif 3.4 0.95 3.6 0.3\nwait\n"
            "print esplorabif.vistaxmin\nprint esplorabif.vistaxmax\nprint "
            "esplorabif.vistaymin\nprint esplorabif.vistaymax\n";
        for (double x : four)
            script += "pixel esplorabif 3.5 " + number(x) + "\n";
        const auto run = runHeadless(PARVOLA_PROGRAM, script.toUtf8(), locale);
        QCOMPARE(run.status, 0);
        QList<double> xmin, xmax, ymin, ymax;
        for (const QString& v : printed(run.out, "esplorabif.vistaxmin: "))
            xmin << numberOf(v);
        for (const QString& v : printed(run.out, "esplorabif.vistaxmax: "))
            xmax << numberOf(v);
        for (const QString& v : printed(run.out, "esplorabif.vistaymin: "))
            ymin << numberOf(v);
        for (const QString& v : printed(run.out, "esplorabif.vistaymax: "))
            ymax << numberOf(v);
        QCOMPARE(xmin.size(), 5);
        QCOMPARE(xmax.size(), 4);
        // Zoomed in around the pointer: smaller, and still holding it.
        QVERIFY(xmax[0] - xmin[0] < 1.25 && xmin[0] < 3.2 && 3.2 < xmax[0]);
        QVERIFY(ymax[0] - ymin[0] < 1 && ymin[0] < 0.5 && 0.5 < ymax[0]);
        // Back: the initial view, the classic sweep's range; forward: the zoom again.
        QCOMPARE(xmin[1], 2.75);
        QCOMPARE(xmax[1], 4.0);
        QCOMPARE(xmin[2], xmin[0]);
        QCOMPARE(xmin[3], 2.75);
        QCOMPARE(xmax[2], 4.0);
        // The dragged rectangle, to within a pixel or two of the initial view.
        QVERIFY(std::fabs(xmin[4] - 3.4) < 0.02 && std::fabs(xmax[3] - 3.6) < 0.02);
        QVERIFY(std::fabs(ymin[1] - 0.3) < 0.02 && std::fabs(ymax[1] - 0.95) < 0.02);
        const QStringList pixels = printed(run.out, "esplorabif (");
        QCOMPARE(pixels.size(), qsizetype(four.size()));
        for (const QString& p : pixels)
            QVERIFY2(greyOf(p) < 100, qPrintable(p));
    }

    // A click on the diagram types the parameter under the pointer into the panel's box,
    // in the shortest form of a number within the pixel, with a point, which the box
    // reads exactly. In pairex either of mu1 and mu2 types into their one box.
    void clickTypesParameter_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("choose");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("y");
        QTest::addColumn<QString>("box");
        for (const QString& l : locales) {
            QTest::newRow(qPrintable(l + " parvola a"))
                << PARVOLA_PROGRAM << l << "" << 3.2 << 0.5 << "para";
            QTest::newRow(qPrintable(l + " pairex mu1"))
                << PAIREX_PROGRAM << l << "" << 3.0 << 0.5 << "para11";
            QTest::newRow(qPrintable(l + " pairex eps2"))
                << PAIREX_PROGRAM << l << "value esplorabif.parametro 3\n"
                << 0.2 << 0.5 << "para22";
            QTest::newRow(qPrintable(l + " planix a22"))
                << PLANIX_PROGRAM << l << "value esplorabif.parametro 3\n"
                << -0.1 << 1.0 << "para22";
        }
    }
    void clickTypesParameter()
    {
        QFETCH(QString, program);
        QFETCH(QString, locale);
        QFETCH(QString, choose);
        QFETCH(double, value);
        QFETCH(double, y);
        QFETCH(QString, box);
        const QString at = number(value) + " " + number(y);
        const auto run = runHeadless(program,
                                     ("click esplorabif\n" + choose + "wait\nmove esplorabif " +
                                      at + "\npress esplorabif 1 " + at + "\nprint " + box +
                                      "\nprint esplorabif.vistaxmin\nprint esplorabif.vistaxmax\n")
                                         .toUtf8(),
                                     locale);
        QCOMPARE(run.status, 0);
        QVERIFY2(!run.out.contains("error:"), qPrintable(run.out));
        const QStringList typed = printed(run.out, box + ": ");
        QCOMPARE(typed.size(), 1);
        const double width = numberOf(printed(run.out, "esplorabif.vistaxmax: ").value(0)) -
                             numberOf(printed(run.out, "esplorabif.vistaxmin: ").value(0));
        // Within a pixel of where it was clicked (a picture is over 100 pixels wide), and
        // no longer than that needs.
        QVERIFY2(!typed[0].contains(','), qPrintable(typed[0]));
        QVERIFY2(std::fabs(typed[0].toDouble() - value) <= width / 100, qPrintable(typed[0]));
        QVERIFY2(typed[0].size() <= 6, qPrintable(typed[0]));
    }

    // The escape step the basin shows under the pointer, for the start point of the pixel
    // there, against this test's own iteration of the map and the program's own order of
    // test and step; the pixels of the points that stay are black, the others not.
    void basinEscapeSteps_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("q");
        QTest::addColumn<bool>("before");
        const varek::Build& b = varek::builds[0];
        for (const QString& l : locales) {
            QTest::newRow(qPrintable(l + " varek")) << VAREK_PROGRAM << l << b.a << b.b << true;
            QTest::newRow(qPrintable(l + " pairex"))
                << PAIREX_PROGRAM << l << 2.929 << 0.357 << false;
        }
    }
    void basinEscapeSteps()
    {
        QFETCH(QString, program);
        QFETCH(QString, locale);
        QFETCH(double, p);
        QFETCH(double, q);
        QFETCH(bool, before);
        const bool quadratic = program == VAREK_PROGRAM;
        QString script = "set para11 " + number(p) + "\nset para22 " + number(q) +
                         "\nset xmi -1.5\nset xma 2\nset ymi -1.5\nset yma 2\n"
                         "click esplorabacino\nwait\n";
        // The picture read first: the pointer over it draws the orbit from there.
        QStringList points;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                points << number(-1.3 + 0.61 * i) + " " + number(-1.3 + 0.61 * j);
        for (const QString& at : points)
            script += "pixel esplorabacino " + at + "\n";
        for (const QString& at : points)
            script += "move esplorabacino " + at + "\nprint esplorabacino.stato\n";
        // Under the pointer now, the first point of the orbit drawn from it.
        script += "pixel esplorabacino " + points.last() + "\n";
        const auto run = runHeadless(program, script.toUtf8(), locale);
        QCOMPARE(run.status, 0);
        const QStringList status = printed(run.out, "esplorabacino.stato: ");
        const QStringList pixels = printed(run.out, "esplorabacino (");
        QCOMPARE(status.size(), 36);
        QCOMPARE(pixels.size(), 37);
        QVERIFY2(pixels[36].endsWith("#FF3CC8"), qPrintable(pixels[36]));
        const QRegularExpression form(
            "^x = (\\S+); y = (\\S+): (esce al passo (\\d+)|resta entro il limite per 30 passi)$");
        const auto step = [&](double x, double y) -> std::pair<double, double> {
            if (quadratic)
                return {x * p + y, x * x + q};
            return {((y * p) * (1.0 - y)) + ((x - y) * q), ((x * p) * (1.0 - x)) + ((y - x) * q)};
        };
        int escaped = 0, stayed = 0;
        for (int k = 0; k < 36; ++k) {
            const QRegularExpressionMatch m = form.match(status[k]);
            QVERIFY2(m.hasMatch(), qPrintable(status[k]));
            const int expected =
                escapeStep(step, numberOf(m.captured(1)), numberOf(m.captured(2)), 30, before);
            const int shown = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
            QCOMPARE(shown, expected);
            QCOMPARE(pixels[k].endsWith("#000000"), expected == 0);
            (expected == 0 ? stayed : escaped)++;
        }
        // The grid meets both kinds of start point.
        QVERIFY(escaped > 0 && stayed > 0);
    }

    // A click on the basin types the start point of the pixel under the pointer into the
    // panel's start point boxes, each in the shortest decimal within the pixel.
    void clickTypesStart_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("locale");
        for (const QString& l : locales) {
            QTest::newRow(qPrintable(l + " varek")) << VAREK_PROGRAM << l;
            QTest::newRow(qPrintable(l + " pairex")) << PAIREX_PROGRAM << l;
        }
    }
    void clickTypesStart()
    {
        QFETCH(QString, program);
        QFETCH(QString, locale);
        const auto run = runHeadless(program,
                                     "set xmi -1\nset xma 1\nset ymi -1\nset yma 1\n"
                                     "click esplorabacino\nwait\npress esplorabacino 1 0.3 -0.4\n"
                                     "print xstart\nprint ystart\n",
                                     locale);
        QCOMPARE(run.status, 0);
        QVERIFY2(!run.out.contains("error:"), qPrintable(run.out));
        const QString x = printed(run.out, "xstart: ").value(0);
        const QString y = printed(run.out, "ystart: ").value(0);
        // A pixel of a picture over 100 pixels across a view 2 wide.
        QVERIFY2(std::fabs(x.toDouble() - 0.3) <= 0.02 && x.size() <= 5, qPrintable(x));
        QVERIFY2(std::fabs(y.toDouble() + 0.4) <= 0.02 && y.size() <= 6, qPrintable(y));
    }

    // planix as a rotation, x' = 0.8x - 0.6y, y' = 0.6x + 0.8y (an angle whose cosine is
    // rational, so no rational multiple of a turn): the portrait of the start point is its
    // circle, dense, and nothing inside or outside it; typing another start point into the
    // panel draws the new circle.
    void rotationPortrait_data()
    {
        QTest::addColumn<QString>("locale");
        for (const QString& l : locales)
            QTest::newRow(qPrintable(l)) << l;
    }
    void rotationPortrait()
    {
        QFETCH(QString, locale);
        QString script = "set para11 0.8\nset para12 -0.6\nset para21 0.6\nset para22 0.8\n"
                         "set xstart 5\nset ystart 0\nclick ritratto\nwait\n";
        const auto circle = [](double r) {
            QString s;
            for (int k = 0; k < 12; ++k) {
                const double t = k * std::numbers::pi / 6 + 0.1;
                s += "pixel ritratto " + number(r * std::cos(t)) + " " + number(r * std::sin(t)) +
                     "\n";
            }
            return s;
        };
        const QString inside = "pixel ritratto 0 0\npixel ritratto 2.5 0\npixel ritratto 0 -7\n";
        script += circle(5) + inside + "set xstart 0\nset ystart 8\nwait\n" + circle(8) +
                  circle(5) + "print ritratto.stato\n";
        const auto run = runHeadless(PLANIX_PROGRAM, script.toUtf8(), locale);
        QCOMPARE(run.status, 0);
        const QStringList pixels = printed(run.out, "ritratto (");
        QCOMPARE(pixels.size(), 12 + 3 + 12 + 12);
        for (int k = 0; k < 12; ++k)
            QVERIFY2(greyOf(pixels[k]) == 0, qPrintable(pixels[k]));
        for (int k = 12; k < 15; ++k)
            QVERIFY2(greyOf(pixels[k]) == 255, qPrintable(pixels[k]));
        for (int k = 15; k < 27; ++k)
            QVERIFY2(greyOf(pixels[k]) == 0, qPrintable(pixels[k]));
        for (int k = 27; k < 39; ++k)
            QVERIFY2(greyOf(pixels[k]) == 255, qPrintable(pixels[k]));
        QCOMPARE(printed(run.out, "ritratto.stato: "), QStringList{"Orbita di 1000000 passi"});
    }

    // A bad text in a setting shows the error box once, naming the setting and what it
    // takes, and the picture keeps the setting's last good value; good texts are taken.
    void settingErrors_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const QString transient = "Transitorio: un numero intero da 0 a 100000";
        const QString dots = "Punti per colonna: un numero intero da 1 a 10000";
        QTest::newRow("transient letters") << "esplorabif.transitorio"
                                           << "abc" << transient;
        QTest::newRow("transient negative") << "esplorabif.transitorio"
                                            << "-1" << transient;
        QTest::newRow("transient too long") << "esplorabif.transitorio"
                                            << "100001" << transient;
        QTest::newRow("transient fraction") << "esplorabif.transitorio"
                                            << "1,5" << transient;
        QTest::newRow("transient taken") << "esplorabif.transitorio"
                                         << "100000"
                                         << "";
        QTest::newRow("dots none") << "esplorabif.punti"
                                   << "0" << dots;
        QTest::newRow("dots too many") << "esplorabif.punti"
                                       << "1e5" << dots;
        QTest::newRow("dots taken") << "esplorabif.punti"
                                    << "10"
                                    << "";
        QTest::newRow("start no number") << "esplorabif.xiniziale"
                                         << "0,1x"
                                         << "x iniziale: «0,1x» non è un numero";
        QTest::newRow("start taken") << "esplorabif.xiniziale"
                                     << "0,25"
                                     << "";
        QTest::newRow("period too long")
            << "esplorabif.periodoorbite"
            << "9"
            << "Periodo massimo delle orbite: un numero intero da 1 a 8";
        QTest::newRow("portrait steps none") << "ritratto.passi"
                                             << "0"
                                             << "Passi: un numero intero da 1 a 100000000";
        QTest::newRow("portrait steps taken") << "ritratto.passi"
                                              << "1000"
                                              << "";
    }
    void settingErrors()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, error);
        const QString window = box.section('.', 0, 0);
        const auto run = runHeadless(PARVOLA_PROGRAM,
                                     ("click " + window + "\nset " + box + " " + text +
                                      "\nwait\nprint " + window + ".stato\n")
                                         .toUtf8(),
                                     "it_IT.UTF-8");
        QCOMPARE(run.status, 0);
        QCOMPARE(printed(run.out, "error: "), error.isEmpty() ? QStringList() : QStringList{error});
    }

    // The view's limits said as they are: ends in order whose distance passes the largest
    // double are refused as a view too wide, the view kept; a turn of the wheel past the
    // narrowest view leaves it and says so in the status line.
    void viewLimitsSaid_data()
    {
        QTest::addColumn<QString>("locale");
        for (const QString& l : locales)
            QTest::newRow(qPrintable(l)) << l;
    }
    void viewLimitsSaid()
    {
        QFETCH(QString, locale);
        QString script = "click esplorabif\nwait\nset esplorabif.vistaxmax 1e308\n"
                         "set esplorabif.vistaxmin -1e308\nprint esplorabif.vistaxmin\n"
                         "set esplorabif.vistaymin -1e308\nset esplorabif.vistaymax 1e308\n"
                         "print esplorabif.vistaymax\nclick esplorabif.vistainiziale\nwait\n";
        for (int turn = 0; turn < 20; ++turn)
            script += "wheel esplorabif 3.2 0.5 10\n";
        for (int turn = 0; turn < 15; ++turn)
            script += "wheel esplorabif 3.2 0.5 1\n";
        script += "wait\nwheel esplorabif 3.2 0.5 1\nprint esplorabif.stato\n";
        const auto run = runHeadless(PARVOLA_PROGRAM, script.toUtf8(), locale);
        QCOMPARE(run.status, 0);
        QCOMPARE(printed(run.out, "error: "),
                 QStringList({"la vista è troppo ampia: la distanza da x min a x max va oltre "
                              "i numeri",
                              "la vista è troppo ampia: la distanza da y min a y max va oltre "
                              "i numeri"}));
        QCOMPARE(numberOf(printed(run.out, "esplorabif.vistaxmin: ").value(0)), 2.75);
        QCOMPARE(numberOf(printed(run.out, "esplorabif.vistaymax: ").value(0)), 1.0);
        QCOMPARE(printed(run.out, "esplorabif.stato: "),
                 QStringList{"la vista è già la più stretta possibile"});
    }

    // The end of a script while the windows compute cancels their work at once.
    void endWhileComputing()
    {
        QElapsedTimer timer;
        timer.start();
        const auto run =
            runHeadless(PLANIX_PROGRAM,
                        "set ritratto.passi 100000000\nclick ritratto\nclick esplorabif\n"
                        "set esplorabif.transitorio 100000\n",
                        "it_IT.UTF-8");
        QCOMPARE(run.status, 0);
        QVERIFY(timer.elapsed() < 20000);
    }

    // In the program itself: the linked panel at the parameter under the pointer shows
    // the staircase there (the graph of that map, on which the cobweb's corners lie),
    // and the picture, once waited for, is at the full resolution of the plotting area.
    void linkedStaircase()
    {
        testsupport::ProgramSession<parvola::Parvola> s(parvola::title,
                                                        testsupport::Locale::English);
        s.run("click esplorabif\nwait\nmove esplorabif 3.2 0.5\n");
        analisi::Biforcazioni* bif = s.program.menuAnalisi->esplorabif();
        QVERIFY(bif);
        const QString status = s.shown("esplorabif.stato");
        const double a = numberOf(status.section(';', 0, 0).section('=', 1));
        QVERIFY2(std::fabs(a - 3.2) < 0.01, qPrintable(status));
        const labwindows::PlotContent linked = bif->window().collegato()->content();
        QCOMPARE(linked.lines.size(), std::size_t(3));
        int onGraph = 0;
        for (const QPointF& p : linked.lines[1].points)
            if (std::isfinite(p.y())) {
                QCOMPARE(p.y(), logistic(a, p.x()));
                ++onGraph;
            }
        QVERIFY(onGraph > 100);
        // The cobweb goes from the diagonal to the graph and back: every other corner
        // is a point (x, f(x)).
        const std::vector<QPointF>& cobweb = linked.lines[2].points;
        QVERIFY(cobweb.size() > 10);
        for (std::size_t k = 1; k < cobweb.size(); k += 2)
            QCOMPARE(cobweb[k].y(), logistic(a, cobweb[k].x()));

        const labwindows::PlotContent picture = bif->window().grafico()->content();
        QVERIFY(!picture.images.empty());
        QCOMPARE(picture.images[0].image.size(), bif->window().pictureSize());
    }

    // The diagram's axes are titled by the parameter and the coordinate it shows, and
    // the view's boxes captioned by them; their object names stay (the scripts above set
    // esplorabif.vistaxmin whatever the parameter).
    void bifurcationTitles_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("parvola") << "parvola"
                                 << "" << QStringList{"a", "x", "a min", "a max", "x min", "x max"};
        QTest::newRow("pairex") << "pairex"
                                << ""
                                << QStringList{"mu1", "x", "mu1 min", "mu1 max", "x min", "x max"};
        QTest::newRow("pairex, y shown")
            << "pairex"
            << "value esplorabif.coordinata 1\nwait\n"
            << QStringList{"mu1", "y", "mu1 min", "mu1 max", "y min", "y max"};
        QTest::newRow("pairex over eps2, y shown")
            << "pairex"
            << "value esplorabif.parametro 3\nvalue esplorabif.coordinata 1\nwait\n"
            << QStringList{"eps2", "y", "eps2 min", "eps2 max", "y min", "y max"};
        QTest::newRow("pairex, back to x")
            << "pairex"
            << "value esplorabif.coordinata 1\nvalue esplorabif.coordinata 0\n"
            << QStringList{"mu1", "x", "mu1 min", "mu1 max", "x min", "x max"};
    }
    void bifurcationTitles()
    {
        QFETCH(QString, program);
        QFETCH(QString, script);
        QFETCH(QStringList, titles);
        const QStringList found = program == "parvola"
                                      ? titlesIn<parvola::Parvola>(parvola::title, script)
                                      : titlesIn<pairex::Pairex>(pairex::title, script);
        QCOMPARE(found, titles);
    }

    // A box's error names the box by its caption.
    void bifurcationBoxError()
    {
        testsupport::ProgramSession<parvola::Parvola> s(parvola::title,
                                                        testsupport::Locale::Italian);
        s.run("click esplorabif\nwait\n");
        QCOMPARE(s.run("set esplorabif.vistaxmin 9\n"),
                 QString("error: a min deve essere minore di a max\n"));
    }

    // The cursor stands on the column under the pointer, over the picture on the screen;
    // the picture's pixels (`pixel`), its PNG and its copy are without it, and it goes
    // when the pointer leaves.
    void bifurcationCursor()
    {
        QTemporaryDir dir;
        testsupport::ProgramSession<parvola::Parvola> s(parvola::title,
                                                        testsupport::Locale::Italian);
        s.run("click esplorabif\nwait\n");
        labwindows::FinestraEsplora& w = s.program.menuAnalisi->esplorabif()->window();
        const labwindows::PlotView* plot = w.grafico();
        QWidget* cursor = w.cursor();
        QVERIFY(cursor && !cursor->isVisible());
        // Over the 2-cycle's upper point at a = 3.2, a dark pixel of the diagram.
        const double a = 3.2, r = std::sqrt((a - 3) * (a + 1)), x = (a + 1 + r) / (2 * a);
        const QString at = number(a) + " " + number(x);
        const QString before = s.run("pixel esplorabif " + at + "\n");
        QVERIFY2(greyOf(before) < 128, qPrintable(before));
        s.run("move esplorabif " + at + "\n");
        QVERIFY(cursor->isVisible());
        QCOMPARE(s.run("pixel esplorabif " + at + "\n"), before);
        // The cursor on the pointer's column, the plotting area's height.
        const labwindows::ViewMapping m = plot->mapping();
        const int column = int(std::floor(m.devicePixel(a, x)->x() / m.pixelRatio()));
        const QRect shown(cursor->mapTo(&w, QPoint(0, 0)), cursor->size());
        QCOMPARE(shown.left(), plot->mapTo(&w, QPoint(column, 0)).x());
        QCOMPARE(shown.height(), qRound(plot->plotArea().height()));
        const QImage window = w.grab().toImage();
        const double ratio = window.devicePixelRatio();
        const QColor drawn =
            window.pixelColor(int(shown.left() * ratio), int(shown.center().y() * ratio));
        QVERIFY2(drawn.red() > 200 && drawn.green() < 160 && drawn.blue() < 60,
                 qPrintable(drawn.name()));
        // The files and the clipboard: the picture as `pixel` reads it.
        s.run("answer " + dir.path() + "/d.png\naccept\nclick esportapng\nclick copia\n");
        QCOMPARE(s.errors, QString());
        const QImage picture =
            plot->picture(plot->devicePixelRatioF()).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(QImage(dir.path() + "/d.png").convertToFormat(QImage::Format_RGB32), picture);
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                 picture);
        s.run("move esplorabif 100 100\n");
        QVERIFY(!cursor->isVisible());
    }

    // The strip's ticks: at -1, 0 and 1 where its range holds them, and on round values
    // at its ends, which lie on the ticks' step.
    void stripTicks_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QList<double>>("ticks");
        // The classic sweep: chaos up to ln 2 and the superstable cycles' deep dips.
        QTest::newRow("classic sweep") << "" << QList<double>{-2, -1, 0, 1};
        // The fixed point alone, superstable at a = 2: only negative exponents, down to
        // the cut at -2.
        QTest::newRow("fixed point") << "set esplorabif.vistaxmin 1,5\n"
                                        "set esplorabif.vistaxmax 2,9\nwait\n"
                                     << QList<double>{-2, -1, 0, 1};
    }
    void stripTicks()
    {
        QFETCH(QString, view);
        QFETCH(QList<double>, ticks);
        testsupport::ProgramSession<parvola::Parvola> s(parvola::title,
                                                        testsupport::Locale::Italian);
        s.run("click esplorabif\nwait\n" + view);
        const labwindows::PlotView* strip =
            s.program.menuAnalisi->esplorabif()->window().striscia();
        const labwindows::PlotLayout layout = strip->plotLayout();
        const std::vector<double> shown = layout.yTicks;
        QCOMPARE(QList<double>(shown.begin(), shown.end()), ticks);
        QCOMPARE(strip->view().ymin, ticks.first());
        QCOMPARE(strip->view().ymax, ticks.last());
    }

    // The basin's key beside the picture: the steps' colours from 1 at the bottom to the
    // most steps at the top, labelled, and black for "non fugge", as the student sees it.
    void basinKey_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("30 steps") << 30 << QStringList{"1", "2", "5", "10", "20", "30"};
        QTest::newRow("100 steps") << 100 << QStringList{"1", "2", "5", "10", "20", "50", "100"};
        QTest::newRow("1 step") << 1 << QStringList{"1"};
    }
    void basinKey()
    {
        QFETCH(int, steps);
        QFETCH(QStringList, labels);
        testsupport::ProgramSession<pairex::Pairex> s(pairex::title, testsupport::Locale::Italian);
        s.run("click esplorabacino\nwait\nset esplorabacino.passimassimi " +
              QString::number(steps) + "\nwait\n");
        QCOMPARE(s.errors, QString());
        labwindows::PlotView* plot = s.program.menuAnalisi->esplorabacino()->window().grafico();
        const std::optional<labwindows::ColourKey> key = plot->content().key;
        QVERIFY(key);
        QCOMPARE(key->apartName, QString("non fugge"));
        QStringList texts;
        for (const auto& l : key->labels)
            texts << l.text;
        QCOMPARE(texts, labels);
        const labwindows::PlotLayout layout = plot->plotLayout();
        QVERIFY(!layout.keyBar.isEmpty() && !layout.keySwatch.isEmpty());
        // Beside the picture, within the widget.
        QVERIFY(layout.keyBar.left() > layout.mapping.logicalArea().right());
        QVERIFY(QRectF(plot->rect()).contains(layout.keyBar.united(layout.keySwatch)));
        const QImage shown = plot->grab().toImage();
        const double ratio = shown.devicePixelRatio();
        const auto colourAt = [&](QPointF p) {
            return shown.pixel(int(p.x() * ratio), int(p.y() * ratio)) | 0xff000000u;
        };
        const QRectF& bar = layout.keyBar;
        QCOMPARE(colourAt(layout.keySwatch.center()), analisi::stayedColour);
        QCOMPARE(colourAt(QPointF(bar.center().x(), bar.bottom() - 1)),
                 analisi::escapeColour(1, steps));
        QCOMPARE(colourAt(QPointF(bar.center().x(), bar.top() + 1)),
                 analisi::escapeColour(steps, steps));
        // The vector drawing carries the key: its texts, and its colours as shapes.
        QTemporaryDir dir;
        s.run("answer " + dir.path() + "/b.svg\nclick esportasvg\n");
        QCOMPARE(s.errors, QString());
        QFile svg(dir.path() + "/b.svg");
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QString drawing = QString::fromUtf8(svg.readAll());
        QVERIFY(drawing.contains(">non fugge<") && drawing.contains(">esce al passo<"));
        QVERIFY(drawing.contains(QColor::fromRgb(analisi::escapeColour(steps, steps)).name()));
    }

    // The strip under the diagram, column by column with it: a bar in the negative
    // exponents' colour at the parameters of attracting cycles (the 2-cycle, the window
    // of period 3), in the positive ones' in the chaotic bands beside that window.
    void exponentStrip_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<bool>("negative");
        QTest::newRow("2-cycle") << 3.2 << true;
        QTest::newRow("chaos below the window") << 3.8 << false;
        QTest::newRow("window of period 3") << 3.835 << true;
        QTest::newRow("chaos above the window") << 3.9 << false;
    }
    void exponentStrip()
    {
        QFETCH(double, a);
        QFETCH(bool, negative);
        testsupport::ProgramSession<parvola::Parvola> s(parvola::title,
                                                        testsupport::Locale::Italian);
        s.run("click esplorabif\nwait\n");
        const labwindows::PlotContent strip =
            s.program.menuAnalisi->esplorabif()->window().striscia()->content();
        QVERIFY(!strip.images.empty());
        const QImage& image = strip.images[0].image;
        const geometry::View& where = strip.images[0].where;
        QCOMPARE(image.width(),
                 s.program.menuAnalisi->esplorabif()->window().pictureSize().width());
        const int column = int((a - where.xmin) / where.width() * image.width());
        int blue = 0, red = 0;
        for (int j = 0; j < image.height(); ++j) {
            blue += image.pixel(column, j) == analisi::negativeExponent;
            red += image.pixel(column, j) == analisi::positiveExponent;
        }
        QVERIFY2(negative ? blue > 0 && red == 0 : red > 0 && blue == 0,
                 qPrintable(QString("%1 blue, %2 red").arg(blue).arg(red)));
    }

    // An orbit whose first derivative is negative and every other positive: from 0.9
    // (f' = -0.8a) onto the fixed point 1 - 1/a (f' = 2 - a > 0 for a < 2). Over 1000 steps
    // and no transient the exponent is ln|2 - a| plus what the first steps add (less than
    // 0.015 up to a = 1.9), at the column's own parameter, within the pixel of the
    // pointer's (ln|2 - a| changes by the pixel's width over 2 - a across it); the strip
    // shows its bar.
    void negativeTangent()
    {
        testsupport::ProgramSession<parvola::Parvola> s(parvola::title,
                                                        testsupport::Locale::Italian);
        s.run("click esplorabif\nwait\nset esplorabif.transitorio 0\n"
              "set esplorabif.xiniziale 0,9\nset esplorabif.vistaxmin 1,5\n"
              "set esplorabif.vistaxmax 4\nwait\n");
        const labwindows::FinestraEsplora& w = s.program.menuAnalisi->esplorabif()->window();
        const int columns = w.pictureSize().width();
        QVERIFY(columns > 100);
        const double pixel = 2.5 / columns;
        const labwindows::PlotContent strip = w.striscia()->content();
        QVERIFY(!strip.images.empty());
        const QImage& bars = strip.images[0].image;
        QCOMPARE(bars.width(), columns);
        for (double a : {1.55, 1.6, 1.7, 1.8, 1.9}) {
            const QString status =
                s.run("move esplorabif " + number(a) + " 0.5\nprint esplorabif.stato\n")
                    .trimmed()
                    .section(": ", 1);
            const QRegularExpressionMatch m =
                QRegularExpression("^a = (\\S+); esponente di Lyapunov: (\\S+)$").match(status);
            QVERIFY2(m.hasMatch(), qPrintable(status));
            const double p = numberOf(m.captured(1)), e = numberOf(m.captured(2));
            QVERIFY2(std::fabs(p - a) <= pixel, qPrintable(status));
            QVERIFY2(std::fabs(e - std::log(2 - p)) < 0.015 + 1.5 * pixel / (2 - p),
                     qPrintable(status));
            const int column = int((a - 1.5) / 2.5 * columns);
            int blue = 0;
            for (int j = 0; j < bars.height(); ++j)
                blue += bars.pixel(column, j) == analisi::negativeExponent;
            QVERIFY2(blue > 0, qPrintable(status));
        }
        // From the vertex, where f' = 0, the exponent is -inf: said so, and a bar to the
        // bottom of the strip.
        s.run("set esplorabif.xiniziale 0,5\nwait\n");
        const QString status = s.run("move esplorabif 3.2 0.5\nprint esplorabif.stato\n");
        QVERIFY2(status.contains("esponente di Lyapunov: -\u221e (l'orbita passa per un punto "
                                 "in cui la derivata è nulla)"),
                 qPrintable(status));
        const QImage vertex = w.striscia()->content().images.at(0).image;
        const int column = int((3.2 - 1.5) / 2.5 * columns);
        QCOMPARE(vertex.pixel(column, vertex.height() - 1), analisi::negativeExponent);
    }

    // One parameter a column: the data written of the diagram holds, for each column, the
    // parameter its picture and its exponent were computed at and the values drawn. In
    // the chaotic columns of the classic sweep, where a change of the parameter in its
    // last place changes the orbit within a few hundred steps: the values are those of
    // this test's own iteration at the parameter written, the pixels at them are dark,
    // and the exponent under the pointer at that parameter is the mean of ln|f'| this
    // test sums there, to its four digits.
    void csvHoldsWhatIsDrawn()
    {
        QTemporaryDir dir;
        testsupport::ProgramSession<parvola::Parvola> s(parvola::title,
                                                        testsupport::Locale::Italian);
        s.run("click esplorabif\nwait\nanswer " + dir.path() + "/bif.csv\nclick esportacsv\n");
        const double x0 = numberOf(s.shown("esplorabif.xiniziale"));
        QVERIFY(std::isfinite(x0));
        QFile file(dir.path() + "/bif.csv");
        QVERIFY(file.open(QIODevice::ReadOnly));
        std::map<double, std::vector<double>> columns;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.isEmpty() || line.startsWith('#') || line.startsWith("a,"))
                continue;
            columns[line.split(',').value(0).toDouble()].push_back(
                line.split(',').value(1).toDouble());
        }
        const labwindows::FinestraEsplora& w = s.program.menuAnalisi->esplorabif()->window();
        QCOMPARE(int(columns.size()), w.pictureSize().width());
        int chaotic = 0;
        for (const auto& [a, values] : columns) {
            double x = x0;
            for (int k = 0; k < 500; ++k)
                x = logistic(a, x);
            double sum = 0;
            std::vector<double> own;
            for (int k = 0; k < 1000; ++k) {
                sum += std::log(std::fabs(a * (1 - x) - x * a));
                x = logistic(a, x);
                own.push_back(x);
            }
            QVERIFY2(values == own, qPrintable(number(a)));
            const double lambda = sum / 1000;
            if (lambda < 0.1 || chaotic++ % 8 != 0)
                continue;
            // A chaotic column, one in eight of them.
            QString script = "move esplorabif " + number(a) + " 0.5\nprint esplorabif.stato\n";
            for (int k = 0; k < 5; ++k)
                script += "pixel esplorabif " + number(a) + " " + number(values[k]) + "\n";
            const QStringList out = s.run(script).trimmed().split('\n');
            QCOMPARE(out.size(), 6);
            const double e = numberOf(out[0].section("esponente di Lyapunov: ", 1));
            QVERIFY2(std::fabs(e - lambda) <= 6e-4 * lambda, qPrintable(out[0]));
            for (int k = 1; k < 6; ++k)
                QVERIFY2(greyOf(out[k]) < 255, qPrintable(out[k]));
        }
        QVERIFY(chaotic > 50);
    }

    // The linked panel of a map of the plane: the phase portrait at the parameter under
    // the pointer, here planix made a rotation by the pointer's a11 = 0.8, every point on
    // the start point's circle.
    void linkedPortrait()
    {
        testsupport::ProgramSession<planix::Planix> s(planix::title, testsupport::Locale::English);
        s.run("set para12 -0.6\nset para21 0.6\nset para22 0.8\nset xstart 5\nset ystart 0\n"
              "click esplorabif\nwait\nmove esplorabif 0.8 0\n");
        QCOMPARE(s.shown("esplorabif.stato").section(';', 0, 0), QString("a11 = 0.8"));
        const labwindows::PlotContent linked =
            s.program.menuAnalisi->esplorabif()->window().collegato()->content();
        QCOMPARE(linked.dots.size(), std::size_t(1));
        QVERIFY(linked.dots[0].points.size() > 1000);
        for (const QPointF& p : linked.dots[0].points)
            QVERIFY(std::fabs(std::hypot(p.x(), p.y()) - 5) < 1e-9);
    }

    // A click in the diagram that types the swept parameter leaves the diagram as it is
    // (its other parameters have not changed) and computes the portrait again; a change
    // of another parameter in the panel computes the diagram again.
    void clickRecomputesOthers()
    {
        testsupport::ProgramSession<planix::Planix> s(planix::title, testsupport::Locale::Italian);
        s.run("click ritratto\nclick esplorabif\nwait\n");
        analisi::Esplorazione* bif = s.program.menuAnalisi->esplorabif();
        analisi::Esplorazione* portrait = s.program.menuAnalisi->ritratto();
        const auto image = [](analisi::Esplorazione* e) {
            return e->window().grafico()->content().images.at(0).image;
        };
        const QImage diagram = image(bif), orbit = image(portrait);
        s.run("move esplorabif 0.9 0\npress esplorabif 1 0.9 0\nwait\n");
        QVERIFY(std::fabs(s.shown("para11").toDouble() - 0.9) < 0.01);
        QCOMPARE(image(bif), diagram);
        QVERIFY(image(portrait) != orbit);
        s.run("set para22 0.3\nwait\n");
        QVERIFY(image(bif) != diagram);
    }
};

QTEST_MAIN(TestEsplora)
#include "tst_esplora.moc"
