// Lyapunov exponents against known mathematics: ln 2 for the logistic map at a = 4,
// ln|a| for the linear map, and for the affine maps the logarithms of the moduli of the
// eigenvalues (the same for every orbit); an orbit that overflows stops at the step
// that does, counted by hand.

#include "lab/lyapunov.h"

#include <QtTest>

#include <cmath>

using lab::LyapunovResult;
using lab::LyapunovSettings;

class TestLyapunov : public QObject {
    Q_OBJECT

private slots:
    // ln 2 at a = 4, from several start points: the estimate's spread after a million
    // steps is a few thousandths.
    void logisticAtFour_data()
    {
        QTest::addColumn<double>("x0");
        for (double x0 : {0.1, 0.3, 0.777})
            QTest::addRow("x0 = %g", x0) << x0;
    }
    void logisticAtFour()
    {
        QFETCH(double, x0);
        const LyapunovResult r = lab::lyapunov(
            maps::Logistic{4}, {.start = {x0, 0}, .transient = 100, .steps = 1000000});
        QCOMPARE(r.dimension, 1);
        QCOMPARE(r.measured, 1000000);
        QVERIFY(!r.escapedAt);
        QVERIFY2(std::fabs(r.lambda1 - std::log(2.0)) < 0.01,
                 qPrintable(QString::number(r.lambda1)));
    }

    // The linear map stretches every step by |a|.
    void linear_data()
    {
        QTest::addColumn<double>("a");
        for (double a : {1.2, -0.5, 0.999, -3.0})
            QTest::addRow("a = %g", a) << a;
    }
    void linear()
    {
        QFETCH(double, a);
        const LyapunovResult r =
            lab::lyapunov(maps::Linear{a}, {.start = {0.2, 0}, .transient = 0, .steps = 500});
        QVERIFY(std::fabs(r.lambda1 - std::log(std::fabs(a))) < 1e-12);
    }

    // For an affine map the exponents are ln|l1| and ln|l2|, the larger first.
    void affine_data()
    {
        QTest::addColumn<QList<double>>("m");
        QTest::addColumn<double>("lambda1");
        QTest::addColumn<double>("lambda2");
        // The planix defaults: complex eigenvalues of modulus sqrt(0.8).
        QTest::newRow("planix") << QList<double>{0.5, -0.5, 0, 1, 0.6, 0} << 0.5 * std::log(0.8)
                                << 0.5 * std::log(0.8);
        QTest::newRow("saddle") << QList<double>{2, 0, 1, 0, 0.5, 1} << std::log(2.0)
                                << std::log(0.5);
        // Triangular: the eigenvalues are the diagonal, 1.5 and -0.25.
        QTest::newRow("shear") << QList<double>{-0.25, 3, 0, 0, 1.5, 0} << std::log(1.5)
                               << std::log(0.25);
    }
    void affine()
    {
        QFETCH(QList<double>, m);
        QFETCH(double, lambda1);
        QFETCH(double, lambda2);
        const maps::Affine map{m[0], m[1], m[2], m[3], m[4], m[5]};
        // A start near the fixed point, so that the orbit of an expanding map stays
        // within the double range over the steps.
        const LyapunovResult r =
            lab::lyapunov(map, {.start = {0.01, 0.02}, .transient = 0, .steps = 800});
        QCOMPARE(r.dimension, 2);
        QVERIFY(!r.escapedAt);
        QVERIFY2(std::fabs(r.lambda1 - lambda1) < 0.01 && std::fabs(r.lambda2 - lambda2) < 0.01,
                 qPrintable(QString("%1, %2").arg(r.lambda1).arg(r.lambda2)));
        // The sum is exact at every step: ln |det A|.
        const double det = std::fabs(m[0] * m[4] - m[1] * m[3]);
        QVERIFY(std::fabs(r.lambda1 + r.lambda2 - std::log(det)) < 1e-9);
    }

    // A rotation neither stretches nor shrinks.
    void rotation()
    {
        const LyapunovResult r = lab::lyapunov(
            maps::Rotation{0.78539}, {.start = {0.4, 1}, .transient = 150, .steps = 4350});
        QVERIFY(std::fabs(r.lambda1) < 1e-12 && std::fabs(r.lambda2) < 1e-12);
    }

    // From x = 1.5 at a = 4 the orbit runs -3, -48, -9408, ... its magnitude about
    // squaring (times 4): about 10^0.5, 10^1.7, 10^4, 10^8.5, 10^17.7, 10^36, 10^72.6,
    // 10^145.8, 10^292, and the 10th step leaves the double range.
    void escape_data()
    {
        QTest::addColumn<qint64>("transient");
        QTest::addColumn<qint64>("measured");
        QTest::newRow("while measuring") << qint64(3) << qint64(6);
        QTest::newRow("in the transient") << qint64(20) << qint64(0);
        QTest::newRow("at once") << qint64(0) << qint64(9);
    }
    void escape()
    {
        QFETCH(qint64, transient);
        QFETCH(qint64, measured);
        const LyapunovResult r = lab::lyapunov(
            maps::Logistic{4}, {.start = {1.5, 0}, .transient = transient, .steps = 1000});
        QCOMPARE(r.escapedAt, std::optional<qint64>(10));
        QCOMPARE(r.measured, measured);
        QCOMPARE(std::isnan(r.lambda1), measured == 0);
    }

    // A plane orbit that runs away stops the same way.
    void planeEscape()
    {
        const LyapunovResult r = lab::lyapunov(maps::Quadratic{.a = -0.1, .b = -1.7},
                                               {.start = {10, 10}, .transient = 0, .steps = 1000});
        QVERIFY(r.escapedAt);
        QVERIFY(*r.escapedAt < 20);
        QCOMPARE(r.measured, *r.escapedAt - 1);
    }

    // The running estimate, sampled, ends at the result.
    void series()
    {
        const LyapunovResult r =
            lab::lyapunov(maps::Logistic{4},
                          {.start = {0.1, 0}, .transient = 0, .steps = 100000, .samples = 250});
        QCOMPARE(r.series.size(), 250);
        QCOMPARE(r.series.front().step, qint64(400));
        QCOMPARE(r.series.back().step, qint64(100000));
        QCOMPARE(r.series.back().lambda1, r.lambda1);
    }

    void cancelled()
    {
        struct Stop : lab::Control {
            bool cancelled() const override { return true; }
        } stop;
        const LyapunovResult r =
            lab::lyapunov(maps::Logistic{4}, {.start = {0.1, 0}, .steps = 1000000}, stop);
        QVERIFY(r.cancelled);
        QVERIFY(r.measured < 1000000);
    }
};

QTEST_APPLESS_MAIN(TestLyapunov)
#include "tst_lyapunov.moc"
