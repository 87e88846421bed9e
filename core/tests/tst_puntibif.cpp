// The window "Punti di biforcazione" as a student meets it, in the programs run headless
// under an Italian and an English locale: the logistic map's points over the diagram's
// first range against closed forms and the counts its orbits at a = 4 give, Feigenbaum's
// ratios, planix's affine map (the trace and determinant of A), boxes refused with an
// Italian message, and a computation started again before the first ends.

#include "headlessrun.h"

#include <QtTest>

#include <cmath>

using testsupport::numberOf;
using testsupport::runHeadless;

namespace {

const QStringList& locales = testsupport::headlessLocales;

// The status `print tabellapunti` printed, and its rows of four fields.
QList<QStringList> rowsOf(const QString& out, QString* status)
{
    QList<QStringList> rows;
    const QStringList lines = out.split('\n');
    const qsizetype at = lines.indexOf(QRegularExpression("^tabellapunti: .*"));
    if (at < 0)
        return rows;
    *status = lines[at].mid(QString("tabellapunti: ").size());
    for (qsizetype i = at + 1; i < lines.size() && lines[i].count('\t') == 3; ++i)
        rows << lines[i].split('\t');
    return rows;
}

bool hasRow(const QList<QStringList>& rows, const QString& kind, double parameter, int period)
{
    return std::any_of(rows.begin(), rows.end(), [&](const QStringList& r) {
        return r[0] == kind && std::fabs(numberOf(r[1]) - parameter) <= 1e-9 * parameter &&
               r[2] == QString::number(period);
    });
}

} // namespace

class TestPuntiBif : public QObject {
    Q_OBJECT

private slots:
    void logisticPoints_data()
    {
        QTest::addColumn<QString>("locale");
        for (const QString& l : locales)
            QTest::newRow(qPrintable(l)) << l;
    }
    // parvola opens the window on its diagram's range, 2.75 to 4, and the default largest
    // period 8: 38 doublings and 32 saddle-nodes (every orbit of least period up to 8 at
    // a = 4 was born in a saddle-node pair or in the doubling of an orbit of half its
    // period, and every attracting branch doubles once before 4), among them the
    // doublings at 3 and 1 + √6 and the saddle-node at 1 + √8; the cascade from the fixed
    // point with the ratios 4.751 and 4.656.
    void logisticPoints()
    {
        QFETCH(QString, locale);
        const auto run = runHeadless(PARVOLA_PROGRAM,
                                     "click puntibif\nprint pmin\nprint pmax\nclick calcolapunti\n"
                                     "wait\nprint tabellapunti\nprint tabellacascate\n",
                                     locale);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        const QChar separator = locale.startsWith("it") ? ',' : '.';
        QVERIFY2(run.out.startsWith(QString("pmin: 2") + separator + "75\npmax: 4\n"),
                 qPrintable(run.out));
        QString status;
        const QList<QStringList> rows = rowsOf(run.out, &status);
        QCOMPARE(status, QString("Trovati 70 punti di biforcazione"));
        QCOMPARE(rows.size(), 70);
        int doublings = 0, folds = 0;
        double last = 0;
        for (const QStringList& r : rows) {
            doublings += r[0] == "raddoppio di periodo";
            folds += r[0] == "sella-nodo";
            const double p = numberOf(r[1]);
            QVERIFY(p >= last && p >= 2.75 && p <= 4);
            last = p;
            const int period = r[2].toInt();
            QVERIFY(period >= 1 && period <= 8);
            // The point, by the suite's number text, on its orbit: f^k(x) = x.
            double x = numberOf(r[3]);
            for (int j = 0; j < period; ++j)
                x = p * x * (1 - x);
            QVERIFY(std::fabs(x - numberOf(r[3])) < 1e-6);
        }
        QCOMPARE(doublings, 38);
        QCOMPARE(folds, 32);
        QVERIFY(hasRow(rows, "raddoppio di periodo", 3, 1));
        QVERIFY(hasRow(rows, "raddoppio di periodo", 1 + std::sqrt(6.0), 2));
        QVERIFY(hasRow(rows, "sella-nodo", 1 + std::sqrt(8.0), 3));
        QVERIFY2(run.out.endsWith(QString("tabellacascate: 1 → 2 → 4 → 8\t4") + separator +
                                  "751\t4" + separator + "656\n"),
                 qPrintable(run.out));
    }

