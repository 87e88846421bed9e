// The job runner under an event loop: a job's result and progress arrive on the
// runner's thread by queued signals; a newer job cancels the older, whose result never
// arrives; cancelling, and destroying the runner, wait for the work to end; a real
// computation runs on a snapshot of values.

#include "lab/anymap.h"
#include "lab/cycles.h"
#include "lab/jobs.h"
#include "lab/parallel.h"
#include "lab/snapshot.h"

#include <QtTest>

#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

using lab::JobRunner;

namespace {

// Work that runs until it is cancelled, telling progress as it goes.
QVariant untilCancelled(lab::Control& control)
{
    for (int i = 0; !control.cancelled(); ++i) {
        control.progress(i % 100, 100);
        QThread::usleep(200);
    }
    return QStringLiteral("never delivered");
}

} // namespace

class TestJobs : public QObject {
    Q_OBJECT

private slots:
    void resultOnTheRunnersThread()
    {
        JobRunner runner;
        QThread* workThread = nullptr;
        QThread* signalThread = nullptr;
        connect(&runner, &JobRunner::finished, this,
                [&](quint64, const QVariant&) { signalThread = QThread::currentThread(); });
        QSignalSpy finished(&runner, &JobRunner::finished);
        const quint64 job = runner.start([&](lab::Control&) {
            workThread = QThread::currentThread();
            return QVariant(42);
        });
        QCOMPARE(job, quint64(1));
        QVERIFY(runner.busy());
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].value<quint64>(), job);
        QCOMPARE(finished[0][1].toInt(), 42);
        QVERIFY(!runner.busy());
        QVERIFY(workThread != QThread::currentThread());
        QCOMPARE(signalThread, QThread::currentThread());
    }

    void progressBeforeResult()
    {
        JobRunner runner;
        QStringList events;
        connect(&runner, &JobRunner::progress, this, [&](quint64, int done, int total) {
            events << QString("%1/%2").arg(done).arg(total);
        });
        connect(&runner, &JobRunner::finished, this, [&] { events << "end"; });
        QSignalSpy finished(&runner, &JobRunner::finished);
        runner.start([](lab::Control& c) {
            for (int i = 1; i <= 3; ++i) {
                c.progress(i, 3);
                QThread::msleep(20);
            }
            return QVariant();
        });
        QVERIFY(finished.wait(5000));
        QVERIFY(!events.isEmpty());
        QCOMPARE(events.back(), QString("end"));
        QVERIFY(events.size() >= 2);
        QCOMPARE(events[events.size() - 2], QString("3/3")); // the last progress told
    }

    // A newer request cancels the older: the older ends as cancelled, its result never
    // arrives, the newer's does.
    void newerCancelsOlder()
    {
        JobRunner runner;
        QSignalSpy finished(&runner, &JobRunner::finished);
        QSignalSpy cancelled(&runner, &JobRunner::cancelled);
        const quint64 first = runner.start(untilCancelled);
        QTest::qWait(20);
        const quint64 second = runner.start([](lab::Control&) { return QVariant("second"); });
        QVERIFY(finished.wait(5000));
        QTRY_COMPARE(cancelled.size(), 1);
        QCOMPARE(cancelled[0][0].value<quint64>(), first);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].value<quint64>(), second);
        QCOMPARE(finished[0][1].toString(), QString("second"));
        QVERIFY(!runner.busy());
    }

    // A job that finishes just as it is superseded is not delivered either.
    void supersededResultDropped()
    {
        JobRunner runner;
        QSignalSpy finished(&runner, &JobRunner::finished);
        QSignalSpy cancelled(&runner, &JobRunner::cancelled);
        std::atomic<bool> go{false};
        const quint64 first = runner.start([&](lab::Control&) {
            while (!go.load())
                QThread::usleep(100);
            return QVariant("first");
        });
        const quint64 second = runner.start([&](lab::Control&) {
            go.store(true);
            return QVariant("second");
        });
        QTRY_COMPARE(finished.size() + cancelled.size(), 2);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].value<quint64>(), second);
        QCOMPARE(cancelled[0][0].value<quint64>(), first);
    }

    void cancelAndWait()
    {
        JobRunner runner;
        QSignalSpy cancelled(&runner, &JobRunner::cancelled);
        QSignalSpy finished(&runner, &JobRunner::finished);
        std::atomic<bool> running{false};
        runner.start([&](lab::Control& c) {
            running.store(true);
            return untilCancelled(c);
        });
        QTRY_VERIFY(running.load());
        runner.cancelAndWait();
        QCOMPARE(cancelled.size(), 1); // told at once, not at the next turn of the loop
        QVERIFY(!runner.busy());
        QTest::qWait(20);
        QCOMPARE(cancelled.size(), 1);
        QCOMPARE(finished.size(), 0);
    }

    void cancelWithoutWaiting()
    {
        JobRunner runner;
        QSignalSpy cancelled(&runner, &JobRunner::cancelled);
        runner.start(untilCancelled);
        runner.cancel();
        QVERIFY(cancelled.wait(5000));
        QVERIFY(!runner.busy());
        runner.cancel(); // nothing to cancel: no signal
        QTest::qWait(20);
        QCOMPARE(cancelled.size(), 1);
    }

    // Destroying the runner cancels its job and waits for it: the work has ended when
    // the destructor returns.
    void destroyedWhileRunning()
    {
        auto started = std::make_shared<std::atomic<bool>>(false);
        auto ended = std::make_shared<std::atomic<bool>>(false);
        {
            JobRunner runner;
            runner.start([started, ended](lab::Control& c) {
                started->store(true);
                untilCancelled(c);
                ended->store(true);
                return QVariant();
            });
            // Running, however loaded the machine: the pool may start it late.
            QTRY_VERIFY_WITH_TIMEOUT(started->load(), 10000);
        }
        QVERIFY(ended->load());
        QTest::qWait(20); // no queued signal reaches the runner that is gone
    }

    // Many requests in a burst: one result, the last.
    void burst()
    {
        JobRunner runner;
        QSignalSpy finished(&runner, &JobRunner::finished);
        QSignalSpy cancelled(&runner, &JobRunner::cancelled);
        quint64 last = 0;
        for (int i = 0; i < 50; ++i)
            last = runner.start([i](lab::Control& c) {
                for (int j = 0; j < 20 && !c.cancelled(); ++j)
                    QThread::usleep(100);
                return QVariant(i);
            });
        QTRY_COMPARE_WITH_TIMEOUT(finished.size() + cancelled.size(), 50, 10000);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].value<quint64>(), last);
        QCOMPARE(finished[0][1].toInt(), 49);
    }

    // Windows computing at once share the program's one pool: each job spreads its units
    // over every thread of the pool, every job ends with all its units done, and no more
    // units run at any moment than the pool has threads.
    void jobsShareOnePool()
    {
        const int threads = lab::pool().maxThreadCount();
        QVERIFY(threads >= 1);
        std::atomic<int> running{0}, most{0};
        std::vector<std::unique_ptr<JobRunner>> runners;
        std::vector<std::unique_ptr<QSignalSpy>> finished;
        for (int r = 0; r < 3; ++r) {
            runners.push_back(std::make_unique<JobRunner>());
            finished.push_back(
                std::make_unique<QSignalSpy>(runners.back().get(), &JobRunner::finished));
            runners.back()->start([&, threads](lab::Control& c) {
                const bool whole =
                    lab::runParallel(40, threads, c, [&](int, int, const std::atomic<bool>&) {
                        const int now = running.fetch_add(1) + 1;
                        int seen = most.load();
                        while (now > seen && !most.compare_exchange_weak(seen, now)) {
                        }
                        QThread::msleep(2);
                        running.fetch_sub(1);
                        return true;
                    });
                return QVariant(whole);
            });
        }
        for (const auto& spy : finished) {
            QTRY_COMPARE_WITH_TIMEOUT(spy->size(), 1, 20000);
            QVERIFY(spy->at(0).at(1).toBool());
        }
        QVERIFY2(most.load() <= threads,
                 qPrintable(QString("%1 units at once on %2 threads").arg(most).arg(threads)));
        QVERIFY(most.load() >= std::min(threads, 2)); // spread over the threads there are
    }

    // The orbits of a snapshot's map, worked out in the background.
    void cyclesOfSnapshot()
    {
        lab::Snapshot s;
        s.program = "parvola";
        s.parameters = {{"a", 3.2}};
        s.views = {{"diagscala", geometry::View{0, 1, 0, 1}}};
        JobRunner runner;
        QSignalSpy finished(&runner, &JobRunner::finished);
        runner.start([s = s.isolated()](lab::Control& c) {
            const auto map = lab::mapOf(s);
            return QVariant::fromValue(lab::findCycles(*map, s.views.value("diagscala"), 4, c));
        });
        s.parameters["a"] = 4; // the job works on its own copy
        QVERIFY(finished.wait(5000));
        const auto report = finished[0][1].value<lab::CycleReport>();
        QCOMPARE(report.cycles.size(), 3); // 0, 0.6875 and the 2-cycle; no 4-cycle at 3.2
        QCOMPARE(report.cycles[1].points[0].x, 0.6875);
    }
};

QTEST_MAIN(TestJobs)
#include "tst_jobs.moc"
