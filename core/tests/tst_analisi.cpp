// The menu "Analisi" as a student meets it, in the programs themselves run headless
// under an Italian and an English locale: the cycles and their multipliers against
// closed forms, the Lyapunov exponent of the logistic map at a = 4, a degenerate map, the
// marks on the plot and what a Reset does to them, and a computation that follows a
// changed parameter.

#include "headlessrun.h"

#include <QFileInfo>
#include <QtTest>

#include <cmath>

using testsupport::numberOf;
using testsupport::runHeadless;

namespace {

const QStringList& locales = testsupport::headlessLocales;

QList<double> numbersOf(const QString& field)
{
    QList<double> values;
    static const QRegularExpression number("-?[0-9]+([.,][0-9]+)?(e[-+]?[0-9]+)?");
    // A plane point "(x, y)" under Italian reads "(0,5, 0,25)": the numbers are split at
    // ", " and "; ", never at a separator inside a number.
    QString plain = field;
    plain.replace("(", " ").replace(")", " ").replace("; ", " ").replace(", ", " ");
    plain.replace(" ± ", " ").replace(" i", " ");
    for (const QString& word : plain.split(' ', Qt::SkipEmptyParts))
        values << numberOf(word);
    return values;
}

// The rows `print tabellacicli` printed after its status line.
QList<QStringList> rowsOf(const QString& out, QString* status)
{
    QList<QStringList> rows;
    const QStringList lines = out.split('\n');
    const qsizetype at = lines.indexOf(QRegularExpression("^tabellacicli: .*"));
    if (at < 0)
        return rows;
    *status = lines[at].mid(QString("tabellacicli: ").size());
    for (qsizetype i = at + 1; i < lines.size() && lines[i].count('\t') == 3; ++i)
        rows << lines[i].split('\t');
    return rows;
}

} // namespace

