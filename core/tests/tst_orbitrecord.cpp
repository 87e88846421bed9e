// The orbit record behind "Esporta"'s data: every step kept in order from the orbit's
// start, over any number of steps, the oldest dropped and counted past the limit, and a
// restart beginning again from its own point.

#include "explorer/orbitrecord.h"

#include <QtTest>

using explorers::OrbitRecord;

class TestOrbitRecord : public QObject {
    Q_OBJECT

private slots:
    void keepsEveryStepInOrder_data()
    {
        QTest::addColumn<int>("steps");
        for (const int steps : {0, 1, 4094, 4095, 4096, 4097, 12289, 100000})
            QTest::newRow(qPrintable(QString::number(steps))) << steps;
    }
    void keepsEveryStepInOrder()
    {
        QFETCH(int, steps);
        OrbitRecord record;
        // A longer orbit first: a restart keeps none of it.
        record.restart(7, -1.0, -2.0);
        for (int i = 1; i <= 9000; ++i)
            record.add(7 + i, 1.0, 1.0);
        record.restart(3, 0.5, 0.25);
        for (int i = 1; i <= steps; ++i)
            record.add(3 + i, i * 0.5, -i * 0.25);
        QCOMPARE(record.size(), std::size_t(steps) + 1);
        QCOMPARE(record.dropped(), std::int64_t(0));
        const std::vector<OrbitRecord::Row> rows = record.rows();
        QCOMPARE(rows.size(), std::size_t(steps) + 1);
        for (int i = 0; i <= steps; ++i) {
            const OrbitRecord::Row& r = rows[std::size_t(i)];
            if (r.step != 3 + i || r.x != (i == 0 ? 0.5 : i * 0.5) ||
                r.y != (i == 0 ? 0.25 : -i * 0.25))
                QFAIL(qPrintable(QStringLiteral("row %1: step %2, x %3, y %4")
                                     .arg(i)
                                     .arg(r.step)
                                     .arg(r.x)
                                     .arg(r.y)));
        }
        QCOMPARE(record.first().step, 3);
    }

    // Past the limit the oldest rows go, counted; the rest stay in order.
    void dropsTheOldestPastTheLimit_data()
    {
        QTest::addColumn<int>("beyond"); // rows added past the limit
        QTest::addColumn<qint64>("droppedBefore");
        QTest::newRow("one row past") << 1 << qint64(0);
        QTest::newRow("a block and more past") << 5000 << qint64(0);
        QTest::newRow("taken up from a file that dropped rows") << 3 << qint64(42);
    }
    void dropsTheOldestPastTheLimit()
    {
        QFETCH(int, beyond);
        QFETCH(qint64, droppedBefore);
        OrbitRecord record;
        record.restart(0, 0.0, 0.0, droppedBefore);
        const int total = int(OrbitRecord::limit) + beyond; // rows offered, the start's too
        for (int i = 1; i < total; ++i)
            record.add(i, double(i), 0.0);
        QCOMPARE(record.size(), OrbitRecord::limit);
        QCOMPARE(record.dropped(), droppedBefore + beyond);
        QCOMPARE(record.first().step, beyond);
        const std::vector<OrbitRecord::Row> rows = record.rows();
        QCOMPARE(rows.front().step, beyond);
        QCOMPARE(rows.back().step, total - 1);
        for (std::size_t i = 1; i < rows.size(); ++i)
            if (rows[i].step != rows[i - 1].step + 1)
                QFAIL(qPrintable(QStringLiteral("row %1 follows step %2 with step %3")
                                     .arg(i)
                                     .arg(rows[i - 1].step)
                                     .arg(rows[i].step)));
    }

    void neverStartedHasNoRows()
    {
        const OrbitRecord record;
        QCOMPARE(record.size(), std::size_t(0));
        QVERIFY(record.rows().empty());
        QCOMPARE(record.first().step, 0);
        QCOMPARE(record.first().x, 0.0);
    }
};

QTEST_MAIN(TestOrbitRecord)
#include "tst_orbitrecord.moc"