    // planix's defaults over a11 from -2 to 3: the trace a11 + 0.6 and the determinant
    // 0.6 a11 + 0.5 give -1 at a11 = -1.3125, a complex pair of modulus 1 at 5/6 and +1,
    // with b = 0 on the line of fixed points, at 2.25.
    void affineRows()
    {
        const auto run = runHeadless(PLANIX_PROGRAM,
                                     "click puntibif\nvalue finestrapuntibif.parametro 0\n"
                                     "set pmin -2\nset pmax 3\n"
                                     "set finestrapuntibif.periodomassimo 1\nclick calcolapunti\n"
                                     "wait\nprint tabellapunti\nprint tabellacascate\n",
                                     "en_US.UTF-8");
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QString status;
        const QList<QStringList> rows = rowsOf(run.out, &status);
        QCOMPARE(status, QString("Trovati 3 punti di biforcazione"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0][0], QString("raddoppio di periodo"));
        QCOMPARE(numberOf(rows[0][1]), -1.3125);
        QCOMPARE(rows[0][3], QString("(0, 0)"));
        QCOMPARE(rows[1][0], QString("Neimark-Sacker"));
        QVERIFY(std::fabs(numberOf(rows[1][1]) - 5.0 / 6) < 1e-12);
        QCOMPARE(rows[2], (QStringList{"diramazione", "2.25", "1", "retta di punti fissi"}));
        QVERIFY(run.out.endsWith("tabellacascate: \n") || run.out.endsWith("tabellacascate:\n"));
    }

