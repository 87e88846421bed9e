// The rule every running-sum sweep obeys: its positions counted before it starts, and a
// sweep longer than a student can wait for refused with the error box's text.

#include "display/errors.h"
#include "display/sweep.h"

#include <QtTest>

#include <cmath>
#include <cstdint>
#include <limits>

class tst_Sweep : public QObject {
    Q_OBJECT

private slots:
    void positions_data();
    void positions();
    void countIsTheSweepsOwn();
    void checked_data();
    void checked();
    void refusal_data();
    void refusal();
};

void tst_Sweep::positions_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("step");
    QTest::addColumn<qint64>("expected");

    const qint64 over = qint64(display::maxSweepPositions) + 1;
    // Steps that are powers of two add exactly, so these counts are plain arithmetic.
    QTest::newRow("0 to 1 by 1/4") << 0.0 << 1.0 << 0.25 << qint64(5);
    QTest::newRow("1 down to 0 by -1/4") << 1.0 << 0.0 << -0.25 << qint64(5);
    QTest::newRow("one position") << 3.0 << 3.0 << 0.5 << qint64(1);
    QTest::newRow("start beyond the end") << 1.0 << 0.0 << 0.5 << qint64(0);
    QTest::newRow("start beyond, going down") << 0.0 << 1.0 << -0.5 << qint64(0);
    QTest::newRow("zero step") << 0.0 << 1.0 << 0.0 << over;
    QTest::newRow("zero step, equal ends") << 2.0 << 2.0 << 0.0 << over;
    QTest::newRow("step too small to move") << 1e20 << 1e20 + 1e5 << 1.0 << over;
    QTest::newRow("moves, then stuck at 2^53") << 0.0 << 1e17 << 1.0 << over;
    QTest::newRow("2^20 positions") << 0.0 << 1.0 << std::ldexp(1.0, -20) << qint64((1 << 20) + 1);
    QTest::newRow("just within the limit") << 0.0 << double(display::maxSweepPositions - 1) << 1.0
                                           << qint64(display::maxSweepPositions);
    QTest::newRow("just past the limit")
        << 0.0 << double(display::maxSweepPositions) << 1.0 << over;
    // The view of ±1e-6 with the unit circle: 2·10^10 points by plain division.
    QTest::newRow("unit circle in a view of 1e-6") << -1.0 << 1.0 << 1e-6 / 5500 << over;
    // -1 to 0 in steps of 1e-12 / 1500: each addition moves by a few units of the last
    // digit, about 10^15 positions.
    QTest::newRow("a step of a few units of the last digit") << -1.0 << 0.0 << 1e-12 / 1500 << over;
    QTest::newRow("infinite end") << 0.0 << std::numeric_limits<double>::infinity() << 1.0 << over;
}

void tst_Sweep::positions()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, step);
    QFETCH(qint64, expected);
    QCOMPARE(display::sweepPositions(from, to, step), expected);
}

// Where rounding makes each addition move by exactly one unit of the last digit, the
// count is that of the doubles between the ends, however large the step is written.
void tst_Sweep::countIsTheSweepsOwn()
{
    const double ulp = std::ldexp(1.0, -52); // the spacing of the doubles in [1, 2)
    // A step of 0.6 units rounds to one unit at every addition.
    QCOMPARE(display::sweepPositions(1.0, 1.0 + 1000 * ulp, 0.6 * ulp), qint64(1001));
    // A step of 1.4 units also rounds to one: 1.4 times the count by division.
    QCOMPARE(display::sweepPositions(1.0, 1.0 + 1000 * ulp, 1.4 * ulp), qint64(1001));
    // Going down across 1, the spacing halves below it: 100 units above, 200 below.
    QCOMPARE(display::sweepPositions(1.0 + 100 * ulp, 1.0 - 100 * ulp, -ulp), qint64(201));
}

// The rule as a sweep applies it: nothing for a sum that cannot move, the count within
// the limit, the error box's text past it.
void tst_Sweep::checked_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("step");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<QString>("error");

    const QString none;
    const QString tooManyPoints =
        QStringLiteral("Disegno troppo lungo: più di 10000000 punti da calcolare");
    QTest::newRow("zero step: nothing") << 0.0 << 1.0 << 0.0 << qint64(0) << none;
    QTest::newRow("a step that cannot move: nothing")
        << 1e20 << 1e20 + 1e5 << 1.0 << qint64(0) << none;
    QTest::newRow("2^20 positions")
        << 0.0 << 1.0 << std::ldexp(1.0, -20) << qint64((1 << 20) + 1) << none;
    QTest::newRow("past the limit")
        << 0.0 << 1.0 << std::ldexp(1.0, -24) << qint64(0) << tooManyPoints;
}

void tst_Sweep::checked()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, step);
    QFETCH(qint64, expected);
    QFETCH(QString, error);
    QString raised;
    qint64 positions = 0;
    try {
        positions = display::checkedSweep(from, to, step);
    } catch (const display::RuntimeError& e) {
        raised = e.message();
    }
    QCOMPARE(raised, error);
    QCOMPARE(positions, expected);
}

void tst_Sweep::refusal_data()
{
    QTest::addColumn<qint64>("positions");
    QTest::addColumn<qint64>("k");
    QTest::addColumn<QString>("error");

    const QString none;
    const QString tooManySteps =
        QStringLiteral("Disegno troppo lungo: più di 1000000000 passi della mappa da calcolare");
    QTest::newRow("within both") << qint64(11001) << qint64(1000) << none;
    QTest::newRow("at the step limit") << qint64(1000) << qint64(1000000) << none;
    QTest::newRow("one step past") << qint64(1000) << qint64(1000001) << tooManySteps;
    QTest::newRow("k of zero counts a step a position") << qint64(10000000) << qint64(0) << none;
    QTest::newRow("largest k") << qint64(2) << qint64(std::numeric_limits<std::int32_t>::max())
                               << tooManySteps;
    // The positions of all of a drawing's sweeps: more than one sweep may hold, taken
    // together, more than a sweep may alone.
    QTest::newRow("sweeps together past one sweep's limit")
        << qint64(6) * display::maxSweepPositions << qint64(16) << none;
    QTest::newRow("sweeps together past the step limit")
        << qint64(6) * display::maxSweepPositions << qint64(17) << tooManySteps;
    QTest::newRow("beyond any count")
        << std::numeric_limits<qint64>::max() << std::numeric_limits<qint64>::max() << tooManySteps;
}

void tst_Sweep::refusal()
{
    QFETCH(qint64, positions);
    QFETCH(qint64, k);
    QFETCH(QString, error);
    QString raised;
    try {
        display::checkDrawingSteps(positions, k);
    } catch (const display::RuntimeError& e) {
        raised = e.message();
    }
    QCOMPARE(raised, error);
}

QTEST_APPLESS_MAIN(tst_Sweep)
#include "tst_sweep.moc"