class TestAnalisi : public QObject {
    Q_OBJECT

private slots:
    // The logistic map at a = 4 over [0, 1], up to period 3: its fixed points 0 and 3/4
    // (f'(x) = 4 - 8x: 4 and -2), the 2-cycle (5 ± √5)/8 with multiplier -4, and the
    // two 3-cycles, with multipliers ±8 (2^3 periodic points of f^3, less the two fixed
    // ones, make two orbits of three).
    void logisticCyclesAtFour_data()
    {
        QTest::addColumn<QString>("locale");
        for (const QString& l : locales)
            QTest::newRow(qPrintable(l)) << l;
    }
    void logisticCyclesAtFour()
    {
        QFETCH(QString, locale);
        const auto run = runHeadless(PARVOLA_PROGRAM,
                                     "set para 4\nclick cicli\nset periodomassimo 3\n"
                                     "click calcola\nwait\nprint tabellacicli\n",
                                     locale);
        QCOMPARE(run.status, 0);
        QString status;
        const QList<QStringList> rows = rowsOf(run.out, &status);
        QCOMPARE(status, QString("Trovati 5 cicli"));
        QCOMPARE(rows.size(), 5);
        const double s5 = std::sqrt(5.0);
        const struct {
            int period;
            QList<double> points;
            double multiplier;
        } expected[] = {
            {1, {0.0}, 4.0},
            {1, {0.75}, -2.0},
            {2, {(5 - s5) / 8, (5 + s5) / 8}, -4.0},
        };
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rows[i][0], QString::number(expected[i].period));
            const QList<double> points = numbersOf(rows[i][1]);
            QCOMPARE(points.size(), expected[i].points.size());
            for (qsizetype k = 0; k < points.size(); ++k)
                QVERIFY(std::fabs(points[k] - expected[i].points[k]) < 1e-12);
            QVERIFY(std::fabs(numberOf(rows[i][2]) - expected[i].multiplier) < 1e-9);
            QCOMPARE(rows[i][3], QString("repulsivo"));
        }
        QList<double> multipliers;
        for (int i = 3; i < 5; ++i) {
            QCOMPARE(rows[i][0], QString("3"));
            QCOMPARE(numbersOf(rows[i][1]).size(), 3);
            multipliers << std::round(numberOf(rows[i][2]));
            // Each point's image is the next: x' = 4x(1 - x).
            const QList<double> p = numbersOf(rows[i][1]);
            for (int k = 0; k < 3; ++k)
                QVERIFY(std::fabs(4 * p[k] * (1 - p[k]) - p[(k + 1) % 3]) < 1e-9);
        }
        std::sort(multipliers.begin(), multipliers.end());
        QCOMPARE(multipliers, (QList<double>{-8, 8}));
        // The numbers as the boxes write them: the locale's separator, no group separator.
        const QChar separator = locale.startsWith("it") ? ',' : '.';
        QVERIFY(rows[1][1] == QString("0") + separator + "75");
    }

    // At a = 4 the logistic map is conjugate to the doubling map: its exponent is ln 2.
    void logisticExponentIsLn2_data() { logisticCyclesAtFour_data(); }
    void logisticExponentIsLn2()
    {
        QFETCH(QString, locale);
        const auto run = runHeadless(PARVOLA_PROGRAM,
                                     "set para 4\nset xstart 0.3\nclick lyapunov\n"
                                     "click calcolalyap\nwait\nprint lambda1\n",
                                     locale);
        QCOMPARE(run.status, 0);
        const QRegularExpressionMatch m = QRegularExpression("lambda1: (\\S+)\n").match(run.out);
        QVERIFY2(m.hasMatch(), qPrintable(run.out));
        QVERIFY(std::fabs(numberOf(m.captured(1)) - std::log(2.0)) < 1e-2);
    }

    // ln 0 in the mean makes an exponent minus infinity: an orbit through the logistic
    // map's vertex x = 1/2, where f' = a(1 - 2x) vanishes for every a, and the orbit of
    // every varek build from its default start, which has x = 0, where the Jacobian
    // [[a, 1], [2x, 0]] of x' = ax + y, y' = x^2 + b is singular (so lambda1 + lambda2,
    // the mean of ln |det|, is minus infinity while lambda1 stays finite). The window
    // writes "-∞" and the status line says why; a finite exponent keeps the number text.
    void minusInfinity_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QString>("infinite"); // the exponent that is minus infinity
        QTest::addColumn<QString>("why");
        for (const QString& l : locales) {
            QTest::newRow(qPrintable(l + " parvola"))
                << l << PARVOLA_PROGRAM << QByteArray("set xstart 0.5\n") << "lambda1"
                << "la derivata è nulla";
            const QStringList vareks{VAREK_PROGRAM, VAREK1_PROGRAM, VAREK2_PROGRAM, VAREK3_PROGRAM};
            for (const QString& varek : vareks)
                QTest::newRow(qPrintable(l + " " + QFileInfo(varek).fileName()))
                    << l << varek << QByteArray() << "lambda2"
                    << "lo jacobiano è singolare";
        }
    }
    void minusInfinity()
    {
        QFETCH(QString, locale);
        QFETCH(QString, program);
        QFETCH(QByteArray, start);
        QFETCH(QString, infinite);
        QFETCH(QString, why);
        const auto run =
            runHeadless(program,
                        start + "click lyapunov\nset passi 1000\nclick calcolalyap\n"
                                "wait\nprint lambda1\nprint lambda2\nprint statolyap\n",
                        locale);
        QCOMPARE(run.status, 0);
        const auto field = [&](const QString& name) {
            const QRegularExpressionMatch m =
                QRegularExpression("\n" + name + ": ([^\n]*)\n").match("\n" + run.out);
            return m.hasMatch() ? m.captured(1) : QString("(none)");
        };
        QCOMPARE(field(infinite), QString("-") + QChar(0x221E));
        QCOMPARE(field("statolyap"),
                 "Esponenti dopo 1000 passi: l'orbita passa per un punto in cui " + why);
        if (infinite == "lambda2") {
            // The other exponent is finite, in the number text.
            const QString lambda1 = field("lambda1");
            const QChar separator = locale.startsWith("it") ? ',' : '.';
            QVERIFY2(
                QRegularExpression(QString("^-?[0-9]+(\\%1[0-9]+)?(E[-+][0-9]+)?$").arg(separator))
                    .match(lambda1)
                    .hasMatch(),
                qPrintable(lambda1));
        }
    }

    // Every window answers `geometry` as the designed forms do, the windows of Qt's
    // widgets too: its place and outer size in twips, 15 to a pixel.
    void geometryOfEveryWindow()
    {
        const QStringList windows{"esplorabif", "ritratto", "finestralyapunov", "finestracicli"};
        QByteArray script = "click esplorabif\nclick ritratto\nclick lyapunov\nclick cicli\n";
        for (const QString& w : windows)
            script += "geometry " + w.toLatin1() + "\n";
        const auto run = runHeadless(PARVOLA_PROGRAM, script, locales.first());
        QVERIFY2(run.status == 0, qPrintable(run.err));
        for (const QString& w : windows) {
            const QRegularExpressionMatch m =
                QRegularExpression("(?:^|\n)" + w + ": (-?[0-9]+) (-?[0-9]+) ([0-9]+) ([0-9]+)\n")
                    .match(run.out);
            QVERIFY2(m.hasMatch(), qPrintable(run.out));
            for (int i = 1; i <= 4; ++i)
                QCOMPARE(m.captured(i).toInt() % 15, 0);
            QVERIFY(m.captured(3).toInt() > 100 * 15 && m.captured(4).toInt() > 100 * 15);
        }
    }

    // The periodic orbits drawn over the logistic map's bifurcation diagram are named in
    // the legend in increasing period, though from a = 2.9 up they are born in the order
    // 1, 2 (at a = 3), 4 (at 1 + √6), 3 (at 1 + √8).
    void legendInIncreasingPeriod()
    {
        const auto run = runHeadless(
            PARVOLA_PROGRAM,
            "click esplorabif\nset esplorabif.vistaxmax 4\nset esplorabif.vistaxmin 2.9\n"
            "set esplorabif.vistaymax 1\nset esplorabif.vistaymin 0\n"
            "click esplorabif.orbiteperiodiche\nwait\nprint esplorabif.grafico\n",
            locales.first());
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.endsWith("esplorabif.grafico: periodo 1\nperiodo 2\nperiodo 3\n"
                                  "periodo 4\n"),
                 qPrintable(run.out));
    }

    // A transient longer than the longest measuring is refused with an Italian message,
    // in the status line and the error box; one of that length is taken.
    void transientTooLong_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("transient");
        QTest::addColumn<bool>("refused");
        for (const QString& l : locales) {
            QTest::newRow(qPrintable(l + " 1e10")) << l << "10000000000" << true;
            QTest::newRow(qPrintable(l + " 100000001")) << l << "100000001" << true;
            QTest::newRow(qPrintable(l + " 10")) << l << "10" << false;
        }
    }
    void transientTooLong()
    {
        QFETCH(QString, locale);
        QFETCH(QString, transient);
        QFETCH(bool, refused);
        const auto run = runHeadless(SLOPEX_PROGRAM,
                                     "set para 0.5\nset Transitorio " + transient.toLatin1() +
                                         "\nclick lyapunov\nset passi 10\nclick calcolalyap\n"
                                         "wait\nprint statolyap\n",
                                     locale);
        QCOMPARE(run.status, 0);
        const QString message =
            "Transitorio troppo lungo per gli esponenti: al massimo 100000000 passi";
        // (The panel's own box says first what it makes of such a transient.)
        if (refused)
            QVERIFY2(run.out.endsWith("\nerror: " + message + "\nstatolyap: " + message + "\n"),
                     qPrintable(run.out));
        else
            QVERIFY2(run.out.endsWith("statolyap: Esponenti dopo 10 passi\n"), qPrintable(run.out));
    }

    // planix's defaults: x' = 0.5x - 0.5y, y' = x + 0.6y has the one fixed point (0, 0);
    // trace 1.1 and determinant 0.8 give 0.55 ± i√(0.8 - 0.3025), of modulus √0.8 < 1.
    void affineFixedPoint_data() { logisticCyclesAtFour_data(); }
    void affineFixedPoint()
    {
        QFETCH(QString, locale);
        const auto run = runHeadless(
            PLANIX_PROGRAM, "click cicli\nclick calcola\nwait\nprint tabellacicli\n", locale);
        QCOMPARE(run.status, 0);
        QString status;
        const QList<QStringList> rows = rowsOf(run.out, &status);
        QCOMPARE(status, QString("Trovato 1 ciclo"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][0], QString("1"));
        QCOMPARE(numbersOf(rows[0][1]), (QList<double>{0, 0}));
        QVERIFY(rows[0][2].contains(" ± "));
        const QList<double> eigen = numbersOf(rows[0][2]);
        QCOMPARE(eigen.size(), 2);
        QVERIFY(std::fabs(eigen[0] - 0.55) < 1e-12);
        QVERIFY(std::fabs(eigen[1] - std::sqrt(0.8 - 0.3025)) < 1e-12);
        QCOMPARE(rows[0][3], QString("attrattivo"));
    }

    // slopex with a = 1: every point is fixed, which the status line says instead of a
    // list.
    void degenerateMap_data() { logisticCyclesAtFour_data(); }
    void degenerateMap()
    {
        QFETCH(QString, locale);
        const auto run = runHeadless(SLOPEX_PROGRAM,
                                     "set para 1\nclick cicli\nclick calcola\nwait\n"
                                     "print tabellacicli\n",
                                     locale);
        QCOMPARE(run.status, 0);
        QString status;
        QCOMPARE(rowsOf(run.out, &status).size(), 0);
        QCOMPARE(status, QString("ogni punto è fisso"));
    }

    // segna marks the fixed point of planix on the phase plane (a disc a few pixels
    // across, off the axes here), and the next Reset clears it with the picture.
    void marksAndReset_data() { logisticCyclesAtFour_data(); }
    void marksAndReset()
    {
        QFETCH(QString, locale);
        const auto run = runHeadless(PLANIX_PROGRAM,
                                     "pixel pianoxy 0.1 0.1\nclick cicli\nclick calcola\nwait\n"
                                     "click segna\npixel pianoxy 0.1 0.1\nclick Reset\n"
                                     "pixel pianoxy 0.1 0.1\n",
                                     locale);
        QCOMPARE(run.status, 0);
        const QStringList pixels = run.out.split('\n').filter("pianoxy (0.1, 0.1): ");
        QCOMPARE(pixels.size(), 3);
        QVERIFY(!pixels[0].endsWith("#FF0000"));
        QVERIFY2(pixels[1].endsWith("#FF0000"), qPrintable(pixels[1]));
        QCOMPARE(pixels[2], pixels[0]);
    }

    // A parameter changed while the window shows results starts the search again: after
    // `wait` the rows are those of the new map (a = 3.2: 0 and 1 - 1/3.2 = 0.6875).
    void changedParameterRestarts_data() { logisticCyclesAtFour_data(); }
    void changedParameterRestarts()
    {
        QFETCH(QString, locale);
        const auto run = runHeadless(PARVOLA_PROGRAM,
                                     "set para 4\nclick cicli\nset periodomassimo 1\n"
                                     "click calcola\nwait\nset para 3.2\nwait\n"
                                     "print tabellacicli\n",
                                     locale);
        QCOMPARE(run.status, 0);
        QString status;
        const QList<QStringList> rows = rowsOf(run.out, &status);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(numberOf(rows[1][1]), 0.6875);
        QVERIFY(std::fabs(numberOf(rows[1][2]) - (2 - 3.2)) < 1e-12);
    }
};

QTEST_GUILESS_MAIN(TestAnalisi)
#include "tst_analisi.moc"