    // Boxes that hold no largest period from 1 to 12, or no range, are refused with an
    // Italian message in the error box, and nothing is computed.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("message");
        const QString period = "Periodo massimo non valido: da 1 a 12";
        const QString range =
            "Intervallo del parametro non valido: pmin deve essere un numero minore di pmax";
        QTest::newRow("period 0") << QByteArray("set finestrapuntibif.periodomassimo 0\n")
                                  << period;
        QTest::newRow("period 13")
            << QByteArray("set finestrapuntibif.periodomassimo 13\n") << period;
        QTest::newRow("period 2.5")
            << QByteArray("set finestrapuntibif.periodomassimo 2.5\n") << period;
        QTest::newRow("period text")
            << QByteArray("set finestrapuntibif.periodomassimo otto\n") << period;
        QTest::newRow("period empty")
            << QByteArray("set finestrapuntibif.periodomassimo \n") << period;
        QTest::newRow("range reversed") << QByteArray("set pmin 4\nset pmax 3\n") << range;
        QTest::newRow("range empty") << QByteArray("set pmin 3\nset pmax 3\n") << range;
        QTest::newRow("range text") << QByteArray("set pmin tre\n") << range;
        QTest::newRow("range infinite") << QByteArray("set pmax 1e400\n") << range;
    }
    void refused()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, message);
        const auto run = runHeadless(PARVOLA_PROGRAM,
                                     "click puntibif\n" + settings +
                                         "click calcolapunti\nwait\nprint statopunti\n",
                                     "it_IT.UTF-8");
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY2(run.out.endsWith("error: " + message + "\nstatopunti: \n") ||
                     run.out.endsWith("error: " + message + "\nstatopunti:\n"),
                 qPrintable(run.out));
    }

    // A new request cancels the one in progress, whose result never shows: the largest
    // period 12 at once followed by 2 lists the doublings at 3 and 1 + √6 alone.
    void restartCancels()
    {
        const auto run = runHeadless(PARVOLA_PROGRAM,
                                     "click puntibif\nset finestrapuntibif.periodomassimo 12\n"
                                     "click calcolapunti\nset finestrapuntibif.periodomassimo 2\n"
                                     "click calcolapunti\nwait\nprint tabellapunti\n",
                                     "en_US.UTF-8");
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QString status;
        const QList<QStringList> rows = rowsOf(run.out, &status);
        QCOMPARE(status, QString("Trovati 2 punti di biforcazione"));
        QCOMPARE(rows.size(), 2);
        QVERIFY(hasRow(rows, "raddoppio di periodo", 3, 1));
        QVERIFY(hasRow(rows, "raddoppio di periodo", 1 + std::sqrt(6.0), 2));
    }

    // "Punti di biforcazione" in "Esplora biforcazioni": a red disc at each doubling of
    // the view, periods up to 4 (the overlay's at first): at 3 on the fixed point 2/3 and
    // at 1 + √6 on the 2-cycle's point (a + 1 - √((a - 3)(a + 1))) / 2a; the pointer
    // on it names it in the status line.
    void marksOnTheDiagram_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("named");
        const double a2 = 1 + std::sqrt(6.0);
        QTest::newRow("doubling at 3")
            << 3.0 << 2.0 / 3 << "raddoppio di periodo, periodo 1, a = 3,000000";
        QTest::newRow("doubling at 1 + √6")
            << a2 << (a2 + 1 - std::sqrt((a2 - 3) * (a2 + 1))) / (2 * a2)
            << "raddoppio di periodo, periodo 2, a = 3,449490";
    }
    void marksOnTheDiagram()
    {
        QFETCH(double, a);
        QFETCH(double, x);
        QFETCH(QString, named);
        const QByteArray at = QByteArray::number(a, 'g', 17) + " " + QByteArray::number(x, 'g', 17);
        const auto run = runHeadless(
            PARVOLA_PROGRAM,
            "click esplorabif\nset esplorabif.vistaxmax 4\nset esplorabif.vistaxmin 2.9\n"
            "set esplorabif.vistaymax 1\nset esplorabif.vistaymin 0\nwait\npixel esplorabif " +
                at + "\nclick esplorabif.segnapunti\nwait\npixel esplorabif " + at +
                "\nmove esplorabif " + at + "\nprint esplorabif.stato\n",
            "it_IT.UTF-8");
        QVERIFY2(run.status == 0, qPrintable(run.err));
        const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(!lines[0].endsWith("#FF0000"), qPrintable(lines[0]));
        QVERIFY2(lines[1].endsWith("#FF0000"), qPrintable(lines[1]));
        QCOMPARE(lines[2], "esplorabif.stato: " + named);
    }

    // With the periodic orbits checked too, the continued branches take the sampled
    // ones' place, named in increasing period: from a = 2.9 up, 1, 2 (at 3), 4 (at
    // 1 + √6), 3 (at 1 + √8).
    void branchesOnTheDiagram()
    {
        const auto run = runHeadless(
            PARVOLA_PROGRAM,
            "click esplorabif\nset esplorabif.vistaxmax 4\nset esplorabif.vistaxmin 2.9\n"
            "set esplorabif.vistaymax 1\nset esplorabif.vistaymin 0\n"
            "click esplorabif.segnapunti\nclick esplorabif.orbiteperiodiche\nwait\n"
            "print esplorabif.grafico\n",
            "it_IT.UTF-8");
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.endsWith("esplorabif.grafico: periodo 1\nperiodo 2\nperiodo 3\n"
                                  "periodo 4\n"),
                 qPrintable(run.out));
    }

    // voltaro's rotation has no parameter to vary: its menu has no such entry.
    void notInVoltaro()
    {
        const auto run = runHeadless(VOLTARO_PROGRAM, "click puntibif\n", "it_IT.UTF-8");
        QVERIFY(run.status != 0);
    }
};

QTEST_GUILESS_MAIN(TestPuntiBif)
#include "tst_puntibif.moc"
